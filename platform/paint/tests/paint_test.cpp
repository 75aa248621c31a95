// The paint cycle: class brush erase, non-client frames, children painted over their parent,
// and the window pictures that other programs read.
#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"
#include "paint/picture_file.h"
#include "time/clock.h"
#include "win/paint.h"
#include "win/user.h"

#include <gtest/gtest.h>

namespace {

using platform::paint::pictureFile;
using platform::paint::readPicture;

// Tests change this before a paint so the colour of the box shows which paint drew it.
COLORREF gPaintColour = RGB(255, 0, 0);

// Fills client pixels 2..5 on both axes, because FillRect leaves out the right and bottom edges.
// Every other message goes to the default handling, which does the erase and the non-client frame.
LRESULT CALLBACK paintingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        HBRUSH brush = CreateSolidBrush(gPaintColour);
        RECT box{2, 2, 6, 6};
        FillRect(dc, &box, brush);
        DeleteObject(brush);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = paintingProc;
        // "Painted" erases to blue. "Unbrushed" has no brush, so its erase is left to the program,
        // and BeginPaint reports that through fErase.
        wc.hbrBackground = CreateSolidBrush(RGB(0, 0, 255));
        wc.lpszClassName = "Painted";
        ASSERT_NE(RegisterClassA(&wc), 0);
        // The same struct registers the second class; only its brush and name differ.
        wc.hbrBackground = nullptr;
        wc.lpszClassName = "Unbrushed";
        ASSERT_NE(RegisterClassA(&wc), 0);
    }
    void TearDown() override {
        // Only top-level windows are listed; their children go with them.
        for (HWND w : made_) DestroyWindow(w);
        UnregisterClassA("Painted", nullptr);
        UnregisterClassA("Unbrushed", nullptr);
    }
    HWND make(const char* cls, DWORD style, int x, int y, int w, int h, HWND parent = nullptr) {
        HWND made = CreateWindowExA(0, cls, "t", style | WS_VISIBLE, x, y, w, h, parent, nullptr, nullptr, nullptr);
        if (!parent) made_.push_back(made);
        return made;
    }
    // Dispatches everything queued, including the WM_PAINT that a new or invalidated window is
    // sent.
    static void pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    // The window's picture as another program of the PC reads it.
    static platform::gdi::Framebuffer picture(HWND window) {
        std::string error;
        auto frame = readPicture(pictureFile(platform::Pc::current().runFolder(), reinterpret_cast<std::uintptr_t>(window)), error);
        EXPECT_TRUE(frame) << error;
        // After a failed read an empty frame lets the test carry on past the recorded failure.
        return frame ? *frame : platform::gdi::Framebuffer(0, 0);
    }

    platform::testing::TestPc pc_;
    std::vector<HWND> made_;
};

