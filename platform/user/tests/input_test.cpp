// Keyboard and mouse input injected through the desktop and taken from this program's queue:
// the focus window's key messages and the key state, Alt+Tab, the pointer and its clicks, and
// the US layout's scan codes.
#include "fixture.h"

#include "win/input.h"

namespace platform::user::testing {
namespace {

class InputTest : public WindowTest {
protected:
    void pump() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    void tap(BYTE key, BYTE scan, DWORD flags = 0) {
        keybd_event(key, scan, flags, 0);
        keybd_event(key, scan, flags | KEYEVENTF_KEYUP, 0);
    }
    std::vector<std::pair<UINT, WPARAM>> messagesOf(HWND window) const {
        std::vector<std::pair<UINT, WPARAM>> list;
        for (const Received& r : log)
            if (r.window == window) list.push_back({r.message, r.wParam});
        return list;
    }
};

TEST_F(InputTest, KeysReachTheFocusWindowWithTheKeyStateOfTheMessagesTaken) {
    HWND top = make("keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = make("field", WS_CHILD | WS_VISIBLE, top);
    SetFocus(child);
    watched = {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP};

    keybd_event('A', 0x1E, 0, 0);
    EXPECT_TRUE(GetAsyncKeyState('A') & 0x8000) << "the keyboard has it down at once";
    EXPECT_FALSE(GetKeyState('A') & 0x8000) << "the program has not taken the message yet";
    pump();
    EXPECT_TRUE(GetKeyState('A') & 0x8000);
    keybd_event('A', 0x1E, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_MENU, 0x38, 0, 0);
    tap('F', 0x21);
    keybd_event(VK_MENU, 0x38, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_LWIN, 0x1F, 0xE0, 0);
    pump();
    EXPECT_EQ(messagesOf(child), (std::vector<std::pair<UINT, WPARAM>>{
                                     {WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}, {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'F'},
                                     {WM_SYSKEYUP, 'F'}, {WM_SYSKEYUP, VK_MENU}, {WM_KEYDOWN, VK_LWIN}}));
    EXPECT_TRUE(messagesOf(top).empty());
    EXPECT_FALSE(GetKeyState('A') & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);
    EXPECT_TRUE(GetKeyState(VK_LWIN) & 0x8000);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(static_cast<std::uint32_t>(log[3].lParam), 0x20210001u) << "Alt held, scan 0x21";
    keybd_event(VK_LWIN, 0x1F, KEYEVENTF_KEYUP, 0);
    pump();
}

TEST_F(InputTest, AltTabOverThreeWindowsActivatesTheSecond) {
    HWND first = make("first", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND second = make("second", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND third = make("third", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetForegroundWindow(first);
    SetForegroundWindow(third);
    SetForegroundWindow(second);
    SetForegroundWindow(first);
    pump();
    ASSERT_EQ(GetForegroundWindow(), first);
    keybd_event(VK_MENU, 0x38, 0, 0);
    tap(VK_TAB, 0x0F);
    keybd_event(VK_MENU, 0x38, KEYEVENTF_KEYUP, 0);
    pump();
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetForegroundWindow(), second);
    EXPECT_EQ(GetFocus(), second);
    (void)third;
}

TEST_F(InputTest, ClicksReachTheChildUnderThePointerAndActivateItsWindow) {
    HWND back = CreateWindowExA(0, kClass, "back", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    HWND front = CreateWindowExA(0, kClass, "front", WS_POPUP | WS_VISIBLE, 200, 100, 150, 150, nullptr, nullptr, nullptr, nullptr);
    HWND button = CreateWindowExA(0, kClass, "button", WS_CHILD | WS_VISIBLE, 10, 20, 40, 30, back, nullptr, nullptr, nullptr);
    SetForegroundWindow(front);
    pump();
    watched = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_MOUSEMOVE};

    ASSERT_TRUE(SetCursorPos(15, 25));
    mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    pump();
    EXPECT_EQ(GetActiveWindow(), back) << "the press activated the window behind";
    // Where the windows overlap, the one now in front takes the pointer.
    mouse_event(MOUSEEVENTF_MOVE, 200, 100, 0, 0);
    mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_RIGHTDOWN, 100, 100, 0, 0);
    mouse_event(MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
    pump();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].window, button);
    EXPECT_EQ(log[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(log[0].lParam, MAKELPARAM(5, 5)) << "in the child's client coordinates";
    EXPECT_EQ(log[1].message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(log[2].window, back) << "the move ends outside the child";
    EXPECT_EQ(log[2].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(log[2].lParam, MAKELPARAM(215, 125));
    EXPECT_EQ(log[3].window, front);
    EXPECT_EQ(log[4].window, front);
    EXPECT_EQ(log[4].message, static_cast<UINT>(WM_RBUTTONDOWN));
    EXPECT_EQ(log[4].lParam, MAKELPARAM(115, 125));
    EXPECT_EQ(GetActiveWindow(), front) << "the right press activated the window in front";

    POINT p{};
    mouse_event(MOUSEEVENTF_MOVE, static_cast<DWORD>(-5000), 5000, 0, 0);
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, GetSystemMetrics(SM_CYSCREEN) - 1);
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) + 40, -3);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, GetSystemMetrics(SM_CXSCREEN) - 1);
    EXPECT_EQ(p.y, 0);
    for (HWND w : {button, front, back}) DestroyWindow(w);
}

TEST_F(InputTest, AClickGoesThroughAChildThatIsTransparentThereToWhatLiesBelow) {
    HWND top = CreateWindowExA(0, kClass, "top", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // The label, made last, lies above the left half of the field and reaches past it.
    HWND field = CreateWindowExA(0, kClass, "field", WS_CHILD | WS_VISIBLE, 60, 10, 100, 20, top, nullptr, nullptr, nullptr);
    HWND label = CreateWindowExA(0, kClass, "label", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, top, nullptr, nullptr, nullptr);
    answers[WM_NCHITTEST] = [&](HWND w, WPARAM wParam, LPARAM lParam) -> LRESULT {
        return w == label ? HTTRANSPARENT : DefWindowProcA(w, WM_NCHITTEST, wParam, lParam);
    };
    SetForegroundWindow(top);
    pump();
    watched = {WM_LBUTTONDOWN};
    const struct {
        POINT at;
        HWND gets;
    } cases[] = {{{20, 15}, top}, {{70, 15}, field}, {{150, 15}, field}};
    for (const auto& c : cases) {
        log.clear();
        ASSERT_TRUE(SetCursorPos(c.at.x, c.at.y));
        mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        pump();
        ASSERT_EQ(log.size(), 1u) << c.at.x;
        EXPECT_EQ(log[0].window, c.gets) << c.at.x;
    }
    DestroyWindow(top);
}

TEST(MapVirtualKey, GivesTheUsLayoutsScanCodes) {
    struct Case {
        UINT key;
        UINT scan;
    } cases[] = {
        {VK_MENU, 0x38},    {VK_TAB, 0x0F},      {VK_RETURN, 0x1C}, {VK_SPACE, 0x39},   {VK_F4, 0x3E},
        {VK_LEFT, 0x4B},    {VK_UP, 0x48},       {VK_RIGHT, 0x4D},  {VK_DOWN, 0x50},    {VK_LWIN, 0x5B},
        {VK_NUMPAD0, 0x52}, {VK_NUMPAD7, 0x47},  {VK_NUMPAD9, 0x49}, {VK_F12, 0x58},    {VK_F13, 0x64},
        {VK_F16, 0x67},     {VK_F17, 0x68},      {VK_F18, 0x69},    {VK_F19, 0x6A},     {VK_F20, 0x6B},
        {VK_F21, 0x6C},     {VK_F22, 0x6D},      {VK_F23, 0x6E},    {VK_F24, 0x76},     {'A', 0x1E},
        {'0', 0x0B},        {VK_SELECT, 0},      {VK_PRINT, 0},     {VK_LBUTTON, 0},    {0x07, 0},
        {0x1FF, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MapVirtualKeyA(c.key, MAPVK_VK_TO_VSC), c.scan) << "key 0x" << std::hex << c.key;
    EXPECT_EQ(MapVirtualKeyA(VK_F22, 1), 0u) << "other map types are not offered";
}

}  // namespace
}  // namespace platform::user::testing
