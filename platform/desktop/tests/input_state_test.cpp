// The PC's keyboard and pointer: key messages and their lParam, the key state, the Alt+Tab
// switcher, and the pointer's moves and clicks.
#include "desktop/input_state.h"
#include "win/input.h"
#include "win/styles.h"
#include "win/user.h"

#include <gtest/gtest.h>

namespace platform::desktop {
namespace {

// Builds a window record whose visibility follows the WS_VISIBLE bit of its style, so a test hides
// a window just by leaving that bit out; by default the window is overlapped and visible.
WindowRecord window(std::uint64_t handle, RECT r, std::uint32_t style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
    WindowRecord w;
    w.handle = handle;
    w.style = style;
    w.visible = (style & WS_VISIBLE) != 0;
    w.left = r.left;
    w.top = r.top;
    w.right = r.right;
    w.bottom = r.bottom;
    return w;
}

// Shorthand for the key-up flag, so each row of the tables below fits on one line.
constexpr std::uint32_t kUp = KEYEVENTF_KEYUP;

TEST(InputState, KeysBecomeKeyMessagesForTheForegroundWindowWithTheirState) {
    // A 640 x 480 screen; the key state and the switcher carry over from each call to the next.
    InputState input(640, 480);
    // The hidden window and the disabled one (an owner behind its modal dialog) get no keys.
    std::vector<WindowRecord> windows = {window(10, {0, 0, 100, 100}, WS_OVERLAPPEDWINDOW),
                                         window(20, {0, 0, 100, 100}, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_DISABLED),
                                         window(30, {0, 0, 100, 100})};
    // lParam follows the Windows layout: a repeat count of 1 in the low word, the scan code in
    // bits 16-23, bit 24 for an extended key, bit 29 while Alt is down, bit 30 for a key that was
    // already down and bit 31 on release; stateAfter is 0x80 while down plus 0x01 for the toggle
    // bit.
    struct Case {
        std::uint8_t key, scan;
        std::uint32_t flags;
        std::uint32_t message;
        std::uint32_t lParam;
        std::uint8_t stateAfter;
    } cases[] = {
        {'A', 0x1E, 0, WM_KEYDOWN, 0x001E0001, 0x81},
        {'A', 0x1E, 0, WM_KEYDOWN, 0x401E0001, 0x81},           // held: the previous state is down
        {'A', 0x1E, kUp, WM_KEYUP, 0xC01E0001, 0x01},
        {VK_MENU, 0x38, 0, WM_SYSKEYDOWN, 0x20380001, 0x81},     // Alt itself is a system key
        {'F', 0x21, 0, WM_SYSKEYDOWN, 0x20210001, 0x81},         // ... and so is every key under it
        {'F', 0x21, kUp, WM_SYSKEYUP, 0xE0210001, 0x01},     // up, and toggled by the press
        {VK_MENU, 0x38, kUp, WM_SYSKEYUP, 0xE0380001, 0x01},
        {VK_RIGHT, 0x4D, KEYEVENTF_EXTENDEDKEY, WM_KEYDOWN, 0x014D0001, 0x81},
        {VK_RIGHT, 0x4D, kUp | KEYEVENTF_EXTENDEDKEY, WM_KEYUP, 0xC14D0001, 0x01},
        {VK_F22, 0x6D, 0xE0, WM_KEYDOWN, 0x006D0001, 0x81},      // the flag bits beside these two change nothing
        {VK_LWIN, 0x1F, 0, WM_KEYDOWN, 0x001F0001, 0x81},        // the Windows key reaches the window
    };
    // All cases share one InputState and run in order: the second 'A' counts as held only because
    // the first left it down, and its toggle bit stays at 1 through that repeat, so reordering the
    // table changes the expected values.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << int(c.key) << " flags 0x" << c.flags);
        InputState::KeyOutcome out = input.key(c.key, c.scan, c.flags, windows);
        ASSERT_TRUE(out.message);
        // Window 30 is the only visible, enabled window, so every key goes to it.
        EXPECT_EQ(out.message->target, 30u);
        EXPECT_EQ(out.message->message, c.message);
        EXPECT_EQ(out.message->wParam, c.key);
        EXPECT_EQ(static_cast<std::uint32_t>(out.message->lParam), c.lParam);
        EXPECT_EQ(input.keyState(c.key), c.stateAfter);
    }
    // Pressing VK_MENU also took the left Alt down and up with it, which leaves only its toggle
    // bit set.
    EXPECT_EQ(input.keyState(VK_LMENU), 0x01) << "the left Alt went down and up with Alt";
    // With only the hidden and the disabled window there is no target, yet the key state still
    // records the press.
    EXPECT_FALSE(input.key('B', 0x30, 0, {windows[0], windows[1]}).message) << "no window takes keys";
    EXPECT_TRUE(input.keyState('B') & 0x80) << "the key is down all the same";
}

TEST(InputState, AltTabWalksTheWindowsWithACaptionAndAltUpChoosesOne) {
    InputState input(640, 480);
    // Window 40 has an owner, window 50 is a popup with no caption and window 60 is hidden; the
    // switcher leaves all three out and keeps 10, 20 and 30 in the order of the list.
    WindowRecord owned = window(40, {0, 0, 50, 50});
    owned.owner = 10;
    std::vector<WindowRecord> windows = {window(10, {0, 0, 100, 100}), owned,
                                         window(50, {0, 0, 100, 100}, WS_POPUP | WS_VISIBLE),
                                         window(20, {0, 0, 100, 100}),
                                         window(60, {0, 0, 100, 100}, WS_OVERLAPPEDWINDOW),
                                         window(30, {0, 0, 100, 100})};
    auto tab = [&](std::uint32_t flags) { return input.key(VK_TAB, 0x0F, flags, windows); };
    // Alt down alone still reaches the window as a message; only the Tab that follows is taken by
    // the switcher.
    EXPECT_TRUE(input.key(VK_MENU, 0x38, 0, windows).message);
    EXPECT_FALSE(tab(0).message) << "the switcher takes Tab";
    ASSERT_TRUE(input.switcher());
    EXPECT_EQ(input.switcher()->windows, (std::vector<std::uint64_t>{10, 20, 30}));
    // The first Tab already selects index 1, the window after the first one in the list.
    EXPECT_EQ(input.switcher()->chosen, 1u);
    // The release of Tab is swallowed too, and it does not move the choice.
    EXPECT_FALSE(tab(kUp).message);
    tab(0);
    EXPECT_EQ(input.switcher()->chosen, 2u);
    tab(0);
    EXPECT_EQ(input.switcher()->chosen, 0u) << "the walk goes round";
    input.key(VK_SHIFT, 0x2A, 0, windows);
    tab(0);
    // From index 0, Shift+Tab steps back and wraps round to the last index, 2.
    EXPECT_EQ(input.switcher()->chosen, 2u) << "Shift walks back";
    input.key(VK_SHIFT, 0x2A, kUp, windows);
    // Stepping forward from 2 wraps to 0, so the Alt release below activates handle 10 and is
    // itself swallowed.
    tab(0);
    InputState::KeyOutcome up = input.key(VK_MENU, 0x38, kUp, windows);
    EXPECT_FALSE(up.message);
    EXPECT_EQ(up.activate, 10u);
    EXPECT_FALSE(input.switcher());
    // Even a swallowed Alt release clears Alt's down bit.
    EXPECT_FALSE(input.keyState(VK_MENU) & 0x80);

    // Escape gives up the switch; Alt then goes up as a plain key.
    input.key(VK_MENU, 0x38, 0, windows);
    tab(0);
    // Escape is swallowed and closes the switcher without choosing a window.
    EXPECT_FALSE(input.key(VK_ESCAPE, 0x01, 0, windows).message);
    EXPECT_FALSE(input.switcher());
    up = input.key(VK_MENU, 0x38, kUp, windows);
    // With the switcher gone, nothing is activated and the Alt release reaches the window as
    // WM_SYSKEYUP.
    EXPECT_EQ(up.activate, 0u);
    ASSERT_TRUE(up.message);
    EXPECT_EQ(up.message->message, WM_SYSKEYUP);
}

TEST(InputState, RelativeMovesStayOnTheScreenWithoutAcceleration) {
    InputState input(640, 480);
    // The pointer starts at the middle of the screen.
    EXPECT_EQ(input.x(), 320);
    EXPECT_EQ(input.y(), 240);
    // Each move starts where the last one left the pointer: 322 + 14 = 336, then -10000 clamps x
    // to 0 and a further -1 leaves it there. x stays within 0..639 and y within 0..479, each delta
    // is applied one to one, and the INT32_MIN, INT32_MAX step must still land on 0, 479.
    struct Case {
        std::int32_t dx, dy;
        std::int32_t x, y;
    } cases[] = {
        {2, 0, 322, 240},   {14, -14, 336, 226}, {-10000, 0, 0, 226},   {-1, 0, 0, 226},
        {0, 10000, 0, 479}, {700, 0, 639, 479},  {0, -479, 639, 0},     {INT32_MIN, INT32_MAX, 0, 479},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "move " << c.dx << ", " << c.dy);
        input.mouse(MOUSEEVENTF_MOVE, c.dx, c.dy, {});
        EXPECT_EQ(input.x(), c.x);
        EXPECT_EQ(input.y(), c.y);
    }
    // The expected values match a scale of 65536 across the screen: 32768 * 640 / 65536 = 320 and
    // 16384 * 480 / 65536 = 120.
    input.mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 32768, 16384, {});
    EXPECT_EQ(input.x(), 320);
    EXPECT_EQ(input.y(), 120);
    // place clamps as well: -5 becomes 0 and 900 becomes 479.
    input.place(-5, 900);
    EXPECT_EQ(input.x(), 0);
    EXPECT_EQ(input.y(), 479);
}

