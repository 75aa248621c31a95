// Showing, placing, ordering and activating windows; the screen's metrics.
#include "kernel/pc.h"
#include "user/dispatch.h"
#include "user/link.h"
#include "user/tables.h"
#include "win/kernel.h"

#include <algorithm>

namespace platform::user {
namespace {

// A minimised window is a button on the taskbar: its client area is empty.
int clientWidth(const Window& w) {
    // The client width is the window rectangle's width less the left and right insets, floored at
    // zero; the 200-wide captioned window of the caption tests gives 200 − 3 − 3 = 194. A
    // minimised window answers 0 whatever its rectangle still holds, and that is what WM_SIZE and
    // GetClientRect report for it.
    if (w.style & WS_MINIMIZE) return 0;
    RECT i = windowInsets(w);
    return std::max(0, static_cast<int>(w.rect.right - w.rect.left - i.left - i.right));
}
// Same rule vertically: the caption tests' 100-high window gives 76, so its top and bottom insets
// add up to 24 there.
int clientHeight(const Window& w) {
    if (w.style & WS_MINIMIZE) return 0;
    RECT i = windowInsets(w);
    return std::max(0, static_cast<int>(w.rect.bottom - w.rect.top - i.top - i.bottom));
}

// Changes to style, rectangle or visibility in this file end here: the window is published over
// the link first, then the process's changed hook, when one is set, sees it.
void changed(Window& w) {
    link::publish(w);
    if (windowEvents().changed) windowEvents().changed(w);
}

// WM_SIZE carries the client width in the low word and the height in the high word, so a minimised
// window reports 0 by 0; nothing is sent once the handle no longer names a window of this process.
void sendSize(HWND h, WPARAM kind) {
    if (Window* w = localWindow(h)) callWindow(h, WM_SIZE, kind, MAKELPARAM(clientWidth(*w), clientHeight(*w)));
}

// Makes the window visible (WM_SHOWWINDOW first); false when it was already.
bool reveal(HWND h) {
    Window* w = localWindow(h);
    if (!w || w->visible()) return false;
    // WM_SHOWWINDOW goes out while WS_VISIBLE is still clear, so the procedure sees the window as
    // it was; it may destroy the window, hence the second lookup before the pointer is used again.
    callWindow(h, WM_SHOWWINDOW, TRUE, 0);
    if ((w = localWindow(h)) == nullptr) return false;
    w->style |= WS_VISIBLE;
    // invalidate marks the window for painting and wakes its thread's queue.
    invalidate(h);
    changed(*w);
    return true;
}

// Hides a visible window like reveal in reverse, but without invalidating it; if it was the active
// window, activation is dropped under queueLock and no WM_ACTIVATE is sent to anyone.
void conceal(HWND h) {
    Window* w = localWindow(h);
    if (!w || !w->visible()) return;
    callWindow(h, WM_SHOWWINDOW, FALSE, 0);
    if ((w = localWindow(h)) == nullptr) return;
    w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    changed(*w);
    if (GetActiveWindow() == h) {
        std::lock_guard guard(queueLock());
        tables().active = nullptr;
    }
}

// The front of a parent's children list is the top of their order (HWND_BOTTOM appends in
// SetWindowPos), so a child moves to the front; a top-level window is raised across programs
// through the link instead.
void raiseInOrder(Window& w) {
    if (w.isChild()) {
        if (Window* parent = localWindow(w.parent)) {
            std::erase(parent->children, w.handle);
            parent->children.insert(parent->children.begin(), w.handle);
        }
    } else {
        link::raise(w.handle);
    }
}

// Clears both WS_MINIMIZE and WS_MAXIMIZE and puts back the rectangle saved in restoreRect; a
// window in neither state is left as it is.
void leaveMinMax(Window& w) {
    if (w.style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        w.style &= ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
        w.rect = w.restoreRect;
    }
}

}  // namespace

// WS_CAPTION is two bits, and only a window with both has a caption to repaint.
void redrawCaption(HWND h) {
    Window* w = localWindow(h);
    if (w && (w->style & WS_CAPTION) == WS_CAPTION) invalidate(h);
}

// Makes h the active window of this process, or no window when h is null. The swap is done under
// queueLock, which is let go before any window procedure runs; activating the window already
// active sends nothing.
void activate(HWND h) {
    HWND old;
    {
        std::lock_guard guard(queueLock());
        old = tables().active;
        if (old == h) return;
        tables().active = h;
    }
    // The previous window may have been destroyed since it became active; if not, it gets
    // WA_INACTIVE with the new window's handle.
    if (old && localWindow(old)) {
        redrawCaption(old);
        callWindow(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(h));
    }
    if (!h) return;
    Window* w = localWindow(h);
    if (!w) return;
    // Its program brings it in front of the others' windows.
    w->frameActive = true;
    redrawCaption(h);
    raiseInOrder(*w);
    bool minimized = (w->style & WS_MINIMIZE) != 0;
    // The high word of wParam is 1 when the window is minimised, and lParam names the window that
    // lost activation, null when there was none.
    callWindow(h, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, minimized ? 1 : 0), reinterpret_cast<LPARAM>(old));
}

}  // namespace platform::user

