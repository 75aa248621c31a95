/*
 * Measures and places the parts of a window's frame and of its pop-up menus, and maps a point to
 * the part under it. nonClientLayout builds the rectangles in window-relative pixels from the
 * frame insets, the style bits and the menu bar's items. hitTest and menuBarItemAt rebuild that
 * layout on each call and test the point against it. buttonEnabled and buttonCommand turn a hit
 * code into whether that button acts and the system command it sends. All text is measured in the
 * one font from menuFont, so widths agree with what is drawn in it.
 */
#include "user/nonclient.h"

#include "user/menus.h"
#include "win/gdi.h"

#include <algorithm>

namespace platform::user {
namespace {

constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 14;
constexpr int kIconSize = 16;
constexpr int kBarItemPadding = 6;
constexpr int kMenuItemHeight = 18;
constexpr int kSeparatorHeight = 9;
constexpr int kPopupFrame = 3;
constexpr int kCheckColumn = 18;
constexpr int kArrowColumn = 18;
constexpr int kAcceleratorGap = 16;

bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

HFONT menuFont() {
    // Created on first use and kept for the whole process; every later call returns the same
    // handle.
    static HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    return font;
}

int menuTextWidth(const std::string& text) {
    // DT_CALCRECT only measures, so a memory DC is enough, and it is deleted before returning,
    // with the old font selected back in first.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, menuFont());
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteDC(dc);
    return r.right - r.left;
}

PopupLayout popupLayout(HMENU menu) {
    PopupLayout layout;
    int width = 0;
    int y = kPopupFrame;
    for (const MenuItem& item : menuItems(menu)) {
        // Separators are shorter rows. For example, a command then a separator gives rows 3 to 21
        // and 21 to 30, and a total height of 33.
        int height = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kMenuItemHeight;
        layout.items.push_back(RECT{kPopupFrame, y, 0, y + height});
        y += height;
        // The text, its accelerator after a tab, a column for the check mark before and the
        // pop-up arrow after.
        std::size_t tab = item.text.find('\t');
        int textWidth = menuTextWidth(item.text.substr(0, tab));
        // With "Open\tCtrl+O", each part is measured alone, with the gap between them.
        if (tab != std::string::npos) textWidth += kAcceleratorGap + menuTextWidth(item.text.substr(tab + 1));
        width = std::max(width, kCheckColumn + textWidth + kArrowColumn);
    }
    // The right edges wait until the widest row is known, so every row spans the same width.
    for (RECT& r : layout.items) r.right = kPopupFrame + width;
    layout.size = SIZE{width + 2 * kPopupFrame, y + kPopupFrame};
    return layout;
}

NonClientLayout nonClientLayout(const Window& w) {
    NonClientLayout layout;
    layout.insets = windowInsets(w);
    RECT frame = frameInsets(w.style, w.exStyle);
    int side = frame.left;
    int width = w.rect.right - w.rect.left;
    if (menuBarOf(w)) {
        // The bar fills the band between the caption's bottom edge and the client area's top
        // inset.
        layout.menuBar = RECT{side, frame.top, width - side, layout.insets.top};
        int x = side;
        for (const MenuItem& item : user::menuItems(menuBarOf(w))) {
            // Bar items sit side by side from the left with no gap between them. Each one is its
            // text width plus 6 pixels on each side.
            int itemWidth = menuTextWidth(item.text) + 2 * kBarItemPadding;
            layout.menuItems.push_back(RECT{x, layout.menuBar.top, x + itemWidth, layout.menuBar.bottom});
            x += itemWidth;
        }
    }
    // WS_CAPTION is two bits, and a caption is laid out only when both are set.
    if ((w.style & WS_CAPTION) != WS_CAPTION) return layout;
    // The caption's last pixel row is the line that parts it from the client area.
    layout.caption = RECT{side, side, width - side, frame.top - 1};
    if (!(w.style & WS_SYSMENU)) return layout;
    const RECT& bar = layout.caption;
    int barHeight = bar.bottom - bar.top;
    // The buttons are centred vertically: an 18-pixel caption puts them 2 pixels below its top.
    int buttonTop = bar.top + (barHeight - kButtonHeight) / 2;
    layout.closeButton = RECT{bar.right - 2 - kButtonWidth, buttonTop, bar.right - 2, buttonTop + kButtonHeight};
    // Minimise and maximise come as a pair: the one the style lacks is drawn disabled.
    if (w.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
        int right = layout.closeButton.left - 2;
        layout.maxButton = RECT{right - kButtonWidth, buttonTop, right, buttonTop + kButtonHeight};
        layout.minButton = RECT{right - 2 * kButtonWidth, buttonTop, right - kButtonWidth, buttonTop + kButtonHeight};
    }
    // Dialogs with a modal frame show no icon; their system menu is still there.
    int iconTop = bar.top + (barHeight - kIconSize) / 2;
    if (!(w.exStyle & WS_EX_DLGMODALFRAME))
        layout.icon = RECT{bar.left + 1, iconTop, bar.left + 1 + kIconSize, iconTop + kIconSize};
    return layout;
}

LRESULT hitTest(const Window& w, POINT screen) {
    // For a top-level window, rect is in screen coordinates. A child's point is instead taken from
    // its client origin, moved back by the insets.
    POINT p{screen.x - w.rect.left, screen.y - w.rect.top};
    if (w.isChild()) {
        POINT origin = clientOrigin(w);
        RECT insets = windowInsets(w);
        p = POINT{screen.x - origin.x + insets.left, screen.y - origin.y + insets.top};
    }
    int width = w.rect.right - w.rect.left;
    int height = w.rect.bottom - w.rect.top;
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return HTNOWHERE;
    NonClientLayout layout = nonClientLayout(w);
    RECT client{layout.insets.left, layout.insets.top, width - layout.insets.right, height - layout.insets.bottom};
    // The client area is tested first, then the buttons before the icon and the caption that
    // contain them, so the smaller parts win.
    if (inside(client, p)) return HTCLIENT;
    if (inside(layout.closeButton, p)) return HTCLOSE;
    if (inside(layout.minButton, p)) return HTMINBUTTON;
    if (inside(layout.maxButton, p)) return HTMAXBUTTON;
    if (inside(layout.icon, p)) return HTSYSMENU;
    if (inside(layout.caption, p)) return HTCAPTION;
    if (inside(layout.menuBar, p)) return HTMENU;
    return HTBORDER;
}

int menuBarItemAt(const Window& w, POINT screen) {
    // The point is taken relative to rect with no adjustment for children, which matches top-level
    // windows, the only ones with a menu bar.
    POINT p{screen.x - w.rect.left, screen.y - w.rect.top};
    NonClientLayout layout = nonClientLayout(w);
    for (std::size_t i = 0; i < layout.menuItems.size(); ++i)
        if (inside(layout.menuItems[i], p)) return static_cast<int>(i);
    return -1;
}

bool buttonEnabled(const Window& w, LRESULT hit) {
    switch (hit) {
    // Close is gated by the class style; a hit code other than these three buttons is never
    // enabled.
    case HTCLOSE: return !(w.windowClass->style & CS_NOCLOSE);
    case HTMINBUTTON: return (w.style & WS_MINIMIZEBOX) != 0;
    case HTMAXBUTTON: return (w.style & WS_MAXIMIZEBOX) != 0;
    }
    return false;
}

WPARAM buttonCommand(const Window& w, LRESULT hit) {
    switch (hit) {
    case HTCLOSE: return SC_CLOSE;
    // A button on a window already in that state asks for a restore instead.
    case HTMINBUTTON: return (w.style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE;
    case HTMAXBUTTON: return (w.style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
    }
    return 0;
}

}  // namespace platform::user
