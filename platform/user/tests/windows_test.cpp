/*
 * Checks the window layer through its Win32 calls: the messages and data of creation, refusal from
 * WM_CREATE, the order of destruction across owned and child windows, a limit of 10000 windows,
 * FindWindowA searches that go past the shared table and follow renames, raises and destruction,
 * default system commands, frame geometry, visibility, focus, classes, text and window data. Each
 * test runs on the WindowTest fixture, which logs the messages whose kinds are listed in
 * `watched`, lets `answers` replace the procedure's reply to a message, and makes windows of
 * kClass through `make`. Windows made before `watched` is set add nothing to the log.
 */
#include "fixture.h"

#include "user/window.h"
#include "win/kernel.h"

#include <cstring>

namespace platform::user::testing {
namespace {

class WindowsTest : public WindowTest {};

TEST_F(WindowsTest, CreationSendsCreateWithItsDataThenSizeAndMove) {
    watched = {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE};
    int data = 5;
    std::string titleSeen;
    answers[WM_CREATE] = [&](HWND, WPARAM, LPARAM l) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(l);
        titleSeen = cs->lpszName;
        EXPECT_EQ(cs->lpCreateParams, &data);
        return LRESULT{0};
    };
    HWND w = CreateWindowExA(0, kClass, "made", WS_POPUP, 3, 4, 30, 40, nullptr, nullptr, nullptr, &data);
    ASSERT_TRUE(w);
    std::vector<UINT> order;
    for (const Received& r : log) order.push_back(r.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    // log[2] is WM_SIZE; a WS_POPUP without a caption has no frame, so its client size is the full
    // 30 by 40.
    EXPECT_EQ(log[2].lParam, MAKELPARAM(30, 40));
    EXPECT_EQ(titleSeen, "made");
    DestroyWindow(w);
}

TEST_F(WindowsTest, CreateAnsweringMinusOneFailsAndLeavesNoWindow) {
    watched = {WM_DESTROY};
    // -1 refuses the creation; the window still gets WM_DESTROY before it goes, which is the one
    // log entry expected below.
    answers[WM_CREATE] = [](HWND, WPARAM, LPARAM) { return LRESULT{-1}; };
    EXPECT_EQ(make("refused"), nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(IsWindow(log[0].window));
    EXPECT_EQ(FindWindowA(kClass, "refused"), nullptr);
}

TEST_F(WindowsTest, DestroyTellsTheParentFirstAndTakesOwnedAndChildWindowsAlong) {
    HWND parent = make("parent");
    HWND child = make("child", WS_CHILD, parent);
    HWND owned = make("owned", WS_POPUP, parent);
    watched = {WM_DESTROY, WM_NCDESTROY};
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& r : log) order.push_back({r.window, r.message});
    // An owned window is destroyed whole before its owner; the owner's WM_DESTROY comes before its
    // children are destroyed, and its WM_NCDESTROY comes last.
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{owned, WM_DESTROY}, {owned, WM_NCDESTROY},
                                                          {parent, WM_DESTROY}, {child, WM_DESTROY},
                                                          {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}}));
    for (HWND w : {parent, child, owned}) EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowsTest, AProgramHasAtMostTenThousandWindows) {
    HWND parent = make("many");
    ASSERT_TRUE(parent);
    HWND last = nullptr;
    // Counting starts at 1 because the parent is the first window, so the loop brings the total to
    // 10000.
    for (int made = 1; made < 10000; ++made) {
        last = CreateWindowExA(0, kClass, "child", WS_CHILD, 0, 0, 1, 1, parent, nullptr, nullptr, nullptr);
        ASSERT_TRUE(last) << "window " << made + 1 << " refused with error " << GetLastError();
    }
    // Cleared first, so the check below sees only the error that the refused creation sets.
    SetLastError(0);
    EXPECT_EQ(make("one too many"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_USER_HANDLES));
    EXPECT_EQ(FindWindowA(kClass, "one too many"), nullptr);
    // A window that goes makes room for another.
    ASSERT_TRUE(DestroyWindow(last));
    EXPECT_TRUE(make("room again"));
    ASSERT_TRUE(DestroyWindow(parent));
}

