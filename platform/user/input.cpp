// Keyboard and mouse input: injected events go to the desktop, which hands the resulting
// messages to the program that should get them; this program's side finds the window that
// takes each one (the focus window for keys, the child under the pointer for the mouse) as it
// leaves the queue.
#include "desktop/key_states.h"
#include "time/clock.h"
#include "user/dispatch.h"
#include "user/input_queue.h"
#include "user/link.h"
#include "user/tables.h"
#include "win/input.h"

#include <cstdlib>

namespace platform::user {
namespace {

using desktop::Kind;
using desktop::Writer;

// The key state of the messages this program has taken from its queue (GetKeyState).
desktop::KeyStates& takenKeys() {
    static auto* keys = new desktop::KeyStates;
    return *keys;
}

std::uint32_t now() { return static_cast<std::uint32_t>(clock::now()); }

// Calls the desktop; input goes nowhere without one, as it would on a PC without a screen.
template <typename Use>
bool callDesktop(Kind kind, const Writer& w, Use use) {
    try {
        desktop::Reader r = link::connection().call(kind, w);
        use(r);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

RECT screenRectOf(const Window& w) {
    if (!w.isChild()) return w.rect;
    POINT o = clientOrigin(w);
    RECT i = frameInsets(w.style, w.exStyle);
    o.x -= i.left;
    o.y -= i.top;
    return RECT{o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top)};
}

RECT clientScreenRect(const Window& w) {
    RECT outer = screenRectOf(w);
    RECT i = frameInsets(w.style, w.exStyle);
    return RECT{outer.left + i.left, outer.top + i.top, outer.right - i.right, outer.bottom - i.bottom};
}

// The deepest shown and enabled child of WINDOW at screen point P (WINDOW itself if none); a
// child that calls itself transparent there (a label) lets the pointer through to what lies
// below it. The windows are this thread's, so none goes away meanwhile.
HWND childAt(HWND window, POINT p) {
    for (Window* w = localWindow(window); w;) {
        std::vector<HWND> children;
        {
            std::lock_guard guard(queueLock());
            children = w->children;
        }
        Window* next = nullptr;
        for (HWND h : children) {
            Window* c = localWindow(h);
            if (c && c->visible() && !(c->style & WS_DISABLED) && inside(screenRectOf(*c), p) &&
                callWindow(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) != HTTRANSPARENT) {
                next = c;
                break;
            }
        }
        if (!next) return w->handle;
        w = next;
    }
    return nullptr;
}

// The last press of a button in a client area, as taken from this thread's queue: the next
// press there is a double click when it comes soon enough and near enough.
struct LastPress {
    HWND window = nullptr;
    UINT message = 0;
    DWORD time = 0;
    POINT at{};
};
thread_local LastPress lastPress;

bool isDoubleClick(HWND window, UINT message, DWORD time, POINT at) {
    Window* w = localWindow(window);
    if (!w || !w->windowClass || !(w->windowClass->style & CS_DBLCLKS)) return false;
    const LastPress& last = lastPress;
    return last.window == window && last.message == message && time - last.time <= GetDoubleClickTime() &&
           std::abs(at.x - last.at.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(at.y - last.at.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

bool isKeyMessage(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP || m == WM_CHAR; }
bool isButtonDown(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }

}  // namespace

InputOutcome resolveInput(const MSG& raw) {
    InputOutcome out;
    if (raw.message == WM_ACTIVATE) {  // the task switcher chose this window
        out.activate = raw.hwnd;
        return out;
    }
    if (raw.message == WM_NCACTIVATE) {
        out.frame = raw.hwnd;
        out.frameActive = raw.wParam != 0;
        return out;
    }
    MSG m = raw;
    if (isKeyMessage(raw.message)) {
        HWND focus = GetFocus();
        if (focus && localWindow(focus) && topLevelOf(focus) == raw.hwnd) m.hwnd = focus;
        out.message = m;
        return out;
    }
    Window* top = localWindow(raw.hwnd);
    if (!top) return out;
    if (isButtonDown(raw.message) && GetActiveWindow() != raw.hwnd) out.activate = raw.hwnd;
    if (inside(clientScreenRect(*top), raw.pt)) {
        m.hwnd = childAt(raw.hwnd, raw.pt);
        Window* target = localWindow(m.hwnd);
        if (!target) return out;
        POINT o = clientOrigin(*target);
        m.lParam = MAKELPARAM(raw.pt.x - o.x, raw.pt.y - o.y);
        if (isButtonDown(m.message) && isDoubleClick(m.hwnd, m.message, m.time, m.pt)) m.message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    } else {
        m.message = raw.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        m.lParam = MAKELPARAM(raw.pt.x, raw.pt.y);
        m.wParam = static_cast<WPARAM>(callWindow(raw.hwnd, WM_NCHITTEST, 0, m.lParam));
    }
    out.message = m;
    return out;
}

void takeInput(const InputOutcome& outcome) {
    if (outcome.frame && localWindow(outcome.frame)) SendMessageA(outcome.frame, WM_NCACTIVATE, outcome.frameActive, 0);
    if (outcome.activate) {
        if (IsIconic(outcome.activate)) ShowWindow(outcome.activate, SW_RESTORE);
        activate(outcome.activate);
    }
    if (!outcome.message) return;
    const MSG& m = *outcome.message;
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: takenKeys().press(static_cast<std::uint8_t>(m.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: takenKeys().press(static_cast<std::uint8_t>(m.wParam), false); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: lastPress = LastPress{m.hwnd, m.message, m.time, m.pt}; break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: lastPress = LastPress{}; break;  // a third press starts a new click
    }
}

}  // namespace platform::user

using namespace platform::user;

void WINAPI keybd_event(BYTE virtualKey, BYTE scan, DWORD flags, ULONG_PTR extraInfo) {
    callDesktop(Kind::keyInput, Writer().u32(now()).u8(virtualKey).u8(scan).u32(flags).u64(extraInfo), [](auto&) {});
}

void WINAPI mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR extraInfo) {
    callDesktop(Kind::mouseInput, Writer().u32(now()).u32(flags).u32(dx).u32(dy).u32(data).u64(extraInfo), [](auto&) {});
}

SHORT WINAPI GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 0xFF) return 0;
    std::lock_guard guard(queueLock());
    std::uint8_t state = takenKeys().state(static_cast<std::uint8_t>(virtualKey));
    return static_cast<SHORT>(((state & platform::desktop::KeyStates::kDown) ? 0xFF80 : 0) | (state & platform::desktop::KeyStates::kToggled));
}

SHORT WINAPI GetAsyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 0xFF) return 0;
    std::uint8_t state = 0;
    callDesktop(Kind::asyncKeyState, Writer().u8(static_cast<std::uint8_t>(virtualKey)), [&](platform::desktop::Reader& r) { state = r.u8(); });
    return static_cast<SHORT>((state & platform::desktop::KeyStates::kDown) ? 0x8000 : 0);
}

UINT WINAPI GetDoubleClickTime() {
    return 500;  // milliseconds, the platform's default
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    return callDesktop(Kind::cursorPos, Writer(), [&](platform::desktop::Reader& r) {
        point->x = static_cast<LONG>(r.u32());
        point->y = static_cast<LONG>(r.u32());
    });
}

BOOL WINAPI SetCursorPos(int x, int y) {
    return callDesktop(Kind::setCursorPos, Writer().u32(now()).u32(static_cast<std::uint32_t>(x)).u32(static_cast<std::uint32_t>(y)),
                       [](auto&) {});
}