using namespace platform::user;

BOOL WINAPI ShowWindow(HWND h, int command) {
    Window* w = localWindow(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The result is whether the window was visible before, not whether the command worked; an
    // unknown command returns FALSE with ERROR_INVALID_PARAMETER.
    BOOL wasVisible = w->visible();
    bool topLevel = !w->isChild();
    switch (command) {
    case SW_HIDE:
        conceal(h);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (!(w->style & WS_MINIMIZE)) {
            // The normal rectangle is saved only from the normal state, so minimising a maximised
            // window keeps the rectangle it restores to; the rectangle itself stays, and only the
            // style empties the client area.
            if (!(w->style & WS_MAXIMIZE)) w->restoreRect = w->rect;
            w->style = (w->style & ~static_cast<DWORD>(WS_MAXIMIZE)) | WS_MINIMIZE;
            reveal(h);
            sendSize(h, SIZE_MINIMIZED);
            // The WM_SIZE handler may destroy the window, so it is looked up again.
            if ((w = localWindow(h))) changed(*w);
        } else {
            reveal(h);
        }
        if (command == SW_SHOWMINIMIZED && topLevel) activate(h);
        // SW_MINIMIZE and SW_SHOWMINNOACTIVE take activation away from the window if it held it,
        // silently as in conceal.
        if (command != SW_SHOWMINIMIZED && GetActiveWindow() == h) {
            std::lock_guard guard(queueLock());
            tables().active = nullptr;
        }
        break;
    case SW_MAXIMIZE: {
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->restoreRect = w->rect;
        w->style = (w->style & ~static_cast<DWORD>(WS_MINIMIZE)) | WS_MAXIMIZE;
        RECT i = windowInsets(*w);
        // A maximised window covers the screen with its frame past the left, right and bottom
        // edges; the top moves up by the left inset only, so the caption stays on screen. With
        // insets of 3 there on a 640 by 480 screen the rectangle is {-3, -3, 643, 483}.
        w->rect = RECT{-i.left, -i.left, GetSystemMetrics(SM_CXSCREEN) + i.right, GetSystemMetrics(SM_CYSCREEN) + i.bottom};
        reveal(h);
        sendSize(h, SIZE_MAXIMIZED);
        if ((w = localWindow(h))) changed(*w);
        if (topLevel) activate(h);
        break;
    }
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        // Only a minimised or maximised window changes size here; a normal window that was hidden
        // is shown without WM_SIZE, as the caption tests' last step checks.
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            leaveMinMax(*w);
            reveal(h);
            // reveal invalidates only a window it made visible, and one that stayed visible still
            // has to repaint at its restored size.
            invalidate(h);
            sendSize(h, SIZE_RESTORED);
            if ((w = localWindow(h))) changed(*w);
        } else {
            reveal(h);
        }
        if (topLevel) activate(h);
        break;
    case SW_SHOW:
        reveal(h);
        if (topLevel) activate(h);
        break;
    case SW_SHOWNOACTIVATE:
        // Like SW_RESTORE but with no activation, and WM_SIZE goes out before the window is shown.
        if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            leaveMinMax(*w);
            sendSize(h, SIZE_RESTORED);
        }
        reveal(h);
        break;
    case SW_SHOWNA:
        reveal(h);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return wasVisible;
}