// Past the windows that the shared table holds, the desktop finds a window by its names itself:
// the topmost of that class and title, as it is after windows are renamed, raised and destroyed.
TEST_F(WindowsTest, FindWindowAmongMoreWindowsThanTheTableHolds) {
    std::vector<HWND> made;
    // 1100 windows, more than the shared table holds, so these lookups take the desktop's own
    // search.
    for (int i = 0; i < 1100; ++i) {
        made.push_back(make(("w" + std::to_string(i)).c_str()));
        ASSERT_TRUE(made.back()) << i;
    }
    // The one made later lies above, so it counts as the topmost of the two.
    HWND older = make("twin"), newer = make("twin");
    // "W7" finds "w7": titles compare without case.
    EXPECT_EQ(FindWindowA(kClass, "W7"), made[7]);
    EXPECT_EQ(FindWindowA(nullptr, "w1099"), made[1099]);
    EXPECT_EQ(FindWindowA(nullptr, "twin"), newer) << "the topmost of two";
    EXPECT_EQ(FindWindowA(kClass, nullptr), newer);
    EXPECT_EQ(FindWindowA("Other", "w7"), nullptr);
    EXPECT_EQ(FindWindowA(kClass, "nothing"), nullptr);

    // The desktop's search sees the new title: the old one no longer matches, and the new one
    // matches in any case.
    ASSERT_TRUE(SetWindowTextA(made[5], "renamed"));
    EXPECT_EQ(FindWindowA(nullptr, "w5"), nullptr);
    EXPECT_EQ(FindWindowA(kClass, "RENAMED"), made[5]);
    // Raising the older twin makes it the topmost match, both by title and by class.
    ASSERT_TRUE(BringWindowToTop(older));
    EXPECT_EQ(FindWindowA(nullptr, "twin"), older);
    EXPECT_EQ(FindWindowA(kClass, nullptr), older);
    ASSERT_TRUE(DestroyWindow(older));
    // With the older twin gone, the newer one matches again.
    EXPECT_EQ(FindWindowA(nullptr, "twin"), newer);
    for (HWND w : made) DestroyWindow(w);
    DestroyWindow(newer);
}