TEST(InputState, ButtonsGoToTheWindowUnderThePointer) {
    InputState input(640, 480);
    // The checks at 20,20 and at 60,60 rely on earlier entries lying above later ones wherever
    // they overlap.
    std::vector<WindowRecord> windows = {window(10, {0, 0, 100, 100}, WS_OVERLAPPEDWINDOW),  // hidden
                                         window(20, {50, 50, 150, 150}, WS_POPUP | WS_VISIBLE | WS_DISABLED),
                                         window(30, {0, 0, 200, 200})};
    input.place(20, 20);
    // Down and up flags in one event give two messages, the down first; the down carries
    // MK_LBUTTON in wParam and the up carries no button.
    std::vector<InputMessage> out = input.mouse(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, windows);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].target, 30u) << "the hidden window is passed over";
    EXPECT_EQ(out[0].message, static_cast<std::uint32_t>(WM_LBUTTONDOWN));
    EXPECT_EQ(out[0].wParam, static_cast<std::uint64_t>(MK_LBUTTON));
    EXPECT_EQ(out[1].message, static_cast<std::uint32_t>(WM_LBUTTONUP));
    EXPECT_EQ(out[1].wParam, 0u);
    EXPECT_EQ(out[1].x, 20);

    // A move then the right button in one event: the move comes first, the button where it led.
    out = input.mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_RIGHTDOWN, 150, 0, windows);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].message, static_cast<std::uint32_t>(WM_MOUSEMOVE));
    EXPECT_EQ(out[1].message, static_cast<std::uint32_t>(WM_RBUTTONDOWN));
    EXPECT_EQ(out[1].x, 170);
    EXPECT_TRUE(input.keyState(VK_RBUTTON) & 0x80);

    // The disabled window takes no click and keeps it from the window below; where no window
    // is, the click is the desktop's.
    input.place(60, 60);
    out = input.mouse(MOUSEEVENTF_RIGHTUP, 0, 0, windows);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].target, 0u);
    input.place(300, 300);
    out = input.mouse(MOUSEEVENTF_LEFTDOWN, 0, 0, windows);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].target, 0u) << "no window there";
}

}  // namespace
}  // namespace platform::desktop
