// Windows with a caption: where the mouse hits, the caption buttons and the system menu icon
// worked by the mouse, Alt+F4, and showing, minimising, hiding and restoring with WM_SIZE.
#include "fixture.h"

namespace platform::user::testing {
namespace {

constexpr DWORD kAgentStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

class CaptionTest : public WindowTest {
protected:
    // A 200 by 100 window at (10, 20): frame 3, caption bar y 3..19, buttons 16 by 14 from y 4,
    // close at x 179, maximise at 161, minimise at 145, icon at x 4.
    HWND makeAt(DWORD style) {
        HWND w = make("caption", style);
        MoveWindow(w, 10, 20, 200, 100, FALSE);
        return w;
    }
    // What the mouse does to the frame: the platform asks the window where the point is and
    // hands the button to the frame when it is outside the client area. A press on the icon
    // opens the system menu, whose loop takes the messages that follow.
    void clickFrame(HWND w, int x, int y, bool twice = false) {
        LPARAM at = MAKELPARAM(x, y);
        auto hit = static_cast<WPARAM>(SendMessageA(w, WM_NCHITTEST, 0, at));
        PostMessageA(w, WM_NCLBUTTONDOWN, hit, at);
        PostMessageA(w, WM_NCLBUTTONUP, hit, at);
        if (twice) PostMessageA(w, WM_NCLBUTTONDBLCLK, hit, at);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    std::vector<Received> messages(UINT message) const {
        std::vector<Received> found;
        for (const Received& r : log)
            if (r.message == message) found.push_back(r);
        return found;
    }
};

TEST_F(CaptionTest, EachPartOfTheFrameAnswersItsHitCode) {
    HWND w = makeAt(kAgentStyle);
    struct Case {
        int x, y;  // in the window
        LRESULT hit;
    } cases[] = {
        {187, 10, HTCLOSE},      {150, 10, HTMINBUTTON}, {170, 10, HTMAXBUTTON},
        {8, 10, HTSYSMENU},      {80, 10, HTCAPTION},    {178, 10, HTCAPTION},  // the gap before close
        {80, 50, HTCLIENT},      {3, 21, HTCLIENT},      {1, 50, HTBORDER},
        {80, 20, HTBORDER},      // the line beneath the caption
        {-1, 10, HTNOWHERE},     {200, 10, HTNOWHERE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(10 + c.x, 20 + c.y)), c.hit) << c.x << "," << c.y;
}

TEST_F(CaptionTest, CloseButtonAndSystemMenuIconCloseTheWindow) {
    watched = {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY};
    struct Case {
        const char* how;
        int x, y;
        bool twice;
    } cases[] = {{"close button", 187, 10, false}, {"double-click on the icon", 8, 10, true}};
    for (const Case& c : cases) {
        log.clear();
        HWND w = makeAt(kAgentStyle);
        clickFrame(w, 10 + c.x, 20 + c.y, c.twice);
        EXPECT_FALSE(IsWindow(w)) << c.how;
        ASSERT_GE(log.size(), 3u) << c.how;
        EXPECT_EQ(log[0].message, static_cast<UINT>(WM_SYSCOMMAND)) << c.how;
        EXPECT_EQ(log[0].wParam, static_cast<WPARAM>(SC_CLOSE)) << c.how;
        EXPECT_EQ(log[1].message, static_cast<UINT>(WM_CLOSE)) << c.how;
        EXPECT_EQ(log[2].message, static_cast<UINT>(WM_DESTROY)) << c.how;
    }
}

TEST_F(CaptionTest, AButtonActsOnlyWhenLetGoOverIt) {
    HWND w = makeAt(kAgentStyle);
    SendMessageA(w, WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(197, 30));
    SendMessageA(w, WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(100, 30));
    EXPECT_TRUE(IsWindow(w));
    SendMessageA(w, WM_NCLBUTTONUP, HTCLOSE, MAKELPARAM(197, 30));
    EXPECT_TRUE(IsWindow(w)) << "a release without a press does nothing";
}

TEST_F(CaptionTest, MinimiseButtonMinimisesAndTheMissingMaximiseDoesNothing) {
    watched = {WM_SIZE, WM_SYSCOMMAND};
    HWND w = makeAt(kAgentStyle);
    ShowWindow(w, SW_SHOWNORMAL);
    log.clear();
    clickFrame(w, 10 + 170, 30);  // maximise: greyed, the style lacks it
    EXPECT_TRUE(log.empty());
    clickFrame(w, 10 + 150, 30);
    EXPECT_TRUE(IsIconic(w));
    ASSERT_EQ(messages(WM_SIZE).size(), 1u);
    EXPECT_EQ(messages(WM_SIZE)[0].wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    EXPECT_EQ(messages(WM_SYSCOMMAND)[0].wParam, static_cast<WPARAM>(SC_MINIMIZE));
}

TEST_F(CaptionTest, AltF4ClosesTheTopLevelWindowOfTheFocus) {
    watched = {WM_SYSCOMMAND, WM_CLOSE};
    HWND w = makeAt(kAgentStyle);
    HWND child = make("child", WS_CHILD | WS_VISIBLE, w);
    ShowWindow(w, SW_SHOWNORMAL);
    SetFocus(child);
    SendMessageA(child, WM_SYSKEYDOWN, VK_F4, 1);  // F4 without Alt: nothing
    EXPECT_TRUE(log.empty());
    SendMessageA(child, WM_SYSKEYDOWN, VK_F4, 1 | (1L << 29));
    EXPECT_FALSE(IsWindow(w));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].window, w);
    EXPECT_EQ(log[0].wParam, static_cast<WPARAM>(SC_CLOSE));
    EXPECT_EQ(log[1].message, static_cast<UINT>(WM_CLOSE));
}

TEST_F(CaptionTest, ClassWithoutCloseRefusesAltF4AndTheCloseButton) {
    WNDCLASSA wc{};
    wc.style = CS_NOCLOSE;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "NoClose";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND w = CreateWindowExA(0, "NoClose", "x", kAgentStyle, 10, 20, 200, 100, nullptr, nullptr, nullptr, nullptr);
    clickFrame(w, 10 + 187, 30);
    SendMessageA(w, WM_SYSKEYDOWN, VK_F4, 1 | (1L << 29));
    EXPECT_TRUE(IsWindow(w));
    DestroyWindow(w);
    UnregisterClassA("NoClose", nullptr);
}

// The agent's own sequence: shown, minimised (it hides itself then), shown restored again.
TEST_F(CaptionTest, MinimiseHideAndRestoreReportTheirSizes) {
    watched = {WM_SIZE};
    HWND w = makeAt(kAgentStyle);
    RECT normal;
    GetClientRect(w, &normal);
    EXPECT_EQ(normal.right, 194);
    EXPECT_EQ(normal.bottom, 76);
    struct Step {
        int command;
        bool visible, iconic;
        int sizeKind;  // -1: no WM_SIZE
        int clientWidth, clientHeight;
    } steps[] = {
        {SW_SHOWNORMAL, true, false, -1, 194, 76},
        {SW_MINIMIZE, true, true, SIZE_MINIMIZED, 0, 0},
        {SW_HIDE, false, true, -1, 0, 0},
        {SW_RESTORE, true, false, SIZE_RESTORED, 194, 76},
        {SW_HIDE, false, false, -1, 194, 76},
        {SW_RESTORE, true, false, -1, 194, 76},
    };
    for (const Step& s : steps) {
        log.clear();
        ShowWindow(w, s.command);
        EXPECT_EQ(IsWindowVisible(w) != 0, s.visible) << s.command;
        EXPECT_EQ(IsIconic(w) != 0, s.iconic) << s.command;
        RECT client;
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, s.clientWidth) << s.command;
        EXPECT_EQ(client.bottom, s.clientHeight) << s.command;
        if (s.sizeKind < 0) {
            EXPECT_TRUE(log.empty()) << s.command;
            continue;
        }
        ASSERT_EQ(log.size(), 1u) << s.command;
        EXPECT_EQ(log[0].wParam, static_cast<WPARAM>(s.sizeKind)) << s.command;
        EXPECT_EQ(log[0].lParam, MAKELPARAM(s.clientWidth, s.clientHeight)) << s.command;
    }
}

}  // namespace
}  // namespace platform::user::testing