TEST_F(WindowsTest, DefaultHandlingOfCloseAndSystemCommands) {
    HWND w = make("sys", WS_POPUP | WS_VISIBLE);
    watched = {WM_SIZE, WM_CLOSE};
    SendMessageA(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(w));
    ASSERT_FALSE(log.empty());
    // The last WM_SIZE logged is the one that minimising sends.
    EXPECT_EQ(log.back().wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    SendMessageA(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(w));
    RECT r;
    GetWindowRect(w, &r);
    // Restoring brings back the width the window had before it was minimised.
    EXPECT_EQ(r.right - r.left, 100);
    SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(log.back().message, static_cast<UINT>(WM_CLOSE));
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowsTest, FindWindowMatchesClassTitleOrBothAmongTopLevelWindows) {
    HWND top = make("Main Title");
    make("Child Title", WS_CHILD, top);
    struct Case {
        const char* className;
        const char* title;
        bool found;
    } cases[] = {
        {kClass, "Main Title", true}, {kClass, nullptr, true},     {nullptr, "main title", true},
        {"testwindow", nullptr, true}, {nullptr, "Child Title", false}, {"Other", "Main Title", false},
        {kClass, "Main", false},
    };
    for (const Case& c : cases) {
        HWND found = FindWindowA(c.className, c.title);
        EXPECT_EQ(found == top, c.found) << (c.className ? c.className : "-") << " / " << (c.title ? c.title : "-");
    }
}

TEST_F(WindowsTest, RectanglesOfChildrenAndFramedWindows) {
    HWND framed = CreateWindowExA(0, kClass, "framed", WS_POPUP | WS_CAPTION, 10, 20, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(framed);
    RECT client;
    GetClientRect(framed, &client);
    RECT insets = frameInsets(WS_POPUP | WS_CAPTION, 0);
    // The client area is the window less the frame insets that the style gives.
    EXPECT_EQ(client.right, 200 - insets.left - insets.right);
    EXPECT_EQ(client.bottom, 100 - insets.top - insets.bottom);
    HWND child = CreateWindowExA(0, kClass, "", WS_CHILD, 5, 6, 20, 10, framed, nullptr, nullptr, nullptr);
    RECT r;
    GetWindowRect(child, &r);
    // A child's screen position is its parent's origin, plus the parent's frame insets, plus its
    // own offset.
    EXPECT_EQ(r.left, 10 + insets.left + 5);
    EXPECT_EQ(r.top, 20 + insets.top + 6);
    EXPECT_EQ(r.right - r.left, 20);
    MoveWindow(child, 0, 0, 30, 30, TRUE);
    GetClientRect(child, &r);
    // A plain WS_CHILD has no frame, so after the move its client area is the full 30 by 30.
    EXPECT_EQ(r.right, 30);
    DestroyWindow(framed);
}

TEST_F(WindowsTest, ShowWindowReportsThePreviousVisibilityAndChildrenFollowTheirParent) {
    HWND parent = make("p");
    HWND child = make("c", WS_CHILD | WS_VISIBLE, parent);
    // A child is not visible while its parent is hidden, even with WS_VISIBLE in its own style.
    EXPECT_FALSE(IsWindowVisible(child));
    // ShowWindow returns the visibility from before the call: false here, true on the hide below.
    EXPECT_FALSE(ShowWindow(parent, SW_SHOWNORMAL));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(ShowWindow(parent, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(parent));
}

TEST_F(WindowsTest, FocusMovesWithKillAndSetFocus) {
    HWND a = make("a", WS_POPUP | WS_VISIBLE);
    HWND b = make("b", WS_CHILD | WS_VISIBLE, a);
    SetFocus(a);
    watched = {WM_KILLFOCUS, WM_SETFOCUS};
    // SetFocus returns the window that had the focus; WM_KILLFOCUS goes to it before WM_SETFOCUS
    // goes to the new one.
    EXPECT_EQ(SetFocus(b), a);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].window, a);
    EXPECT_EQ(log[0].message, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(log[1].window, b);
    EXPECT_EQ(GetFocus(), b);
    DestroyWindow(b);
    // Destroying the focused window leaves no window with the focus.
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowsTest, ClassesAreUniqueAndStayWhileTheyHaveWindows) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "testWINDOW";
    // Class names compare without case, so this name clashes with kClass.
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    HWND w = make("x");
    // A class cannot be unregistered while any window of it exists.
    EXPECT_FALSE(UnregisterClassA(kClass, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(w);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(WindowsTest, TextAndWindowData) {
    HWND w = make("first");
    ASSERT_TRUE(SetWindowTextA(w, "second"));
    char buffer[4];
    // The text is cut to fit the buffer with its terminating zero: 4 bytes hold "sec", and the
    // count returned is 3.
    EXPECT_EQ(GetWindowTextA(w, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "sec");
    EXPECT_EQ(FindWindowA(nullptr, "second"), w);
    SetWindowLongPtrA(w, GWL_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtrA(w, GWL_USERDATA), 1234);
    // This class has no extra bytes, so index 0 is out of range: the call returns 0 and sets
    // ERROR_INVALID_INDEX_VALUE.
    EXPECT_EQ(GetWindowLongA(w, 0), 0);  // no extra bytes in this class
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX_VALUE));
}

}  // namespace
}  // namespace platform::user::testing
