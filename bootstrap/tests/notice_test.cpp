// What the user sees of the launcher: the notice window centred on the screen, its two raised
// frames, the text beside the disk icon.
#include "install_test.h"

#include "win/gdi.h"
#include "win/paint.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

using namespace install_testing;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kNavy = RGB(0, 0, 128);

// The notice is looked at while the failure box of a disk without files is up.
TEST_F(InstallTest, NoticeShowsFramesTextAndIconCentredOnTheScreen)
{
    RECT window = {};
    struct Probe {
        int x, y;
        COLORREF expected;
        const char* what;
    };
    // Client area 400 x 80; each line of a frame stops one pixel short of its end point.
    const Probe probes[] = {
        {0, 0, kWhite, "outer frame, top left"},
        {398, 0, kWhite, "outer frame, top line's last pixel"},
        {399, 0, kGrey, "outer frame, top right corner left out"},
        {399, 1, kBlack, "outer frame, right line"},
        {0, 78, kWhite, "outer frame, left line's last pixel"},
        {0, 79, kGrey, "outer frame, bottom left corner left out"},
        {1, 79, kBlack, "outer frame, bottom line"},
        {1, 1, kGrey, "between the frames"},
        {3, 3, kWhite, "inner frame, top left"},
        {396, 3, kGrey, "inner frame, top right corner left out"},
        {396, 4, kBlack, "inner frame, right line"},
        {4, 76, kBlack, "inner frame, bottom line"},
        {50 + 5, 24 + 5, kNavy, "icon at (50, 24): the disk's body"},
    };
    std::vector<COLORREF> seen;
    RECT text = {INT_MAX, INT_MAX, -1, -1};
    SIZE extent = {};
    onBox = [&](HWND) {
        GetWindowRect(install.window, &window);
        HDC dc = GetDC(install.window);
        for (const Probe& p : probes)
            seen.push_back(GetPixel(dc, p.x, p.y));
        const char notice[] = "Setup is initializing. Please Wait !";
        GetTextExtentPoint32A(dc, notice, static_cast<int>(std::strlen(notice)), &extent);
        // The text is the only black right of the icon and inside the inner frame.
        for (int y = 5; y < 75; ++y)
            for (int x = 50 + 32; x < 395; ++x)
                if (GetPixel(dc, x, y) == kBlack) {
                    text.left = std::min<LONG>(text.left, x);
                    text.top = std::min<LONG>(text.top, y);
                    text.right = std::max<LONG>(text.right, x);
                    text.bottom = std::max<LONG>(text.bottom, y);
                }
        ReleaseDC(install.window, dc);
    };

    run("");

    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(window.left, (screenWidth - 400) / 2);
    EXPECT_EQ(window.top, (screenHeight - 80) / 2);
    EXPECT_EQ(window.right - window.left, 400);
    EXPECT_EQ(window.bottom - window.top, 80);
    ASSERT_EQ(seen.size(), std::size(probes));
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], probes[i].expected) << probes[i].what;

    // Centred with 25 pixels to the right for the icon; the glyphs lie inside the text's box.
    const int x = (400 - extent.cx) / 2 + 25;
    const int y = (80 - extent.cy) / 2;
    EXPECT_GE(text.left, x);
    EXPECT_LE(text.left, x + 3);
    EXPECT_LT(text.right, x + extent.cx);
    EXPECT_GE(text.top, y);
    EXPECT_LT(text.bottom, y + extent.cy);
}

}  // namespace
