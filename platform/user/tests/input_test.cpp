// Keyboard and mouse input injected through the desktop and taken from this program's queue:
// the focus window's key messages and the key state, Alt+Tab, the pointer and its clicks, and
// the US layout's scan codes.
#include "fixture.h"

#include "win/input.h"

namespace platform::user::testing {
namespace {

class InputTest : public WindowTest {
protected:
    // Dispatches without TranslateMessage, so key messages never become WM_CHAR here.
    void pump() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    // As a program's message loop takes its messages: keys become characters.
    void pumpTranslated() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    // A press and its release with the same scan code and flags.
    void tap(BYTE key, BYTE scan, DWORD flags = 0) {
        keybd_event(key, scan, flags, 0);
        keybd_event(key, scan, flags | KEYEVENTF_KEYUP, 0);
    }
    // The logged messages of one window as message and wParam pairs, in the order received.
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

    // The press is injected through the desktop: the asynchronous state changes at once, the
    // thread's key state only when the message is taken.
    keybd_event('A', 0x1E, 0, 0);
    EXPECT_TRUE(GetAsyncKeyState('A') & 0x8000) << "the keyboard has it down at once";
    EXPECT_FALSE(GetKeyState('A') & 0x8000) << "the program has not taken the message yet";
    pump();
    EXPECT_TRUE(GetKeyState('A') & 0x8000);
    keybd_event('A', 0x1E, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_MENU, 0x38, 0, 0);
    tap('F', 0x21);
    keybd_event(VK_MENU, 0x38, KEYEVENTF_KEYUP, 0);
    // The Windows key is pressed after Alt is let go, so it arrives as WM_KEYDOWN; it stays down
    // until the end of the test.
    keybd_event(VK_LWIN, 0x1F, 0xE0, 0);
    pump();
    // While Alt is down every key, Alt itself included, becomes a WM_SYS message; all of them
    // reach the focused child and none its parent.
    EXPECT_EQ(messagesOf(child), (std::vector<std::pair<UINT, WPARAM>>{
                                     {WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}, {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'F'},
                                     {WM_SYSKEYUP, 'F'}, {WM_SYSKEYUP, VK_MENU}, {WM_KEYDOWN, VK_LWIN}}));
    EXPECT_TRUE(messagesOf(top).empty());
    EXPECT_FALSE(GetKeyState('A') & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);
    EXPECT_TRUE(GetKeyState(VK_LWIN) & 0x8000);
    ASSERT_FALSE(log.empty());
    // log[3] is Alt+F's WM_SYSKEYDOWN: in the usual key lParam layout, repeat count 1 in bits 0 to
    // 15, scan code 0x21 in bits 16 to 23 and the Alt context flag in bit 29.
    EXPECT_EQ(static_cast<std::uint32_t>(log[3].lParam), 0x20210001u) << "Alt held, scan 0x21";
    // Let go so that later tests do not start with it held.
    keybd_event(VK_LWIN, 0x1F, KEYEVENTF_KEYUP, 0);
    pump();
}

TEST_F(InputTest, AltTabOverThreeWindowsActivatesTheSecond) {
    HWND first = make("first", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND second = make("second", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND third = make("third", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Each call raises its window, leaving the order first, second, third; one Tab from first
    // reaches second, and third is never chosen.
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
    // Activation by Alt+Tab also gives the new window the focus.
    EXPECT_EQ(GetFocus(), second);
    (void)third;
}

TEST_F(InputTest, ClicksReachTheChildUnderThePointerAndActivateItsWindow) {
    // back spans 0..300 by 0..200, front 200..350 by 100..250, and the 40 by 30 button sits at
    // (10, 20) in back's client area; front is the foreground window but does not cover (15, 25).
    HWND back = CreateWindowExA(0, kClass, "back", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    HWND front = CreateWindowExA(0, kClass, "front", WS_POPUP | WS_VISIBLE, 200, 100, 150, 150, nullptr, nullptr, nullptr, nullptr);
    HWND button = CreateWindowExA(0, kClass, "button", WS_CHILD | WS_VISIBLE, 10, 20, 40, 30, back, nullptr, nullptr, nullptr);
    SetForegroundWindow(front);
    pump();
    watched = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_MOUSEMOVE};

    ASSERT_TRUE(SetCursorPos(15, 25));
    // One call carries both the press and the release.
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
    // A huge relative move is clamped to the screen's last pixel in each direction, and
    // SetCursorPos clamps the same way.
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
    // The label answers HTTRANSPARENT, so a point on it goes to what lies below: the parent where
    // the label stands alone (x 20), the field where the two overlap (x 70), and the field past
    // the label (x 150).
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

// A plain function serves as the class's window procedure, so it reports through this global; it
// keeps the button messages from WM_LBUTTONDOWN to WM_MBUTTONDBLCLK.
std::vector<UINT>* gButtonMessages = nullptr;
LRESULT CALLBACK buttonsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (gButtonMessages && message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) gButtonMessages->push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(InputTest, ASecondPressSoonAndNearEnoughIsADoubleClickForWindowsThatAskForThem) {
    // The clock moves only when the test advances it, so each gap between presses is exact.
    clock::setMode(clock::Mode::manual);
    std::vector<UINT> got;
    gButtonMessages = &got;
    for (auto [name, style] : {std::pair{"Doubles", UINT{CS_DBLCLKS}}, std::pair{"Singles", UINT{0}}}) {
        WNDCLASSA wc{};
        wc.style = style;
        wc.lpfnWndProc = buttonsProc;
        wc.lpszClassName = name;
        ASSERT_NE(RegisterClassA(&wc), 0);
    }
    HWND doubles = CreateWindowExA(0, "Doubles", "doubles", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND singles = CreateWindowExA(0, "Singles", "singles", WS_POPUP | WS_VISIBLE, 300, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(doubles);
    pump();
    // The cases put the limits at 500 ms and 2 pixels each way: a 501 ms gap or a 3-pixel step
    // gives two single presses, and the second press of a double click arrives as a DBLCLK message
    // in place of its down message.
    struct Case {
        const char* name;
        POINT first;
        clock::Tick gap;   // milliseconds between the two presses
        POINT second;
        DWORD down, up;    // the button
        std::vector<UINT> expected;
    } cases[] = {
        {"at once, same place", {50, 50}, 0, {50, 50}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"within the double-click time", {50, 50}, 500, {50, 50}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"too late", {50, 50}, 501, {50, 50}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"two pixels off each way", {50, 50}, 100, {52, 48}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"three pixels off", {50, 50}, 100, {53, 50}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"the right button", {50, 50}, 100, {50, 50}, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP,
         {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP}},
        {"a class without CS_DBLCLKS", {350, 50}, 0, {350, 50}, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP,
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& c : cases) {
        clock::advance(1000);  // apart from the case before
        // Points left of x 300 lie in doubles, the rest in singles, so the window under the
        // pointer is brought forward first.
        SetForegroundWindow(c.first.x < 300 ? doubles : singles);
        pump();
        got.clear();
        SetCursorPos(c.first.x, c.first.y);
        mouse_event(c.down | c.up, 0, 0, 0, 0);
        clock::advance(c.gap);
        SetCursorPos(c.second.x, c.second.y);
        mouse_event(c.down | c.up, 0, 0, 0, 0);
        pump();
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // A third press soon after a double click starts a new click.
    clock::advance(1000);
    SetForegroundWindow(doubles);
    pump();
    got.clear();
    SetCursorPos(50, 50);
    for (int i = 0; i < 3; ++i) mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    pump();
    EXPECT_EQ(got, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN,
                                      WM_LBUTTONUP}));
    // Cleared before the windows go so that buttonsProc stops writing to the local vector that
    // ends with this test.
    gButtonMessages = nullptr;
    DestroyWindow(doubles);
    DestroyWindow(singles);
    UnregisterClassA("Doubles", nullptr);
    UnregisterClassA("Singles", nullptr);
}

TEST_F(InputTest, TranslatedKeysTypeTheCharactersOfTheUsLayout) {
    HWND top = make("typing", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetFocus(top);
    watched = {WM_CHAR, WM_SYSCHAR};
    // Control with a letter types its place in the alphabet, C 3 and V 22; with Alt the character
    // comes as WM_SYSCHAR.
    struct Case {
        const char* name;
        std::vector<BYTE> held;  // pressed before KEY and let go after it
        BYTE key;
        UINT message;            // 0: no character
        WPARAM typed;
    } cases[] = {
        // The remote's digits come as keypad keys.
        {"keypad 7", {}, VK_NUMPAD7, WM_CHAR, '7'},
        {"keypad 0", {}, VK_NUMPAD0, WM_CHAR, '0'},
        {"keypad 9 with Shift", {VK_SHIFT}, VK_NUMPAD9, WM_CHAR, '9'},
        {"keypad *", {}, VK_MULTIPLY, WM_CHAR, '*'},
        {"keypad +", {}, VK_ADD, WM_CHAR, '+'},
        {"keypad -", {}, VK_SUBTRACT, WM_CHAR, '-'},
        {"keypad .", {}, VK_DECIMAL, WM_CHAR, '.'},
        {"keypad /", {}, VK_DIVIDE, WM_CHAR, '/'},
        {"letter", {}, 'Q', WM_CHAR, 'q'},
        {"shifted letter", {VK_SHIFT}, 'Q', WM_CHAR, 'Q'},
        {"left Shift counts", {VK_LSHIFT}, 'Q', WM_CHAR, 'Q'},
        {"shifted digit", {VK_SHIFT}, '8', WM_CHAR, '*'},
        {"backslash", {}, 0xDC, WM_CHAR, '\\'},
        {"colon", {VK_SHIFT}, 0xBA, WM_CHAR, ':'},
        {"minus", {}, 0xBD, WM_CHAR, '-'},
        {"underscore", {VK_SHIFT}, 0xBD, WM_CHAR, '_'},
        {"full stop", {}, 0xBE, WM_CHAR, '.'},
        {"quote", {VK_SHIFT}, 0xDE, WM_CHAR, '"'},
        {"Ctrl+C", {VK_CONTROL}, 'C', WM_CHAR, 3},
        {"Ctrl+V", {VK_CONTROL}, 'V', WM_CHAR, 22},
        {"Ctrl with a digit types nothing", {VK_CONTROL}, '1', 0, 0},
        {"Alt+F", {VK_MENU}, 'F', WM_SYSCHAR, 'f'},
        {"Escape", {}, VK_ESCAPE, WM_CHAR, 0x1B},
        {"F20 types nothing", {}, VK_F20, 0, 0},
        {"an arrow types nothing", {}, VK_LEFT, 0, 0},
    };
    for (const Case& c : cases) {
        log.clear();
        // Held keys are pressed with the scan codes MapVirtualKeyA gives and let go with scan 0.
        for (BYTE h : c.held) keybd_event(h, static_cast<BYTE>(MapVirtualKeyA(h, MAPVK_VK_TO_VSC)), 0, 0);
        tap(c.key, static_cast<BYTE>(MapVirtualKeyA(c.key, MAPVK_VK_TO_VSC)));
        for (BYTE h : c.held) keybd_event(h, 0, KEYEVENTF_KEYUP, 0);
        pumpTranslated();
        // A case with no message expects neither WM_CHAR nor WM_SYSCHAR from the key.
        if (!c.message) {
            EXPECT_TRUE(log.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(log.size(), 1u) << c.name;
        EXPECT_EQ(log[0].message, c.message) << c.name;
        EXPECT_EQ(log[0].wParam, c.typed) << c.name;
    }
    // Caps Lock turns the letters round, not the digits.
    tap(VK_CAPITAL, 0x3A);
    log.clear();
    // With Caps Lock on, Q types 'Q' and Shift+Q types 'q' while Shift+1 still types '!'; the
    // second tap turns it off for later tests.
    tap('Q', 0x10);
    keybd_event(VK_SHIFT, 0x2A, 0, 0);
    tap('Q', 0x10);
    tap('1', 0x02);
    keybd_event(VK_SHIFT, 0x2A, KEYEVENTF_KEYUP, 0);
    tap(VK_CAPITAL, 0x3A);
    pumpTranslated();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].wParam, static_cast<WPARAM>('Q'));
    EXPECT_EQ(log[1].wParam, static_cast<WPARAM>('q'));
    EXPECT_EQ(log[2].wParam, static_cast<WPARAM>('!'));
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
    // Keys without a scan code in the layout, such as VK_SELECT, a mouse button or a value past
    // 0xFF, map to 0.
    for (const Case& c : cases) EXPECT_EQ(MapVirtualKeyA(c.key, MAPVK_VK_TO_VSC), c.scan) << "key 0x" << std::hex << c.key;
    // Only MAPVK_VK_TO_VSC is answered; map type 1 gives 0.
    EXPECT_EQ(MapVirtualKeyA(VK_F22, 1), 0u) << "other map types are not offered";
}

}  // namespace
}  // namespace platform::user::testing
