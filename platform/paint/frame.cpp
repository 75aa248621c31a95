/*
 * Draws the non-client part of a window into its whole-window picture: border rings chosen by
 * style, the caption bar with icon, title and buttons, a separator line under the caption, and the
 * menu bar. drawNonClient opens its own device context on the window's target and works inward:
 * after each edgeRing call the shared rectangle has shrunk to the area inside that ring. Where the
 * caption, icon, buttons and menu bar go comes from the user layer's layout.
 */
#include "paint/frame.h"

#include "gdi/device_context.h"
#include "paint/menu_paint.h"
#include "paint/surface.h"
#include "user/nonclient.h"
#include "win/gdi.h"
#include "win/resource.h"

#include <algorithm>

namespace platform::paint {
namespace {

enum class Glyph { close, minimise, maximise };

void fill(HDC dc, int left, int top, int width, int height, int color) {
    RECT r{left, top, left + width, top + height};
    FillRect(dc, &r, GetSysColorBrush(color));
}

void drawGlyph(HDC dc, Glyph glyph, int left, int top, int color) {
    switch (glyph) {
    case Glyph::close:
        // Two strokes, two pixels wide, crossing in an X of 8 by 7.
        for (int i = 0; i < 7; ++i) {
            fill(dc, left + 4 + i, top + 3 + i, 2, 1, color);
            fill(dc, left + 10 - i, top + 3 + i, 2, 1, color);
        }
        break;
    case Glyph::minimise:
        fill(dc, left + 4, top + 9, 6, 2, color);
        break;
    case Glyph::maximise: {
        RECT box{left + 3, top + 2, left + 12, top + 11};
        FrameRect(dc, &box, GetSysColorBrush(color));
        // The frame gives a one-pixel box of 9 by 9, and this extra row just under its top makes
        // the top edge two pixels thick.
        fill(dc, left + 3, top + 3, 9, 1, color);
        break;
    }
    }
}

// Raised buttons ring light over dark and pressed ones the reverse, and a pressed glyph moves one
// pixel right and down. Glyphs are placed from the outer corner saved before edgeRing shrinks r. A
// disabled glyph is drawn twice, a highlight copy one pixel lower right under a grey one, for an
// etched look.
void captionButton(HDC dc, RECT r, Glyph glyph, bool enabled, bool pressed) {
    int left = r.left, top = r.top;
    if (pressed) {
        edgeRing(dc, r, COLOR_3DDKSHADOW, COLOR_3DHILIGHT);
        edgeRing(dc, r, COLOR_3DSHADOW, COLOR_3DLIGHT);
    } else {
        edgeRing(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        edgeRing(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    }
    FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
    int shift = pressed ? 1 : 0;
    if (enabled) {
        drawGlyph(dc, glyph, left + shift, top + shift, COLOR_BTNTEXT);
    } else {
        drawGlyph(dc, glyph, left + 1, top + 1, COLOR_3DHILIGHT);
        drawGlyph(dc, glyph, left, top, COLOR_GRAYTEXT);
    }
}

HICON captionIcon(const user::Window& w) {
    return w.windowClass->icon ? w.windowClass->icon : LoadIconA(nullptr, IDI_APPLICATION);
}

void caption(HDC dc, const user::Window& w, const user::NonClientLayout& layout) {
    // The caption shows as active only when the window marks its frame active and it is also the
    // active window.
    bool active = w.frameActive && GetActiveWindow() == w.handle;
    const RECT& bar = layout.caption;
    FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT text{bar.left + 3, bar.top, bar.right - 3, bar.bottom};
    if (!gdi::isEmpty(layout.icon)) {
        DrawIconEx(dc, layout.icon.left, layout.icon.top, captionIcon(w), layout.icon.right - layout.icon.left,
                   layout.icon.bottom - layout.icon.top, 0, nullptr, DI_NORMAL);
        text.left = layout.icon.right + 2;
    }
    // The title stops two pixels short of whichever of the minimise and close buttons are present.
    for (const RECT* button : {&layout.minButton, &layout.closeButton})
        if (!gdi::isEmpty(*button)) text.right = std::min(text.right, static_cast<LONG>(button->left - 2));
    // The bold caption font is made for each paint and deleted only after the old object is
    // selected back.
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawTextA(dc, w.title.c_str(), static_cast<int>(w.title.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
    const std::pair<const RECT*, LRESULT> buttons[] = {
        {&layout.minButton, HTMINBUTTON}, {&layout.maxButton, HTMAXBUTTON}, {&layout.closeButton, HTCLOSE}};
    for (const auto& [place, hit] : buttons) {
        if (gdi::isEmpty(*place)) continue;
        Glyph glyph = hit == HTCLOSE ? Glyph::close : hit == HTMINBUTTON ? Glyph::minimise : Glyph::maximise;
        captionButton(dc, *place, glyph, user::buttonEnabled(w, hit), w.pressedButton == hit);
    }
}

}  // namespace

void drawNonClient(HWND handle) {
    user::Window* w = user::localWindow(handle);
    if (!w) return;
    RECT insets = user::windowInsets(*w);
    // Zero left and top insets mean there is no frame, so the call ends before a device context is
    // opened.
    if (insets.left == 0 && insets.top == 0) return;
    std::optional<Target> target = targetOf(handle, false);
    if (!target) return;
    HDC dc = gdi::createDc(target->pixels, target->origin, target->clip);
    RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    // Each edgeRing takes one pixel off every side of r: a sizing frame uses four rings, a dialog
    // frame three, and a plain border one. r ends as the inside of the frame, and the caption
    // separator spans that width.
    if (w->style & WS_THICKFRAME) {
        edgeRing(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        edgeRing(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW);
        edgeRing(dc, r, COLOR_3DFACE, COLOR_3DFACE);
        edgeRing(dc, r, COLOR_3DFACE, COLOR_3DFACE);
    } else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
        edgeRing(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        edgeRing(dc, r, COLOR_3DHILIGHT, COLOR_3DSHADOW);
        edgeRing(dc, r, COLOR_3DFACE, COLOR_3DFACE);
    } else if (w->style & WS_BORDER) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    user::NonClientLayout layout = user::nonClientLayout(*w);
    if (!gdi::isEmpty(layout.caption)) {
        caption(dc, *w, layout);
        RECT line{r.left, layout.caption.bottom, r.right, layout.caption.bottom + 1};
        FillRect(dc, &line, GetSysColorBrush(COLOR_3DFACE));
    }
    if (!gdi::isEmpty(layout.menuBar)) drawMenuBar(dc, *w, layout);
    gdi::releaseDc(dc);
}

// Paints a one-pixel ring and shrinks r by one on each side. The dark bottom and right sides run
// full length, so for r {0,0,10,10} the corners (9,0) and (0,9) come out dark and r becomes
// {1,1,9,9}.
void edgeRing(HDC dc, RECT& r, int light, int dark) {
    RECT top{r.left, r.top, r.right - 1, r.top + 1};
    RECT left{r.left, r.top, r.left + 1, r.bottom - 1};
    RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
    RECT right{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, GetSysColorBrush(light));
    FillRect(dc, &left, GetSysColorBrush(light));
    FillRect(dc, &bottom, GetSysColorBrush(dark));
    FillRect(dc, &right, GetSysColorBrush(dark));
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}


}  // namespace platform::paint
