/*
 * Paints menus: the menu bar into a window's frame through a context drawMenuBar is handed, and a
 * pop-up menu as the whole paint cycle of its own window through BeginPaint and EndPaint. Both
 * take item texts and flags from the user layer's item list and rectangles from its layout. They
 * pair the two by index and stop at the end of the shorter list.
 */
#include "paint/menu_paint.h"

#include "paint/frame.h"
#include "user/menus.h"
#include "win/gdi.h"
#include "win/paint.h"

namespace platform::paint {
namespace {

// Width kept clear at both ends of a pop-up item: the check mark centres in the left one and the
// sub-menu arrow sits in the right one.
constexpr int kCheckColumn = 18;

// The check mark: a tick of 7 by 7 pixels.
void drawCheck(HDC dc, int left, int top, COLORREF color) {
    static const char* const kRows[] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (kRows[y][x] == '#') SetPixel(dc, left + x, top + y, color);
}

// Greyed text is drawn twice: first a highlight copy one pixel lower right, then the grey text
// over it.
void menuText(HDC dc, const std::string& text, RECT r, UINT format, int color, bool greyed) {
    if (greyed) {
        RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &shadow, format);
        color = COLOR_GRAYTEXT;
    }
    SetTextColor(dc, GetSysColor(color));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

}  // namespace

void drawMenuBar(HDC dc, const user::Window& w, const user::NonClientLayout& layout) {
    FillRect(dc, &layout.menuBar, GetSysColorBrush(COLOR_MENU));
    HGDIOBJ old = SelectObject(dc, user::menuFont());
    SetBkMode(dc, TRANSPARENT);
    std::vector<user::MenuItem> items = user::menuItems(user::menuBarOf(w));
    for (std::size_t i = 0; i < items.size() && i < layout.menuItems.size(); ++i) {
        RECT r = layout.menuItems[i];
        bool selected = static_cast<int>(i) == w.menuBarSelected;
        if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        bool greyed = (items[i].flags & (MF_GRAYED | MF_DISABLED)) != 0;
        // A selected item is never drawn greyed, so a disabled item under the selection shows in
        // the highlight text colour.
        menuText(dc, items[i].text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                 selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT, greyed && !selected);
    }
    SelectObject(dc, old);
}

void paintPopupMenu(HWND popup, HMENU menu, int hot) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(popup, &ps);
    if (!dc) return;
    RECT r;
    GetClientRect(popup, &r);
    // Three rings and then the fill leave r as the inside of a raised border whose innermost ring
    // is menu-coloured.
    edgeRing(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    edgeRing(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    edgeRing(dc, r, COLOR_MENU, COLOR_MENU);
    FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
    HGDIOBJ old = SelectObject(dc, user::menuFont());
    SetBkMode(dc, TRANSPARENT);
    std::vector<user::MenuItem> items = user::menuItems(menu);
    user::PopupLayout layout = user::popupLayout(menu);
    for (std::size_t i = 0; i < items.size() && i < layout.items.size(); ++i) {
        const user::MenuItem& item = items[i];
        RECT place = layout.items[i];
        if (item.flags & MF_SEPARATOR) {
            // A separator is a one-pixel shadow line just above the middle row and a highlight
            // line on the middle row.
            int middle = (place.top + place.bottom) / 2;
            RECT dark{place.left + 1, middle - 1, place.right - 1, middle};
            RECT light{place.left + 1, middle, place.right - 1, middle + 1};
            FillRect(dc, &dark, GetSysColorBrush(COLOR_3DSHADOW));
            FillRect(dc, &light, GetSysColorBrush(COLOR_3DHILIGHT));
            continue;
        }
        bool selected = static_cast<int>(i) == hot;
        bool greyed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
        if (selected) FillRect(dc, &place, GetSysColorBrush(COLOR_HIGHLIGHT));
        int color = selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
        // With a column of 18 the tick starts (18 - 7) / 2 = 5 pixels in, and it is centred
        // vertically in the item.
        if (item.flags & MF_CHECKED)
            drawCheck(dc, place.left + (kCheckColumn - 7) / 2, (place.top + place.bottom - 7) / 2,
                      GetSysColor(greyed ? COLOR_GRAYTEXT : color));
        RECT text{place.left + kCheckColumn, place.top, place.right - kCheckColumn, place.bottom};
        // Text after a tab is drawn right-aligned in the same rectangle as a shortcut column;
        // without a tab, substr with npos keeps the whole label.
        std::size_t tab = item.text.find('\t');
        UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
        menuText(dc, item.text.substr(0, tab), text, format, color, greyed && !selected);
        if (tab != std::string::npos)
            menuText(dc, item.text.substr(tab + 1), text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, color, greyed && !selected);
        if (item.popup) {
            // The arrow that shows a pop-up of its own.
            int x = place.right - 10, y = (place.top + place.bottom) / 2;
            // Four columns of heights 7, 5, 3 and 1 around the middle row make a triangle that
            // points right.
            for (int k = 0; k < 4; ++k) {
                RECT column{x + k, y - 3 + k, x + k + 1, y + 4 - k};
                FillRect(dc, &column, GetSysColorBrush(color));
            }
        }
    }
    SelectObject(dc, old);
    EndPaint(popup, &ps);
}

}  // namespace platform::paint
