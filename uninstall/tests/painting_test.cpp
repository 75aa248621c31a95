// What the user sees: the teal background with the title's three layers at the height of the
// screen width, the dialogs' place and frame, the deletion bar, and the exit dialog's icon.
#include "uninstall_test.h"

#include "win/gdi.h"
#include "win/paint.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

using namespace uninstall_testing;

// Each test writes a record, runs the uninstall program, and answers a dialog by its template name
// with a callback that reads pixels of the live main window or dialog through GetPixel before
// posting a button. The title test is parameterised on screen size, and that size reaches the PC
// through the static options() while the base is built. The dialog tests share helpers that locate
// the progress bar's inner area and measure its black fill and magenta text. Colours are compared
// as exact COLORREF values, so any palette change in the painting code fails them.
constexpr COLORREF kTeal = RGB(0, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

struct Screen {
    int width, height, fontHeight;
};

// options() must be static because it runs in the base initialiser; gtest's GetParam is static, so
// the parameter is readable there.
class TitlePainting : public UninstallTest, public ::testing::WithParamInterface<Screen> {
protected:
    // The record is written into this directory, so it is made before each test writes it.
    TitlePainting() : UninstallTest(options()) { CreateDirectoryA("C:\\TVPLAYER", nullptr); }
    static platform::PcOptions options()
    {
        platform::PcOptions o;
        o.screenWidth = GetParam().width;
        o.screenHeight = GetParam().height;
        return o;
    }
};

TEST_P(TitlePainting, ThreeLayersTwoPixelsApartInTheFontOfTheScreenWidth)
{
    write("C:\\TVPLAYER\\_UNSETUP.INI", "[SETUP]\r\nVERSION=Player\r\n");
    const Screen screen = GetParam();
    kit_testing::TitleScreen seen;
    LONG fontHeight = 0;
    run({{"EXECPATH", [&](HWND dialog) {
              HWND main = uninstall.mainWindow;
              // The scanned band reaches eight rows past the font below the 104-pixel top, e.g.
              // 104 + 24 + 8 = 136 rows at 640 wide, leaving room for the layers drawn 2 and 4
              // pixels lower.
              seen = kit_testing::readTitleScreen(main, 104 + screen.fontHeight + 8, kSilver, kWhite);
              HDC dc = GetDC(main);
              HGDIOBJ previous = SelectObject(dc, uninstall.headingFont);
              TEXTMETRICA metrics = {};
              GetTextMetricsA(dc, &metrics);
              fontHeight = metrics.tmHeight;
              SelectObject(dc, previous);
              ReleaseDC(main, dc);
              // Cancel in the path dialog destroys the main window, so the run ends once the title
              // has been read.
              PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
              return true;
          }}});

    EXPECT_EQ(seen.corner, kTeal);
    // Each Screen value carries the font height that its width must give: 24, 30 or 36.
    EXPECT_EQ(fontHeight, screen.fontHeight);
    // White lies on top; silver and black show 2 and 4 pixels to the right and below it.
    ASSERT_NO_FATAL_FAILURE(kit_testing::expectLayersTwoPixelsApart(seen, kSilver, kWhite));
    const Box& top = seen.layers[kWhite];
    EXPECT_GE(top.left, 46);
    EXPECT_GE(top.top, 104);
    EXPECT_LT(top.bottom, 104 + screen.fontHeight);
}

// The generator names each case by its width, e.g.
// ScreenWidths/TitlePainting.ThreeLayersTwoPixelsApartInTheFontOfTheScreenWidth/640.
INSTANTIATE_TEST_SUITE_P(ScreenWidths, TitlePainting,
                         ::testing::Values(Screen{640, 480, 24}, Screen{800, 600, 30}, Screen{1024, 768, 36}),
                         [](const auto& info) { return std::to_string(info.param.width); });

class DialogPainting : public UninstallTest {
protected:
    DialogPainting() { CreateDirectoryA("C:\\TVPLAYER", nullptr); }

    // The bar's area inside its border, in the dialog's client coordinates.
    static RECT barInside(HWND dialog)
    {
        RECT bar;
        GetWindowRect(GetDlgItem(dialog, IDC_BAR), &bar);
        POINT corners[2] = {{bar.left, bar.top}, {bar.right, bar.bottom}};
        ScreenToClient(dialog, &corners[0]);
        ScreenToClient(dialog, &corners[1]);
        // One pixel is taken off each side so that the bar's border is not counted as fill.
        return RECT{corners[0].x + 1, corners[0].y + 1, corners[1].x - 1, corners[1].y - 1};
    }
    // Black pixels along the bar's first row, from its left edge on.
    static int blackRun(HWND dialog)
    {
        RECT inside = barInside(dialog);
        HDC dc = GetDC(dialog);
        int width = 0;
        // The run stops at the first pixel that is not black or at the right edge, so an empty bar
        // gives 0.
        while (inside.left + width < inside.right && GetPixel(dc, inside.left + width, inside.top) == kBlack)
            ++width;
        ReleaseDC(dialog, dc);
        return width;
    }
    // Width of the magenta text in the bar, against the width that TEXT has in the dialog's font.
    static std::pair<int, int> percentWidths(HWND dialog, const char* text)
    {
        RECT inside = barInside(dialog);
        HDC dc = GetDC(dialog);
        Box magenta;
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x)
                if (GetPixel(dc, x, y) == kMagenta)
                    magenta.add(x, y);
        HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
        SIZE size = {};
        GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
        SelectObject(dc, previous);
        ReleaseDC(dialog, dc);
        return {magenta.right - magenta.left + 1, size.cx};
    }
};

