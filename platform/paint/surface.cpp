/*
 * Keeps one framebuffer for each top-level window, made on first use, kept behind the window's
 * surface pointer and resized to the window's rect on every access. Child windows have no buffer
 * of their own and draw into their top-level window's buffer. targetOf turns a window, or its
 * client area, into that buffer plus an origin in buffer coordinates and a clip cut down by each
 * ancestor's client area and by the buffer's bounds. publishPicture copies the buffer into the
 * PC's picture file and, only when that write succeeds, tells viewers through link::painted.
 */
#include "paint/surface.h"

#include "gdi/device_context.h"
#include "kernel/pc.h"
#include "paint/picture_file.h"
#include "user/dispatch.h"
#include "user/link.h"
#include "win/gdi.h"

#include <memory>

namespace platform::paint {
namespace {

struct Surface {
    gdi::FramebufferPtr pixels;
    std::unique_ptr<PictureFile> shared;  // null when the process has no PC
};

// Every call matches the buffer to the window's current size, and a grown buffer is filled with
// the 3D face colour. The picture file is chosen once, when the surface is made, from the run
// folder and the handle's value; a window surfaced while no PC is current never gets one.
Surface& surfaceOf(user::Window& top) {
    auto surface = std::static_pointer_cast<Surface>(top.surface);
    if (!surface) {
        surface = std::make_shared<Surface>();
        if (Pc::hasCurrent())
            surface->shared = std::make_unique<PictureFile>(
                pictureFile(Pc::current().runFolder(), reinterpret_cast<std::uintptr_t>(top.handle)));
        top.surface = surface;
    }
    // An inverted rect, with right below left, gives a zero width rather than a negative one.
    int width = std::max(0, static_cast<int>(top.rect.right - top.rect.left));
    int height = std::max(0, static_cast<int>(top.rect.bottom - top.rect.top));
    COLORREF face = GetSysColor(COLOR_3DFACE);
    if (!surface->pixels) surface->pixels = gdi::makeFramebuffer(width, height, face);
    else if (surface->pixels->width() != width || surface->pixels->height() != height)
        surface->pixels->resize(width, height, face);
    return *surface;
}

RECT offset(RECT r, POINT by) { return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

RECT clientRectOnScreen(const user::Window& w) {
    RECT insets = user::windowInsets(w);
    RECT screen = screenRectOf(w);
    return RECT{screen.left + insets.left, screen.top + insets.top, screen.right - insets.right,
                screen.bottom - insets.bottom};
}

}  // namespace

RECT screenRectOf(const user::Window& w) {
    if (!w.isChild()) return w.rect;
    // A child's rect is relative to its parent's client origin; a parent not found locally leaves
    // the rect unconverted.
    if (user::Window* parent = user::localWindow(w.parent)) return offset(w.rect, user::clientOrigin(*parent));
    return w.rect;
}

gdi::FramebufferPtr framebufferOf(user::Window& top) { return surfaceOf(top).pixels; }

std::optional<Target> targetOf(HWND handle, bool client) {
    user::Window* w = user::localWindow(handle);
    if (!w) return std::nullopt;
    user::Window* top = user::localWindow(user::topLevelOf(handle));
    if (!top) return std::nullopt;
    gdi::FramebufferPtr pixels = framebufferOf(*top);
    // Screen coordinates to framebuffer coordinates.
    POINT toDevice{-top->rect.left, -top->rect.top};
    RECT area = client ? clientRectOnScreen(*w) : screenRectOf(*w);
    RECT clip = area;
    // Each ancestor clips to its own client area. For example, a child at 6,6 of size 20 in a 12
    // by 12 parent with a 1-pixel border gives an area of 7..27 and a clip of 7..11.
    for (user::Window* up = w; up->isChild();) {
        up = user::localWindow(up->parent);
        if (!up) break;
        clip = gdi::intersect(clip, clientRectOnScreen(*up));
    }
    clip = gdi::intersect(offset(clip, toDevice), gdi::boundsOf(*pixels));
    // Every empty intersection becomes the same zero rect.
    if (gdi::isEmpty(clip)) clip = RECT{0, 0, 0, 0};
    // The origin is the area's corner and may lie outside the clip, since drawing is placed from
    // the corner and only then clipped.
    return Target{pixels, POINT{area.left + toDevice.x, area.top + toDevice.y}, clip};
}

void publishPicture(HWND handle) {
    user::Window* top = user::localWindow(user::topLevelOf(handle));
    // A handle whose top-level window is not local publishes nothing.
    if (!top) return;
    Surface& surface = surfaceOf(*top);
    // Viewers of the screen wait for this notice instead of reading pictures over and over.
    if (surface.shared && surface.shared->write(*surface.pixels)) user::link::painted(top->handle);
}

}  // namespace platform::paint
