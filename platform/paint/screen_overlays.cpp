/*
 * Draws overlays onto a composed screen: the task switcher panel and the mouse pointer. The panel
 * shows a row of small window pictures with the chosen one framed and its title beneath.
 * drawSwitcher works through a device context on the shared framebuffer, while drawPointer sets
 * pixels directly from a character pattern.
 */
#include "paint/screen_overlays.h"

#include "gdi/device_context.h"
#include "paint/frame.h"
#include "win/gdi.h"

#include <algorithm>

namespace platform::paint {
namespace {

constexpr int kCell = 43;     // one task's place in the row
constexpr int kMargin = 14;
constexpr int kTitleHeight = 22;

// A small picture of a window: a frame, a caption bar and a white client.
void windowPicture(HDC dc, int x, int y) {
    // The 32 by 28 fill in text colour becomes the outline and the line under the caption, once
    // the bar (rows 1 to 6) and the client (rows 8 to 26) cover the rest.
    RECT outer{x, y, x + 32, y + 28};
    FillRect(dc, &outer, GetSysColorBrush(COLOR_WINDOWTEXT));
    RECT bar{x + 1, y + 1, x + 31, y + 7};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_ACTIVECAPTION));
    RECT client{x + 1, y + 8, x + 31, y + 27};
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
}

std::string titleOf(std::uint64_t handle, const std::vector<desktop::WindowRecord>& windows) {
    for (const desktop::WindowRecord& w : windows)
        if (w.handle == handle) return w.title;
    return {};
}

}  // namespace

void drawSwitcher(const gdi::FramebufferPtr& screen, const desktop::Switcher& switcher,
                  const std::vector<desktop::WindowRecord>& windows) {
    int count = static_cast<int>(switcher.windows.size());
    // The panel is at least 260 wide: 3 windows give 3*43+28 = 157, so 260 is used, while 8
    // windows give 372. The height is always 14+43+8+22+14 = 101, and the panel is centred on the
    // screen.
    int width = std::max(count * kCell + 2 * kMargin, 260);
    int height = kMargin + kCell + 8 + kTitleHeight + kMargin;
    int left = (screen->width() - width) / 2;
    int top = (screen->height() - height) / 2;
    HDC dc = gdi::createDc(screen, POINT{0, 0}, gdi::boundsOf(*screen));
    RECT panel{left, top, left + width, top + height};
    edgeRing(dc, panel, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    edgeRing(dc, panel, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    FillRect(dc, &panel, GetSysColorBrush(COLOR_3DFACE));

    // Centres the row of cells in the panel; the cell at index chosen gets a two-pixel frame.
    int rowLeft = left + (width - count * kCell) / 2;
    for (int i = 0; i < count; ++i) {
        int x = rowLeft + i * kCell;
        if (static_cast<std::size_t>(i) == switcher.chosen) {
            RECT mark{x, top + kMargin, x + kCell, top + kMargin + kCell};
            FrameRect(dc, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
            mark = RECT{mark.left + 1, mark.top + 1, mark.right - 1, mark.bottom - 1};
            FrameRect(dc, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
        }
        // Centres the 32 by 28 picture in a 43-pixel cell: 5 pixels across and 7 down.
        windowPicture(dc, x + (kCell - 32) / 2, top + kMargin + (kCell - 28) / 2);
    }

    RECT title{left + kMargin, top + kMargin + kCell + 8, left + width - kMargin, top + kMargin + kCell + 8 + kTitleHeight};
    edgeRing(dc, title, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    // switcher.chosen must index switcher.windows; a handle not found in WINDOWS gives an empty
    // title.
    std::string text = titleOf(switcher.windows[switcher.chosen], windows);
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
    gdi::releaseDc(dc);
}

void drawPointer(gdi::Framebuffer& screen, POINT at) {
    // B: black outline, W: white inside.
    static const char* const kArrow[] = {
        "B",          "BB",         "BWB",        "BWWB",       "BWWWB",      "BWWWWB",       "BWWWWWB",
        "BWWWWWWB",   "BWWWWWWWB",  "BWWWWWWWWB", "BWWWWWBBBBB", "BWWBWWB",    "BWB BWWB",     "BB  BWWB",
        "B    BWWB",  "     BWWB",  "      BWWB", "      BWWB", "       BB",
    };
    // Each row ends at its NUL, so rows differ in length. Spaces leave the screen as it is, and
    // the pattern's top-left pixel lands at AT.
    for (int row = 0; row < static_cast<int>(std::size(kArrow)); ++row)
        for (int col = 0; kArrow[row][col]; ++col) {
            char c = kArrow[row][col];
            int x = at.x + col, y = at.y + row;
            if (c == ' ' || !screen.contains(x, y)) continue;
            screen.setPixel(x, y, c == 'B' ? RGB(0, 0, 0) : RGB(255, 255, 255));
        }
}

}  // namespace platform::paint
