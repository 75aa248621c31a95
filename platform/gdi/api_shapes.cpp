// Rectangles, lines, pixels and icons.
#include <algorithm>
#include <utility>

#include "gdi/device_context.h"
#include "gdi/stock.h"
#include "win/gdi.h"

using namespace platform::gdi;

// Fails with 0 for an unknown DC, a null rectangle or a brush that brushColor gives no colour for.
int WINAPI FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    auto dc = findDc(handle);
    COLORREF color;
    if (!dc || !rect || !brushColor(brush, color)) return 0;
    dc->fill(*rect, color);
    return 1;
}

int WINAPI FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    auto dc = findDc(handle);
    COLORREF color;
    if (!dc || !rect || !brushColor(brush, color)) return 0;
    const RECT& r = *rect;
    // An empty or inverted rectangle draws nothing but still succeeds.
    if (r.right <= r.left || r.bottom <= r.top) return 1;
    // Four one-pixel strips along the inside edges: for {0, 0, 3, 2} these are rows y 0 and 1 and
    // columns x 0 and 2.
    dc->fill(RECT{r.left, r.top, r.right, r.top + 1}, color);
    dc->fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
    dc->fill(RECT{r.left, r.top, r.left + 1, r.bottom}, color);
    dc->fill(RECT{r.right - 1, r.top, r.right, r.bottom}, color);
    return 1;
}

BOOL WINAPI Rectangle(HDC handle, int left, int top, int right, int bottom) {
    auto dc = findDc(handle);
    if (!dc) return FALSE;
    // Corners are put in order first, so a rectangle given right to left draws as the same
    // rectangle.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    // The outline lies inside the rectangle; a null pen leaves the whole of it to the brush.
    bool outline = dc->pen && dc->pen->style != PS_NULL;
    // A width-0 pen still draws one pixel; a pen of width 2 on {0, 0, 10, 10} leaves the brush {2,
    // 2, 8, 8}.
    int width = outline ? std::max(1, dc->pen->width) : 0;
    if (dc->brush && !dc->brush->hollow)
        dc->fill(RECT{left + width, top + width, right - width, bottom - width}, dc->brush->color);
    if (outline) {
        COLORREF color = dc->pen->color;
        dc->fill(RECT{left, top, right, top + width}, color);
        dc->fill(RECT{left, bottom - width, right, bottom}, color);
        dc->fill(RECT{left, top, left + width, bottom}, color);
        dc->fill(RECT{right - width, top, right, bottom}, color);
    }
    return TRUE;
}

BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
    auto dc = findDc(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->position;
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC handle, int x, int y) {
    auto dc = findDc(handle);
    if (!dc) return FALSE;
    // With no pen the position still moves, so a later LineTo starts from here.
    if (dc->pen) dc->line(dc->position.x, dc->position.y, x, y, *dc->pen);
    dc->position = POINT{x, y};
    return TRUE;
}

COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF color) {
    auto dc = findDc(handle);
    if (!dc) return CLR_INVALID;
    POINT p = dc->toDevice(x, y);
    RECT clip = dc->clip();
    // The clip is half-open, so a point on its right or bottom edge is outside and yields
    // CLR_INVALID.
    if (p.x < clip.left || p.x >= clip.right || p.y < clip.top || p.y >= clip.bottom) return CLR_INVALID;
    // The top byte of the colour is dropped before storing, and the return is the stored value.
    dc->target()->setPixel(p.x, p.y, color & 0x00FFFFFF);
    return color & 0x00FFFFFF;
}

COLORREF WINAPI GetPixel(HDC handle, int x, int y) {
    auto dc = findDc(handle);
    if (!dc) return CLR_INVALID;
    POINT p = dc->toDevice(x, y);
    RECT clip = dc->clip();
    if (p.x < clip.left || p.x >= clip.right || p.y < clip.top || p.y >= clip.bottom) return CLR_INVALID;
    return dc->target()->pixel(p.x, p.y);
}

BOOL WINAPI DrawIcon(HDC handle, int x, int y, HICON iconHandle) {
    return DrawIconEx(handle, x, y, iconHandle, 0, 0, 0, nullptr, DI_NORMAL);
}

BOOL WINAPI DrawIconEx(HDC handle, int x, int y, HICON iconHandle, int width, int height, UINT, HBRUSH, UINT flags) {
    auto dc = findDc(handle);
    auto icon = findIcon(iconHandle);
    // Both DI_NORMAL bits must be set; a width or height of 0 below means the image's own size.
    if (!dc || !icon || (flags & DI_NORMAL) != DI_NORMAL || width < 0 || height < 0) return FALSE;
    const Framebuffer& pixels = *icon->pixels;
    if (width == 0) width = pixels.width();
    if (height == 0) height = pixels.height();
    // Nearest pixel of the image for each pixel drawn, as a stretch without smoothing does.
    for (int row = 0; row < height; ++row) {
        // Row and column are scaled by integer division: a 32-pixel image drawn 16 wide reads
        // column 2c for column c, and drawn 64 wide it reads c / 2.
        int from = row * pixels.height() / height;
        for (int column = 0; column < width; ++column) {
            int fromColumn = column * pixels.width() / width;
            // Pixels the mask marks transparent are skipped, leaving what the DC already holds.
            if (!icon->transparent[static_cast<std::size_t>(from) * pixels.width() + fromColumn])
                dc->plot(x + column, y + row, pixels.pixel(fromColumn, from));
        }
    }
    return TRUE;
}