TEST_F(DialogPainting, PathDialogIsCentredAndFramed)
{
    write("C:\\TVPLAYER\\_UNSETUP.INI", "[SETUP]\r\nTITLE=Player\r\n");
    run({{"EXECPATH", [&](HWND dialog) {
              RECT own;
              GetWindowRect(dialog, &own);
              RECT main;
              GetClientRect(uninstall.mainWindow, &main);
              // The dialog's screen position is compared with the main window's client size; e.g.
              // a 640-wide client and a 300-wide dialog give a left of 170.
              EXPECT_EQ(own.left, (main.right - (own.right - own.left)) / 2);
              EXPECT_EQ(own.top, (main.bottom - (own.bottom - own.top)) / 2);
              EXPECT_EQ(dialogText(dialog, IDC_HEADING), "Player");

              RECT client;
              GetClientRect(dialog, &client);
              HDC dc = GetDC(dialog);
              const int w = client.right, h = client.bottom;
              // Yellow at the corner and three pixels inside the right edge, black on the last
              // column and the last row: the frame's face and its shadow.
              EXPECT_EQ(GetPixel(dc, 0, 0), kYellow);
              EXPECT_EQ(GetPixel(dc, w - 3, h / 2), kYellow);
              EXPECT_EQ(GetPixel(dc, w - 1, h / 2), kBlack);
              EXPECT_EQ(GetPixel(dc, w / 2, h - 1), kBlack);
              ReleaseDC(dialog, dc);
              PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
              return true;
          }}});
}

TEST_F(DialogPainting, TheBarShowsEachDeletedFileAndIsFullWithTheLast)
{
    write("C:\\TVPLAYER\\_UNSETUP.INI", crlf("[GROUP]\nCOUNT=1\nPATH=C:\\TVPLAYER\n[GROUP0]\nCOUNT=3\n"
                                             "ITEM0=@C,A.TXT\nITEM1=@C,B.TXT\nITEM2=@C,C.TXT\n"));
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
        write(std::string("C:\\TVPLAYER\\") + name, name);
    std::map<int, int> widths;  // files deleted -> black run
    std::map<int, std::pair<int, int>> percents;  // files deleted -> magenta width, text width
    int fullWidth = 0;
    std::string shownFile;
    std::string shownAction;
    // Indexed by files deleted; one of three gives 100 * 1 / 3 = 33, hence "33 %".
    const char* const texts[] = {"", "33 %", "66 %", "100 %"};
    run({{"EXECPATH", press(IDOK)},
         {"FILEDEL", [&](HWND dialog) {
              int done = uninstall.filesDeleted;
              // The callback is called again while FILEDEL stays open; only the first call for
              // each count is measured, and returning true at three ends the answers.
              if (done > 0 && !widths.count(done)) {
                  widths[done] = blackRun(dialog);
                  percents[done] = percentWidths(dialog, texts[done]);
                  RECT inside = barInside(dialog);
                  fullWidth = inside.right - inside.left;
                  shownFile = dialogText(dialog, IDC_FILE);
                  shownAction = dialogText(dialog, IDC_ACTION);
              }
              return done == 3;
          }}});
    ASSERT_EQ(widths.size(), 3u);
    for (int k = 1; k <= 3; ++k) {
        // With a 200-pixel inside, the runs must be 66, 133 and 200, the integer division rounding
        // down.
        EXPECT_EQ(widths[k], fullWidth * k / 3) << k << " of 3";
        // The drawn text is as wide as its percentage, within the glyphs' side bearings.
        EXPECT_NEAR(percents[k].first, percents[k].second, 3) << texts[k];
    }
    EXPECT_EQ(shownFile, "C:\\TVPLAYER\\C.TXT");
    EXPECT_EQ(shownAction, "Deleting...");
}

TEST_F(DialogPainting, ExitDialogShowsTheProgramIcon)
{
    write("C:\\TVPLAYER\\_UNSETUP.INI", "[SETUP]\r\nBOOT=1\r\n");
    bool red = false;
    run({{"EXECPATH", press(IDOK)},
         {"EXITDLG", [&](HWND dialog) {
              // The icon's arrow is red; the dialog has no other red.
              HDC dc = GetDC(dialog);
              // Only a 32 by 32 square starting at (18, 30) is searched, and the search stops at
              // the first red pixel.
              for (int y = 30; y < 62 && !red; ++y)
                  for (int x = 18; x < 50 && !red; ++x)
                      red = GetPixel(dc, x, y) == kRed;
              ReleaseDC(dialog, dc);
              // Answering No leaves the run to end without a restart request.
              PostMessageA(dialog, WM_COMMAND, ANSWER_NO_RESTART, 0);
              return true;
          }}});
    EXPECT_TRUE(red);
}

}  // namespace
