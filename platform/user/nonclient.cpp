#include "user/nonclient.h"

namespace platform::user {
namespace {

constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 14;
constexpr int kIconSize = 16;

bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

NonClientLayout nonClientLayout(const Window& w) {
    NonClientLayout layout;
    layout.insets = frameInsets(w.style, w.exStyle);
    if ((w.style & WS_CAPTION) != WS_CAPTION) return layout;
    int side = layout.insets.left;
    int width = w.rect.right - w.rect.left;
    // The caption's last pixel row is the line that parts it from the client area.
    layout.caption = RECT{side, side, width - side, layout.insets.top - 1};
    if (!(w.style & WS_SYSMENU)) return layout;
    const RECT& bar = layout.caption;
    int barHeight = bar.bottom - bar.top;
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
    POINT p{screen.x - w.rect.left, screen.y - w.rect.top};
    if (w.isChild()) {
        POINT origin = clientOrigin(w);
        RECT insets = frameInsets(w.style, w.exStyle);
        p = POINT{screen.x - origin.x + insets.left, screen.y - origin.y + insets.top};
    }
    int width = w.rect.right - w.rect.left;
    int height = w.rect.bottom - w.rect.top;
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return HTNOWHERE;
    NonClientLayout layout = nonClientLayout(w);
    RECT client{layout.insets.left, layout.insets.top, width - layout.insets.right, height - layout.insets.bottom};
    if (inside(client, p)) return HTCLIENT;
    if (inside(layout.closeButton, p)) return HTCLOSE;
    if (inside(layout.minButton, p)) return HTMINBUTTON;
    if (inside(layout.maxButton, p)) return HTMAXBUTTON;
    if (inside(layout.icon, p)) return HTSYSMENU;
    if (inside(layout.caption, p)) return HTCAPTION;
    return HTBORDER;
}

bool buttonEnabled(const Window& w, LRESULT hit) {
    switch (hit) {
    case HTCLOSE: return !(w.windowClass->style & CS_NOCLOSE);
    case HTMINBUTTON: return (w.style & WS_MINIMIZEBOX) != 0;
    case HTMAXBUTTON: return (w.style & WS_MAXIMIZEBOX) != 0;
    }
    return false;
}

WPARAM buttonCommand(const Window& w, LRESULT hit) {
    switch (hit) {
    case HTCLOSE: return SC_CLOSE;
    case HTMINBUTTON: return (w.style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE;
    case HTMAXBUTTON: return (w.style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
    }
    return 0;
}

}  // namespace platform::user
