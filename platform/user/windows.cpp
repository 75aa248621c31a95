// Creating, destroying and querying windows.
#include "user/classes.h"
#include "user/dispatch.h"
#include "user/link.h"
#include "user/menu_record.h"
#include "user/menus.h"
#include "user/tables.h"
#include "win/kernel.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform::user {

// Each side's thickness comes from the first style that matches: a thick frame gives 4, a dialog
// frame or modal-frame extended style gives 3, a plain border gives 1, and otherwise 0. The
// caption height is added to the top only. For example, a thick frame with a caption gives {4, 22,
// 4, 4} as left, top, right, bottom.
RECT frameInsets(DWORD style, DWORD exStyle) {
    int side = 0;
    if (style & WS_THICKFRAME) side = 4;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) side = 3;
    else if (style & WS_BORDER) side = 1;
    // WS_CAPTION is made of the border and dialog-frame bits, so both must be set. A window with
    // only WS_BORDER gets no caption height.
    int caption = (style & WS_CAPTION) == WS_CAPTION ? 18 : 0;
    return RECT{side, side + caption, side, side};
}

RECT windowInsets(const Window& w) {
    RECT insets = frameInsets(w.style, w.exStyle);
    // A menu bar pushes the client area down by one menu height, on top of the frame and caption.
    if (menuBarOf(w)) insets.top += GetSystemMetrics(SM_CYMENU);
    return insets;
}

// Returns the screen position of the client area's top-left corner: the window rect plus its
// insets. A child's rect is taken as relative to its parent's client area, so the recursion adds
// the parent's client origin. For example, a child with left 10 and a 1-pixel border, inside a
// parent whose client origin x is 30, gives x = 41.
POINT clientOrigin(const Window& w) {
    RECT insets = windowInsets(w);
    POINT p{w.rect.left + insets.left, w.rect.top + insets.top};
    if (w.isChild()) {
        // If the parent is not a window of this process, the child's origin is left relative to
        // it.
        if (Window* parent = localWindow(w.parent)) {
            POINT origin = clientOrigin(*parent);
            p.x += origin.x;
            p.y += origin.y;
        }
    }
    return p;
}

// Walks parent links while holding the queue lock, so it uses findLocked. It stops at the first
// window that is not a child, or at a parent missing from the table. An unknown handle gives
// nullptr.
HWND topLevelOf(HWND handle) {
    std::lock_guard guard(queueLock());
    Window* w = findLocked(handle);
    while (w && w->isChild()) {
        Window* parent = findLocked(w->parent);
        if (!parent) break;
        w = parent;
    }
    return w ? w->handle : nullptr;
}