TEST_F(PaintTest, ClassBrushErasesThenProgramDraws) {
    HWND w = make("Painted", WS_POPUP, 10, 10, 20, 20);
    pump();
    auto frame = picture(w);
    ASSERT_EQ(frame.width(), 20);
    EXPECT_EQ(frame.pixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(frame.pixel(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(frame.pixel(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(frame.pixel(6, 6), RGB(0, 0, 255));  // FillRect leaves out right and bottom
}

TEST_F(PaintTest, EraseReportsWhetherTheClassBrushDidIt) {
    struct Case {
        const char* cls;
        BOOL expectErase;
    } cases[] = {{"Painted", FALSE}, {"Unbrushed", TRUE}};
    for (const Case& c : cases) {
        HWND w = make(c.cls, WS_POPUP, 0, 0, 8, 8);
        PAINTSTRUCT ps;
        ASSERT_TRUE(BeginPaint(w, &ps));
        EXPECT_EQ(ps.fErase, c.expectErase) << c.cls;
        // On the first paint the whole 8 by 8 client area is invalid.
        EXPECT_EQ(ps.rcPaint.right, 8);
        EndPaint(w, &ps);
    }
}

TEST_F(PaintTest, ChildrenPaintOverTheirParentAtTheirPlace) {
    HWND parent = make("Painted", WS_POPUP | WS_BORDER, 0, 0, 40, 40);
    // The child's first paint is green and later paints are red, so red at the child's place
    // proves it was painted again after its parent.
    gPaintColour = RGB(0, 255, 0);
    HWND child = make("Unbrushed", WS_CHILD, 10, 10, 10, 10, parent);
    ASSERT_TRUE(child);
    pump();
    gPaintColour = RGB(255, 0, 0);
    InvalidateRect(parent, nullptr, TRUE);  // the parent alone: its child must come back on top
    pump();
    auto frame = picture(parent);
    EXPECT_EQ(frame.pixel(0, 0), GetSysColor(COLOR_WINDOWFRAME));  // the border
    EXPECT_EQ(frame.pixel(1, 1), RGB(0, 0, 255));                   // client origin after the border
    // Child's (2,2) in its own client: parent client origin 1 + child place 10 + 2.
    EXPECT_EQ(frame.pixel(13, 13), RGB(255, 0, 0));
    // The parent's box: client 2..5 moved by its 1-pixel border gives 3..6, so 3,3 lies inside.
    EXPECT_EQ(frame.pixel(3, 3), RGB(255, 0, 0));  // the parent's own box
}

TEST_F(PaintTest, ChildDrawingIsClippedToItsParentsClientArea) {
    HWND parent = make("Painted", WS_POPUP | WS_BORDER, 0, 0, 12, 12);
    HWND child = make("Unbrushed", WS_CHILD, 6, 6, 20, 20, parent);
    HDC dc = GetDC(child);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // The rect runs past the child on every side, so only clipping keeps the drawing inside.
    RECT all{-5, -5, 30, 30};
    FillRect(dc, &all, green);
    DeleteObject(green);
    ReleaseDC(child, dc);
    auto frame = picture(parent);
    // The child's origin is at 7,7: the parent's border 1 plus the child's place 6.
    EXPECT_EQ(frame.pixel(7, 7), RGB(0, 255, 0));
    // The parent's client area ends at 11, the width 12 less the 1-pixel border, so 11,11 is
    // border.
    EXPECT_NE(frame.pixel(11, 11), RGB(0, 255, 0));  // the parent's border stays
    EXPECT_NE(frame.pixel(6, 6), RGB(0, 255, 0));    // above and left of the child
}

TEST_F(PaintTest, CaptionBarCarriesTheActiveCaptionColour) {
    HWND w = make("Unbrushed", WS_POPUP | WS_CAPTION, 0, 0, 100, 60);
    pump();
    auto frame = picture(w);
    EXPECT_EQ(frame.pixel(60, 6), GetSysColor(COLOR_ACTIVECAPTION));
}

// A caption with the system menu: the small icon at the left, the title, the minimise and
// maximise pair (maximise greyed for lack of its style) and the close button at the right.
TEST_F(PaintTest, CaptionShowsIconAndButtonsAsTheStyleGives) {
    HWND w = make("Unbrushed", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 200, 100);
    pump();
    auto frame = picture(w);
    // The frame is 3 pixels; the bar runs from y 3 to 19, the buttons are 16 by 14 from y 4.
    struct Pixel {
        int x, y;
        int color;
        const char* what;
    } pixels[] = {
        {100, 10, COLOR_ACTIVECAPTION, "bar between title and buttons"},
        {179, 4, COLOR_3DLIGHT, "close button's outer light edge"},
        {194, 17, COLOR_3DDKSHADOW, "close button's outer dark edge"},
        {181, 6, COLOR_3DFACE, "close button's face"},
        {183, 7, COLOR_BTNTEXT, "first stroke of the close cross"},
        {186, 10, COLOR_BTNTEXT, "where the strokes cross"},
        {149, 13, COLOR_BTNTEXT, "minimise bar"},
        {164, 6, COLOR_GRAYTEXT, "greyed maximise box"},
        {177, 10, COLOR_ACTIVECAPTION, "gap before the close button"},
    };
    // Each probe is compared with the system colour of its element, and `what` names the probe
    // that failed.
    for (const Pixel& p : pixels) EXPECT_EQ(frame.pixel(p.x, p.y), GetSysColor(p.color)) << p.what;
    // Counts the pixels in the 16 by 16 square at x 4..19, y 3..18 that differ from the bar
    // colour; more than a quarter of them, 64, must differ.
    int iconPixels = 0;
    for (int y = 3; y < 19; ++y)
        for (int x = 4; x < 20; ++x) iconPixels += frame.pixel(x, y) != GetSysColor(COLOR_ACTIVECAPTION);
    EXPECT_GT(iconPixels, 16 * 16 / 4) << "the small icon is drawn";
}

TEST_F(PaintTest, PressedButtonSinksAndInactiveCaptionGreys) {
    HWND w = make("Unbrushed", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 200, 100);
    // The window is at 0,0, so these screen coordinates fall inside the close button, which the
    // probes above place from x 179 to 194.
    POINT close{187, 10};
    // Only the button-down is sent, so the window must stay open.
    SendMessageA(w, WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(close.x, close.y));
    pump();
    auto pressed = picture(w);
    // The sunken button turns its edges: dark outermost and shadow inside, where the raised button
    // had its light edge at 179,4.
    EXPECT_EQ(pressed.pixel(179, 4), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(pressed.pixel(180, 5), GetSysColor(COLOR_3DSHADOW));
    // The cross moves one pixel down and to the right, from 183,7 to 184,8.
    EXPECT_EQ(pressed.pixel(184, 8), GetSysColor(COLOR_BTNTEXT)) << "the cross moves down and right";
    EXPECT_TRUE(IsWindow(w)) << "nothing happens before the button is let go";

    // Showing a second top-level window activates it, which leaves w inactive and repainted with
    // the inactive caption.
    HWND other = make("Unbrushed", WS_POPUP | WS_CAPTION, 0, 120, 100, 40);
    ASSERT_EQ(GetActiveWindow(), other);
    pump();
    EXPECT_EQ(picture(w).pixel(100, 10), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(picture(other).pixel(60, 10), GetSysColor(COLOR_ACTIVECAPTION));
}

// photographMenu fills these from inside the menu loop, and the test checks them after the loop
// ends.
platform::gdi::Framebuffer gPopupPicture(0, 0);
platform::gdi::Framebuffer gBarPicture(0, 0);

// Runs inside the menu loop: takes the pictures of the open pop-up and its window, then leaves.
void CALLBACK photographMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    // Killed first so that it fires only once while the menu loop runs.
    KillTimer(nullptr, timer);
    // The open pop-up is found by the menu window class and its owner by the title "agent".
    HWND popup = FindWindowA("#32768", nullptr);
    HWND owner = FindWindowA(nullptr, "agent");
    // Painting anything pending first, so the files read below hold what is on screen.
    UpdateWindow(popup);
    UpdateWindow(owner);
    std::string error;
    auto runFolder = platform::Pc::current().runFolder();
    gPopupPicture = readPicture(pictureFile(runFolder, reinterpret_cast<std::uintptr_t>(popup)), error).value();
    gBarPicture = readPicture(pictureFile(runFolder, reinterpret_cast<std::uintptr_t>(owner)), error).value();
    // The first Escape closes the pop-up and the second leaves the menu bar, which ends the menu
    // loop so the test's pump can return.
    PostMessageA(owner, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageA(owner, WM_KEYDOWN, VK_ESCAPE, 1);
}

TEST_F(PaintTest, MenuBarAndItsOpenPopUpShowTheirItems) {
    // Made directly rather than through make, to pass the menu; it is added to made_ by hand for
    // TearDown.
    HWND w = CreateWindowExA(0, "Unbrushed", "agent", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 200, 400,
                             nullptr, LoadMenuA(nullptr, "ESCMENU"), nullptr, nullptr);
    made_.push_back(w);
    pump();
    auto frame = picture(w);
    // The bar lies beneath the caption, from y 21 to 38.
    EXPECT_EQ(frame.pixel(190, 30), GetSysColor(COLOR_MENU));
    int textPixels = 0;
    for (int y = 21; y < 39; ++y)
        for (int x = 3; x < 60; ++x) textPixels += frame.pixel(x, y) == GetSysColor(COLOR_MENUTEXT);
    EXPECT_GT(textPixels, 30) << "the first pop-up's title is written on the bar";

    // Alt+P opens the port pop-up with its first item, the checked "200", selected.
    platform::clock::setMode(platform::clock::Mode::fast);
    // Bit 29 of lParam is the context code that marks a key pressed with Alt held.
    PostMessageA(w, WM_SYSKEYDOWN, VK_MENU, 1 | (1L << 29));
    PostMessageA(w, WM_SYSCHAR, 'p', 1 | (1L << 29));
    // A timer with no window calls photographMenu from inside the menu loop that Alt+P starts.
    SetTimer(nullptr, 0, 10, photographMenu);
    pump();
    platform::clock::setMode(platform::clock::Mode::real);
    // A pop-up that was never photographed leaves the picture at its 0 by 0 start.
    ASSERT_GT(gPopupPicture.width(), 40);
    struct Pixel {
        int x, y;
        int color;
        const char* what;
    } pixels[] = {
        {0, 0, COLOR_3DLIGHT, "the pop-up's raised frame"},
        {5, 10, COLOR_HIGHLIGHT, "the selected item"},
        {14, 8, COLOR_HIGHLIGHTTEXT, "the check mark on the selected item"},
        {10, 24, COLOR_3DSHADOW, "the separator's groove"},
        {10, 25, COLOR_3DHILIGHT, "the separator's ridge"},
        {5, 35, COLOR_MENU, "an item that is not selected"},
        {14, 26 + 12, COLOR_MENU, "no check mark where there is none"},
    };
    for (const Pixel& p : pixels) EXPECT_EQ(gPopupPicture.pixel(p.x, p.y), GetSysColor(p.color)) << p.what;
    int greyPixels = 0;
    // Rows 48..65 hold the greyed item; counting starts at x 21, past the check mark's column, and
    // stops inside the right frame.
    for (int y = 48; y < 66; ++y)
        for (int x = 21; x < gPopupPicture.width() - 3; ++x) greyPixels += gPopupPicture.pixel(x, y) == GetSysColor(COLOR_GRAYTEXT);
    EXPECT_GT(greyPixels, 10) << "the greyed item";
    int highlighted = 0;
    // Row 22 lies just below the top of the bar, at y 21, where the open pop-up's title is
    // highlighted.
    for (int x = 3; x < 190; ++x) highlighted += gBarPicture.pixel(x, 22) == GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_GT(highlighted, 20) << "the bar shows which pop-up is open";
    EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr);
    pump();
    // Pumping after the menu has closed repaints the bar without its highlight.
    EXPECT_EQ(picture(w).pixel(60, 22), GetSysColor(COLOR_MENU)) << "the bar's selection goes with the menu";
}

TEST_F(PaintTest, PictureGoesWithTheWindow) {
    HWND w = make("Painted", WS_POPUP, 0, 0, 4, 4);
    pump();
    auto file = pictureFile(platform::Pc::current().runFolder(), reinterpret_cast<std::uintptr_t>(w));
    EXPECT_TRUE(std::filesystem::exists(file));
    DestroyWindow(w);
    // Cleared so that TearDown does not destroy w a second time.
    made_.clear();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(CursorTest, ShapeAndShowCountAreKept) {
    // The handles are bare values: only their identity is checked, so no cursor shapes are loaded.
    HCURSOR arrow = reinterpret_cast<HCURSOR>(0x10);
    HCURSOR wait = reinterpret_cast<HCURSOR>(0x20);
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(GetCursor(), wait);
    // ShowCursor returns the new count, which starts at 0 here: each FALSE lowers it by one and
    // each TRUE raises it by one.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
}

}  // namespace
