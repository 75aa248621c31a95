// The platform's default handling of window messages.
#include "user/dispatch.h"
#include "user/link.h"
#include "user/menu_loop.h"
#include "user/menus.h"
#include "user/nonclient.h"
#include "user/tables.h"
#include "win/gdi.h"
#include "win/input.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using namespace platform::user;

namespace {

// Each half goes through short so coordinates left of or above the origin stay negative, e.g. a
// low word of 0xFFF6 gives x = -10.
POINT pointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

// A caption button acts when the mouse is let go over the button it went down on.
void pressButton(HWND window, LRESULT hit) {
    Window* w = localWindow(window);
    if (!w || !buttonEnabled(*w, hit)) return;
    // Remembers which button went down so that releaseButton can compare it, and repaints it in
    // its pressed look.
    w->pressedButton = hit;
    invalidate(window);
}

void releaseButton(HWND window, LRESULT hit) {
    Window* w = localWindow(window);
    // The press is cleared wherever the mouse is let go, but a command is sent only over the same
    // button: down on HTCLOSE and up on HTMAXBUTTON sends nothing.
    if (!w || w->pressedButton == HTNOWHERE) return;
    LRESULT pressed = w->pressedButton;
    w->pressedButton = HTNOWHERE;
    invalidate(window);
    if (pressed == hit) SendMessageA(window, WM_SYSCOMMAND, buttonCommand(*w, hit), 0);
}

// Alt pressed and let go with no other key between enters the menu bar.
thread_local bool gAltAlone = false;

// KEY is the character from SC_KEYMENU's lParam: a space opens the system menu, 0 (Alt alone)
// selects the first bar item, and anything else opens the first item whose mnemonic equals the
// lowercased key.
void keyMenu(HWND window, LPARAM key) {
    Window* w = localWindow(window);
    if (!w) return;
    if (key == ' ') {
        if (w->style & WS_SYSMENU) trackSystemMenu(window);
        return;
    }
    HMENU bar = menuBarOf(*w);
    if (!bar) return;
    if (key == 0) {
        trackMenuBar(window, 0, MenuStart::selected);
        return;
    }
    std::vector<MenuItem> items = menuItems(bar);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (mnemonicOf(items[i].text) == std::tolower(static_cast<int>(key))) {
            trackMenuBar(window, static_cast<int>(i), MenuStart::openedByKey);
            return;
        }
}

}  // namespace

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = localWindow(window);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before the command is compared.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // A class with CS_NOCLOSE ignores SC_CLOSE.
            if (!(w->windowClass->style & CS_NOCLOSE)) SendMessageA(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        case SC_KEYMENU: keyMenu(window, lParam); break;
        }
        return 0;
    case WM_NCHITTEST:
        return hitTest(*w, pointOf(lParam));
    case WM_NCLBUTTONDOWN:
        if (wParam == HTMENU) trackMenuBar(window, menuBarItemAt(*w, pointOf(lParam)), MenuStart::openedByMouse);
        if (wParam == HTSYSMENU) trackSystemMenu(window);
        if (wParam == HTCLOSE || wParam == HTMINBUTTON || wParam == HTMAXBUTTON) pressButton(window, static_cast<LRESULT>(wParam));
        return 0;
    case WM_NCLBUTTONUP:
        releaseButton(window, static_cast<LRESULT>(wParam));
        return 0;
    case WM_NCLBUTTONDBLCLK:
        // A double-click on the system-menu icon closes the window.
        if (wParam == HTSYSMENU) SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSKEYDOWN:
        // Only a press of Alt itself sets the flag; any other key clears it, so Alt+F followed by
        // letting go of Alt does not enter the menu bar.
        gAltAlone = wParam == VK_MENU;
        // Alt+F4 closes the top-level window of whichever window has the keyboard.
        if (wParam == VK_F4 && (lParam & (1L << 29))) SendMessageA(topLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_KEYDOWN:
        gAltAlone = false;
        return 0;
    case WM_SYSKEYUP:
        if (wParam == VK_MENU && gAltAlone) SendMessageA(topLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
        gAltAlone = false;
        return 0;
    case WM_SYSCHAR:
        // The character goes to keyMenu as SC_KEYMENU's lParam, so it opens the menu item with
        // that mnemonic.
        if (lParam & (1L << 29)) SendMessageA(topLevelOf(window), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_SETTEXT:
        // A null text leaves the title empty; the new title is published to the desktop before
        // listeners are told of the change.
        w->title = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        link::publish(*w);
        if (windowEvents().changed) windowEvents().changed(*w);
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam) return 0;
        // wParam is the buffer size including the terminator, so for "Hello" and wParam 4 the code
        // copies "Hel" and returns 3.
        std::size_t n = std::min(w->title.size(), static_cast<std::size_t>(wParam - 1));
        std::memcpy(reinterpret_cast<char*>(lParam), w->title.data(), n);
        reinterpret_cast<char*>(lParam)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->title.size());
    case WM_PAINT:
        if (windowEvents().paint) windowEvents().paint(window);
        else validate(window);
        return 0;
    case WM_ERASEBKGND: {
        // The class brush fills the client area; a class without one leaves it to WM_PAINT.
        if (!w->windowClass->background || !wParam) return 0;
        RECT client;
        GetClientRect(window, &client);
        // wParam is the device context to fill; returning 1 reports that the background was
        // erased.
        FillRect(reinterpret_cast<HDC>(wParam), &client, w->windowClass->background);
        return 1;
    }
    case WM_NCACTIVATE:
        w->frameActive = wParam != 0;
        redrawCaption(window);
        return TRUE;
    case WM_ACTIVATE:
        // A non-zero high word means the window is minimized; otherwise focus moves to the window
        // only if it is not already on the window or one of its children.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            HWND focus = GetFocus();
            if (focus != window && !IsChild(window, focus)) SetFocus(window);
        }
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        // Both are answered yes: the session may end, and a minimized window may open.
        return TRUE;
    }
    return 0;
}