BOOL WINAPI UpdateWindow(HWND h) {
    Window* w = localWindow(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // WM_PAINT goes straight to the procedure rather than through the queue, and only for a
    // marked, visible window; the children are walked from a copy because a procedure may change
    // the list.
    if (w->needsPaint && IsWindowVisible(h)) callWindow(h, WM_PAINT, 0, 0);
    if ((w = localWindow(h))) {
        std::vector<HWND> children = w->children;
        for (HWND child : children) UpdateWindow(child);
    }
    return TRUE;
}

// The rectangle and erase flag are ignored: the whole window is marked. For a null handle every
// window of the process is marked; handles are copied under queueLock and marked after it is let
// go, because invalidate takes that same non-recursive lock.
BOOL WINAPI InvalidateRect(HWND h, const RECT*, BOOL) {
    if (!h) {
        std::vector<HWND> all;
        {
            std::lock_guard guard(queueLock());
            for (const auto& [handle, w] : tables().windows) all.push_back(handle);
        }
        for (HWND each : all) invalidate(each);
        return TRUE;
    }
    if (!localWindow(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    invalidate(h);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND h, const RECT*) {
    if (!localWindow(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    validate(h);
    return TRUE;
}

BOOL WINAPI SetWindowPos(HWND h, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* w = localWindow(h);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    RECT old = w->rect;
    RECT next = old;
    // A move shifts right and bottom by the same offset so the size stays: {10, 20, 210, 120}
    // moved to (50, 0) becomes {50, 0, 250, 100}. A negative width or height is clamped to 0.
    if (!(flags & SWP_NOMOVE)) {
        next.right += x - next.left;
        next.bottom += y - next.top;
        next.left = x;
        next.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        next.right = next.left + std::max(0, width);
        next.bottom = next.top + std::max(0, height);
    }
    w->rect = next;
    // restoreRect follows the rectangle only in the normal state, so placing a minimised or
    // maximised window does not change where it restores to.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->restoreRect = next;
    if (!(flags & SWP_NOZORDER)) {
        // HWND_TOPMOST and HWND_NOTOPMOST set or clear the flag and then raise the window too;
        // HWND_BOTTOM sends a child to the end of its parent's list and leaves a top-level window
        // in place; any other value, null included, raises.
        if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
        if (insertAfter == HWND_BOTTOM && w->isChild()) {
            if (Window* parent = localWindow(w->parent)) {
                std::erase(parent->children, h);
                parent->children.push_back(h);
            }
        } else if (insertAfter != HWND_BOTTOM) {
            raiseInOrder(*w);
        }
    }
    // With both flags the window is shown and then hidden; either step may destroy it through
    // WM_SHOWWINDOW, and the call still reports success then.
    if (flags & SWP_SHOWWINDOW) reveal(h);
    if (flags & SWP_HIDEWINDOW) conceal(h);
    if (!(w = localWindow(h))) return TRUE;
    bool sized = (old.right - old.left) != (next.right - next.left) || (old.bottom - old.top) != (next.bottom - next.top);
    bool moved = old.left != next.left || old.top != next.top;
    // A size change is reported as SIZE_RESTORED whatever the window's state; WM_MOVE gives the
    // client origin, the new left and top plus the left and top insets.
    if (sized) sendSize(h, SIZE_RESTORED);
    if (moved && (w = localWindow(h))) {
        RECT i = windowInsets(*w);
        callWindow(h, WM_MOVE, 0, MAKELPARAM(next.left + i.left, next.top + i.top));
    }
    if (!(w = localWindow(h))) return TRUE;
    // Painting is requested only when the geometry changed and SWP_NOREDRAW is absent, yet the
    // window is published every time, and a top-level window is activated unless SWP_NOACTIVATE is
    // given.
    if ((sized || moved) && !(flags & SWP_NOREDRAW)) invalidate(h);
    changed(*w);
    if (!(flags & SWP_NOACTIVATE) && !w->isChild()) activate(h);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
    // Never reorders or activates; repaint FALSE skips the invalidation.
    return SetWindowPos(h, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI GetWindowRect(HWND h, LPRECT rect) {
    if (!rect) return FALSE;
    if (Window* w = localWindow(h)) {
        *rect = w->rect;
        // A child's rectangle is stored relative to its parent's client area and is offset by the
        // parent's clientOrigin before it is returned.
        if (w->isChild()) {
            if (Window* parent = localWindow(w->parent)) {
                POINT o = clientOrigin(*parent);
                *rect = RECT{rect->left + o.x, rect->top + o.y, rect->right + o.x, rect->bottom + o.y};
            }
        }
        return TRUE;
    }
    // A handle not in this process is looked up as another program's window record through the
    // link.
    std::optional<platform::desktop::WindowRecord> rec = link::query(h);
    if (!rec) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{rec->left, rec->top, rec->right, rec->bottom};
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND h, LPRECT rect) {
    if (!rect) return FALSE;
    if (Window* w = localWindow(h)) {
        *rect = RECT{0, 0, clientWidth(*w), clientHeight(*w)};
        return TRUE;
    }
    std::optional<platform::desktop::WindowRecord> rec = link::query(h);
    if (!rec) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // For another program's window the insets are worked out again from its style and extended
    // style, plus SM_CYMENU (18) when it has a menu bar; a minimised one reports an empty client
    // area.
    RECT i = frameInsets(rec->style, rec->exStyle);
    if (rec->menuBar) i.top += GetSystemMetrics(SM_CYMENU);
    if (rec->style & WS_MINIMIZE) {
        *rect = RECT{0, 0, 0, 0};
        return TRUE;
    }
    *rect = RECT{0, 0, std::max(0, rec->right - rec->left - i.left - i.right),
                 std::max(0, rec->bottom - rec->top - i.top - i.bottom)};
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND h, LPPOINT point) {
    Window* w = localWindow(h);
    // Only windows of this process convert; a null point or foreign handle returns FALSE without
    // setting an error.
    if (!w || !point) return FALSE;
    POINT o = clientOrigin(*w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND h, LPPOINT point) {
    Window* w = localWindow(h);
    if (!w || !point) return FALSE;
    POINT o = clientOrigin(*w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

BOOL WINAPI BringWindowToTop(HWND h) {
    // HWND_TOP is not HWND_BOTTOM, so the window is raised, and with no SWP_NOACTIVATE a top-level
    // window is activated too.
    return SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

HWND WINAPI SetFocus(HWND h) {
    // A null handle is allowed and takes the focus away.
    if (h && !localWindow(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HWND old;
    {
        std::lock_guard guard(queueLock());
        old = tables().focus;
    }
    if (old == h) return old;
    if (h) {
        HWND top = topLevelOf(h);
        // Activation comes first; its WM_ACTIVATE handlers may move the focus themselves, so the
        // focus is read again under the lock before it is replaced.
        if (GetActiveWindow() != top) activate(top);
    }
    {
        std::lock_guard guard(queueLock());
        old = tables().focus;
        tables().focus = h;
    }
    // If activation already gave h the focus, no focus messages are sent; otherwise the old window
    // hears of the loss before the new one of the gain.
    if (old == h) return old;
    if (old && localWindow(old)) callWindow(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    if (h && localWindow(h)) callWindow(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND WINAPI GetFocus() {
    std::lock_guard guard(queueLock());
    return tables().focus;
}

HWND WINAPI SetActiveWindow(HWND h) {
    if (h && !localWindow(h)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HWND old = GetActiveWindow();
    // A child's handle activates its top-level window; the result is the window that was active
    // before.
    activate(h ? topLevelOf(h) : nullptr);
    return old;
}

HWND WINAPI GetActiveWindow() {
    std::lock_guard guard(queueLock());
    return tables().active;
}

BOOL WINAPI SetForegroundWindow(HWND h) {
    // A window of this process is activated and its top-level window raised through the link;
    // another program's window is only raised, and only if IsWindow knows it.
    if (localWindow(h)) {
        activate(topLevelOf(h));
        link::raise(topLevelOf(h));
        return TRUE;
    }
    if (!IsWindow(h)) return FALSE;
    link::raise(h);
    return TRUE;
}

HWND WINAPI GetForegroundWindow() {
    // The first visible record in the order link::topLevelWindows gives, which may belong to any
    // program.
    for (const platform::desktop::WindowRecord& rec : link::topLevelWindows())
        if (rec.visible) return toHwnd(rec.handle);
    return nullptr;
}

int WINAPI GetSystemMetrics(int index) {
    // The screen size comes from the current machine's settings, 640 by 480 when there is none;
    // SM_CYFULLSCREEN is that height less 18, 462 at 480, and an index not listed answers 0.
    int width = 640;
    int height = 480;
    if (platform::Pc::hasCurrent()) {
        width = platform::Pc::current().settings().screenWidth;
        height = platform::Pc::current().settings().screenHeight;
    }
    switch (index) {
    case SM_CXSCREEN: return width;
    case SM_CYSCREEN: return height;
    case SM_CXFULLSCREEN: return width;
    case SM_CYFULLSCREEN: return height - 18;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION: return 18;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    }
    return 0;
}