namespace {

// The client size is the rect minus the insets, clamped at 0. For example, a 200x100 window with
// insets {4, 22, 4, 4} reports 192x74 in WM_SIZE.
void sendSizeAndMove(Window& w) {
    RECT insets = windowInsets(w);
    int width = std::max(0, static_cast<int>(w.rect.right - w.rect.left - insets.left - insets.right));
    int height = std::max(0, static_cast<int>(w.rect.bottom - w.rect.top - insets.top - insets.bottom));
    HWND h = w.handle;
    callWindow(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
    // The WM_SIZE handler may destroy or move the window, so the window is looked up again by its
    // handle and its rect read afresh. The insets still come from before WM_SIZE.
    if (Window* still = localWindow(h)) {
        POINT origin{still->rect.left + insets.left, still->rect.top + insets.top};
        callWindow(h, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
}

// Sends WM_DESTROY to the window and then to its children, top down.
void sendDestroy(HWND handle) {
    Window* w = localWindow(handle);
    if (!w) return;
    // The flag is set before WM_DESTROY goes out, so a DestroyWindow call made from a handler
    // returns TRUE at once instead of starting a second teardown.
    w->destroying = true;
    callWindow(handle, WM_DESTROY, 0, 0);
    // The WM_DESTROY handler may already have taken the window out of the tables.
    if ((w = localWindow(handle)) == nullptr) return;
    // The list is copied because the handlers reached by the recursion can change the parent's
    // children.
    std::vector<HWND> children = w->children;
    for (HWND child : children) sendDestroy(child);
}

// Takes the window and its children out of every table, bottom up.
void finishDestroy(HWND handle) {
    // Children are finished first, so WM_NCDESTROY reaches the deepest windows before their
    // parents.
    Window* w = localWindow(handle);
    if (!w) return;
    std::vector<HWND> children = w->children;
    for (HWND child : children) finishDestroy(child);
    callWindow(handle, WM_NCDESTROY, 0, 0);
    // The destroyed hook sees the window while it is still in the tables.
    if (windowEvents().destroyed) windowEvents().destroyed(*w);
    if ((w = localWindow(handle)) == nullptr) return;
    // A window's menus go with it.
    if (HMENU bar = menuBarOf(*w)) {
        forgetMenuRecord(handle);
        DestroyMenu(bar);
    }
    GetSystemMenu(handle, TRUE);
    // Holds the Window once it leaves the table, so it is freed only when this function returns,
    // after the lock is released and after link::forget.
    std::unique_ptr<Window> gone;
    {
        std::lock_guard guard(queueLock());
        Tables& t = tables();
        auto it = t.windows.find(handle);
        // Another path may already have removed the handle while the callbacks above ran.
        if (it == t.windows.end()) return;
        gone = std::move(it->second);
        t.windows.erase(it);
        if (Window* parent = findLocked(gone->parent)) std::erase(parent->children, handle);
        // Undoes the increment made in CreateWindowExA. DestroyWindow trusts this count to skip
        // its scan for owned windows.
        if (Window* owner = findLocked(gone->owner)) --owner->owns;
        if (t.focus == handle) t.focus = nullptr;
        if (t.active == handle) t.active = nullptr;
        --gone->windowClass->windows;
        // Messages still queued for the handle are dropped so that none is delivered after its
        // window is gone.
        dropQueuedFor(*gone->queue, handle);
    }
    link::forget(handle);
}

// A program has at most as many windows as the platform's quota of handles per process allows;
// one more is refused, so a runaway program cannot swamp the desktop with windows.
constexpr std::size_t kWindowsPerProgram = 10000;

// Counts every window in the process's table, not only those of the calling queue.
std::size_t windowCount() {
    std::lock_guard guard(queueLock());
    return tables().windows.size();
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

// The steps run in this order: look up the class, check the quota, build the Window, check the
// parent, fill in default geometry, register the handle, enter it in the tables, send WM_NCCREATE
// and WM_CREATE, send size and move, run the created hook, publish, and show the window last.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    std::shared_ptr<WindowClass> windowClass = findClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (windowCount() >= kWindowsPerProgram) {
        SetLastError(ERROR_NO_MORE_USER_HANDLES);
        return nullptr;
    }
    auto w = std::make_unique<Window>();
    w->windowClass = windowClass;
    // A title given as an atom name is stored as an empty string.
    w->title = windowName && !isAtomName(windowName) ? windowName : "";
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS;  // overlapped windows
    // WS_VISIBLE is held back so creation runs on a hidden window. The bit is acted on only at the
    // end, through ShowWindow, once creation has succeeded.
    w->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    w->exStyle = exStyle;
    w->instance = instance;
    w->proc = windowClass->proc;
    w->extra.resize(static_cast<std::size_t>(windowClass->windowExtra));
    w->queue = currentQueue();
    // A child needs a parent that belongs to this process; other programs' windows are refused as
    // parents.
    if (style & WS_CHILD) {
        if (!parent) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        if (!localWindow(parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        w->parent = parent;
        // For a child, the menu argument is stored as its id.
        w->menuOrId = menu;
    } else {
        // IsWindow also accepts other programs' windows, so a top-level window may be owned by
        // one.
        if (parent && !IsWindow(parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // A local parent is replaced by its top-level ancestor as owner. A foreign handle is kept
        // as given.
        w->owner = parent ? (localWindow(parent) ? topLevelOf(parent) : parent) : nullptr;
        // Without a menu of its own the window gets its class's menu.
        if (!menu && !windowClass->menuName.empty()) menu = LoadMenuA(instance, windowClass->menuName.c_str());
        w->menuOrId = menu;
    }
    bool overlapped = !(style & (WS_CHILD | WS_POPUP));
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // CW_USEDEFAULT in x sets both x and y: to 24 for overlapped windows, and to 0 otherwise. In
    // width it sets both sizes to three quarters of the screen for overlapped windows, so a
    // 1024x768 screen gives 768x576.
    if (x == CW_USEDEFAULT) x = y = overlapped ? 24 : 0;
    if (width == CW_USEDEFAULT) {
        width = overlapped ? screenWidth * 3 / 4 : 0;
        height = overlapped ? screenHeight * 3 / 4 : 0;
    }
    w->rect = RECT{x, y, x + width, y + height};
    w->restoreRect = w->rect;

    // If registration fails, w is freed when the function returns and nullptr is returned.
    HWND handle = link::registerWindow(*w);
    if (!handle) return nullptr;
    w->handle = handle;
    Window* made = w.get();
    {
        std::lock_guard guard(queueLock());
        ++windowClass->windows;
        // A new child goes to the front of its parent's list, so the destroy walks visit the
        // newest child first.
        if (Window* p = findLocked(made->parent)) p->children.insert(p->children.begin(), handle);
        if (Window* o = findLocked(made->owner)) ++o->owns;
        tables().windows[handle] = std::move(w);
    }
    // Carries the adjusted style, including WS_VISIBLE and any added caption bits, together with
    // the geometry after defaults.
    CREATESTRUCTA create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    // A zero from WM_NCCREATE or -1 from WM_CREATE aborts the creation. DestroyWindow then runs
    // the full teardown, including the owner and class counts.
    if (!callWindow(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        callWindow(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // A window procedure may destroy the window during any callback, so the window is looked up
    // again after each one.
    if (!(made = localWindow(handle))) return nullptr;
    sendSizeAndMove(*made);
    if (!(made = localWindow(handle))) return nullptr;
    if (windowEvents().created) windowEvents().created(*made);
    link::publish(*made);
    publishMenuRecord(handle);
    // Tests the style as passed in, since WS_VISIBLE was stripped from the stored style.
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    return handle;
}

// Windows of other programs give ERROR_ACCESS_DENIED. Only the thread of the window's own queue
// may destroy it.
BOOL WINAPI DestroyWindow(HWND handle) {
    Window* w = localWindow(handle);
    if (!w) {
        SetLastError(IsWindow(handle) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->queue != currentQueue()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A window already being destroyed counts as success, which ends re-entrant and repeated
    // calls.
    if (w->destroying) return TRUE;
    // Owned windows go first, as the platform destroys them with their owner. They are looked
    // for only when there are any, so that closing many windows does not cost for each the
    // windows there are.
    std::vector<HWND> owned;
    {
        std::lock_guard guard(queueLock());
        // The whole table is scanned only when the owns count is above zero.
        if (w->owns > 0)
            for (const auto& [h, other] : tables().windows)
                if (other->owner == handle && !other->destroying) owned.push_back(h);
    }
    // Recursive, so each owned window's own owned windows go before it.
    for (HWND h : owned) DestroyWindow(h);
    // Destroying an owned window may have destroyed this window as well.
    if ((w = localWindow(handle)) == nullptr) return TRUE;
    // Activation is captured before the teardown; afterwards it passes to the owner if that window
    // is still local.
    bool wasActive = GetActiveWindow() == handle;
    HWND owner = w->owner;
    // The hidden state is published first, so other programs see the window as invisible before
    // any destroy message goes out.
    if (w->visible()) {
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        link::publish(*w);
    }
    sendDestroy(handle);
    finishDestroy(handle);
    if (wasActive && owner && localWindow(owner)) activate(owner);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND handle) {
    if (!handle) return FALSE;
    if (localWindow(handle)) return TRUE;
    return link::query(handle).has_value();
}

// A local window is visible only if it and each ancestor are visible. A child whose parent is not
// local counts as hidden. For a foreign window, only its published flag is checked.
BOOL WINAPI IsWindowVisible(HWND handle) {
    if (Window* w = localWindow(handle)) {
        for (;;) {
            if (!w->visible()) return FALSE;
            if (!w->isChild()) return TRUE;
            w = localWindow(w->parent);
            if (!w) return FALSE;
        }
    }
    std::optional<platform::desktop::WindowRecord> rec = link::query(handle);
    return rec && rec->visible;
}

BOOL WINAPI IsIconic(HWND handle) {
    if (Window* w = localWindow(handle)) return (w->style & WS_MINIMIZE) != 0;
    std::optional<platform::desktop::WindowRecord> rec = link::query(handle);
    return rec && (rec->style & WS_MINIMIZE);
}

// Follows child links upward from handle and stops at the first window that is not a child. A
// foreign handle gives FALSE.
BOOL WINAPI IsChild(HWND parent, HWND handle) {
    Window* w = localWindow(handle);
    while (w && w->isChild()) {
        if (w->parent == parent) return TRUE;
        w = localWindow(w->parent);
    }
    return FALSE;
}

// A child gives its parent, a popup its owner, and any other window nullptr without an error.
HWND WINAPI GetParent(HWND handle) {
    if (Window* w = localWindow(handle)) {
        if (w->isChild()) return w->parent;
        return (w->style & WS_POPUP) ? w->owner : nullptr;
    }
    std::optional<platform::desktop::WindowRecord> rec = link::query(handle);
    if (!rec) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (rec->style & WS_CHILD) return toHwnd(rec->parent);
    return (rec->style & WS_POPUP) ? toHwnd(rec->owner) : nullptr;
}

BOOL WINAPI EnableWindow(HWND handle, BOOL enable) {
    Window* w = localWindow(handle);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    // Both sides are 0 or 1, so an unchanged state returns the previous state early without
    // sending WM_ENABLE or publishing.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else w->style |= WS_DISABLED;
    // Focus is taken away before WM_ENABLE is sent, so the handler sees the window already
    // unfocused.
    if (!enable && GetFocus() == handle) SetFocus(nullptr);
    link::publish(*w);
    callWindow(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND handle) {
    if (Window* w = localWindow(handle)) return (w->style & WS_DISABLED) == 0;
    std::optional<platform::desktop::WindowRecord> rec = link::query(handle);
    return rec && !(rec->style & WS_DISABLED);
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
    std::string name;
    // Atom names resolve through this process's class table to the class's real name, which is
    // then matched across programs. An unknown atom gives nullptr.
    if (isAtomName(className)) {
        // A class atom is this process's: look the name up.
        std::shared_ptr<WindowClass> c = findClass(className);
        if (!c) return nullptr;
        name = c->name;
        className = name.c_str();
    }
    return link::find(className, windowName);
}

DWORD WINAPI GetWindowThreadProcessId(HWND handle, LPDWORD processId) {
    if (Window* w = localWindow(handle)) {
        // A local window reports this process's id and its queue's thread id.
        if (processId) *processId = static_cast<DWORD>(::getpid());
        return w->queue->threadId;
    }
    std::optional<platform::desktop::WindowRecord> rec = link::query(handle);
    if (!rec) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId) *processId = static_cast<DWORD>(rec->pid);
    return static_cast<DWORD>(rec->pid);  // a program's one thread has the process's id
}

int WINAPI GetClassNameA(HWND handle, LPSTR buffer, int size) {
    std::string name;
    if (Window* w = localWindow(handle)) {
        name = w->windowClass->name;
    } else if (std::optional<platform::desktop::WindowRecord> rec = link::query(handle)) {
        name = rec->className;
    } else {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // With no buffer, this returns 0 without setting an error, even for a valid window.
    if (!buffer || size <= 0) return 0;
    // The name is cut to size - 1 characters, and the count returned excludes the terminator. For
    // example, "Button" with size 4 gives "But" and 3.
    std::size_t n = std::min(name.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

BOOL WINAPI SetWindowTextA(HWND handle, LPCSTR text) {
    if (!localWindow(handle)) {
        // Texts do not travel to other programs' windows.
        SetLastError(IsWindow(handle) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The text goes through WM_SETTEXT so the window procedure sees it. A null text becomes an
    // empty string.
    return SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND handle, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    if (localWindow(handle))
        return static_cast<int>(SendMessageA(handle, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
    std::optional<platform::desktop::WindowRecord> rec = link::query(handle);
    // The buffer is emptied before the lookup, so a failed lookup leaves an empty string.
    buffer[0] = 0;
    if (!rec) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::size_t n = std::min(rec->title.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, rec->title.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

int WINAPI GetWindowTextLengthA(HWND handle) {
    if (localWindow(handle)) return static_cast<int>(SendMessageA(handle, WM_GETTEXTLENGTH, 0, 0));
    std::optional<platform::desktop::WindowRecord> rec = link::query(handle);
    // An unknown handle gives 0 without setting an error.
    return rec ? static_cast<int>(rec->title.size()) : 0;
}

namespace {

// index is a byte offset into the extra bytes, and size bytes must fit after it. With 8 extra
// bytes and an 8-byte LONG_PTR, index 0 fits and index 4 does not. Negative indices are refused.
bool extraSlot(Window& w, int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) + size <= w.extra.size();
}

}  // namespace

LONG_PTR WINAPI GetWindowLongPtrA(HWND handle, int index) {
    Window* w = localWindow(handle);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->isChild() ? w->parent : w->owner);
    case GWL_ID: return reinterpret_cast<LONG_PTR>(w->menuOrId);
    // The value goes through LONG, so a style with its top bit set comes back negative.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    }
    if (!extraSlot(*w, index, sizeof(LONG_PTR))) {
        SetLastError(ERROR_INVALID_INDEX_VALUE);
        return 0;
    }
    LONG_PTR value;
    // memcpy reads the value without needing the offset to be aligned.
    std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
    Window* w = localWindow(handle);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The getter also checks the index. For a bad index it sets the error and returns 0, and the
    // default case below sets the error again.
    LONG_PTR old = GetWindowLongPtrA(handle, index);
    switch (index) {
    case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWL_ID: w->menuOrId = reinterpret_cast<HMENU>(value); break;
    // Style changes are published to other programs; no messages are sent.
    case GWL_STYLE: w->style = static_cast<DWORD>(value); link::publish(*w); break;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); link::publish(*w); break;
    case GWL_USERDATA: w->userData = value; break;
    case GWL_HWNDPARENT:
        // For a child this case changes nothing, and the old value is still returned.
        if (!w->isChild()) w->owner = reinterpret_cast<HWND>(value);
        break;
    default:
        if (!extraSlot(*w, index, sizeof(LONG_PTR))) {
            SetLastError(ERROR_INVALID_INDEX_VALUE);
            return 0;
        }
        std::memcpy(w->extra.data() + index, &value, sizeof value);
    }
    return old;
}

// Non-negative indices read a 4-byte LONG from the extra bytes. Negative indices, and unknown
// windows, go to GetWindowLongPtrA, whose result is truncated to LONG.
LONG WINAPI GetWindowLongA(HWND handle, int index) {
    Window* w = localWindow(handle);
    if (w && index >= 0) {
        if (!extraSlot(*w, index, sizeof(LONG))) {
            SetLastError(ERROR_INVALID_INDEX_VALUE);
            return 0;
        }
        LONG value;
        std::memcpy(&value, w->extra.data() + index, sizeof value);
        return value;
    }
    return static_cast<LONG>(GetWindowLongPtrA(handle, index));
}

// Mirrors GetWindowLongA: 4-byte writes into the extra bytes for non-negative indices, and
// SetWindowLongPtrA for the rest.
LONG WINAPI SetWindowLongA(HWND handle, int index, LONG value) {
    Window* w = localWindow(handle);
    if (w && index >= 0) {
        if (!extraSlot(*w, index, sizeof(LONG))) {
            SetLastError(ERROR_INVALID_INDEX_VALUE);
            return 0;
        }
        LONG old;
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        return old;
    }
    return static_cast<LONG>(SetWindowLongPtrA(handle, index, value));
}
