/*
 * Runs a modal menu loop on the calling thread. trackMenuBar or trackSystemMenu fills a MenuTrack
 * on its own stack, opens a pop-up or marks a bar item, and hands it to run, which pulls the
 * thread's messages until the track is done. Each message goes first to handleKey, then to
 * handleMouse, and only what neither claims is dispatched. The thread-local gTrack points at the
 * running track, so that popupProc can paint the open pop-up and a second track cannot start on
 * the same thread. When the loop ends, the pop-up is destroyed, the bar highlight is cleared, and
 * any chosen identifier is posted to the owner.
 */
#include "user/menu_loop.h"

#include "user/dispatch.h"
#include "user/menus.h"
#include "user/nonclient.h"

#include <cctype>
#include <optional>

namespace platform::user {
namespace {

// The state of one tracking, which lives for the length of run. A set system field makes the
// chosen identifier go as WM_SYSCOMMAND. done ends the loop, and chosen stays empty when the loop
// ends without a command.
struct MenuTrack {
    HWND owner = nullptr;
    HMENU bar = nullptr;     // null while the system menu is tracked
    HMENU system = nullptr;
    int barItem = -1;
    HMENU popup = nullptr;   // the open pop-up
    HWND popupWindow = nullptr;
    int hot = -1;            // the pop-up's selected item
    bool done = false;
    std::optional<UINT> chosen;
};

// Set by run for its length and restored afterwards; the track entry points refuse to start while
// it is set.
thread_local MenuTrack* gTrack = nullptr;

// Separators can never take the highlight. Greyed or disabled items can take it, but choose
// refuses them.
bool selectable(const MenuItem& item) { return !(item.flags & MF_SEPARATOR); }
bool enabled(const MenuItem& item) { return !(item.flags & (MF_GRAYED | MF_DISABLED)); }

// Paints only the current track's pop-up, reading the menu and the highlighted item from gTrack.
// Other messages, or no paintMenu handler, go to DefWindowProcA.
LRESULT CALLBACK popupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && gTrack && gTrack->popupWindow == window && windowEvents().paintMenu) {
        windowEvents().paintMenu(window, gTrack->popup, gTrack->hot);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Registers the pop-up class on first use; once GetClassInfoA finds it, later calls return at
// once.
void registerPopupClass() {
    WNDCLASSA existing;
    if (GetClassInfoA(nullptr, kPopupMenuClass, &existing)) return;
    WNDCLASSA wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = popupProc;
    wc.lpszClassName = kPopupMenuClass;
    RegisterClassA(&wc);
}

// Copies the bar item into the owner's menuBarSelected and repaints it, so that the frame shows
// the highlight; the system menu has no bar, so nothing happens for it.
void showBarSelection(MenuTrack& t) {
    if (Window* w = localWindow(t.owner); w && t.bar) {
        w->menuBarSelected = t.barItem;
        invalidate(t.owner);
    }
}

// With no pop-up open, this only resets the fields.
void closePopup(MenuTrack& t) {
    if (t.popupWindow) DestroyWindow(t.popupWindow);
    t.popupWindow = nullptr;
    t.popup = nullptr;
    t.hot = -1;
}

// Walks around the menu from FROM by STEP and skips separators. The double modulo keeps negative
// positions in range: with 4 items, from -1 step 1 gives 0, and from 0 step -1 gives 3. It returns
// -1 for an empty menu (the loop never runs, so there is no modulo by zero) or for a menu of only
// separators.
int stepHot(MenuTrack& t, int from, int step) {
    std::vector<MenuItem> items = menuItems(t.popup);
    int count = static_cast<int>(items.size());
    for (int i = 1; i <= count; ++i) {
        int at = ((from + step * i) % count + count) % count;
        if (selectable(items[static_cast<std::size_t>(at)])) return at;
    }
    return -1;
}

// Opens MENU beneath the screen point AT with item HOT selected (-1: none).
void openPopup(MenuTrack& t, HMENU menu, POINT at, bool selectFirst) {
    // Only one pop-up is open at a time; the old window goes before the new one is made.
    closePopup(t);
    registerPopupClass();
    PopupLayout layout = popupLayout(menu);
    HWND popup = CreateWindowExA(WS_EX_TOPMOST, kPopupMenuClass, "", WS_POPUP, at.x, at.y, layout.size.cx,
                                 layout.size.cy, t.owner, nullptr, nullptr, nullptr);
    // When the window cannot be made, the track is left with no pop-up, so keys fall back to the
    // bar handling.
    if (!popup) return;
    // The window knows its menu, for whoever reads it (automation, the pointer's target).
    SetWindowLongPtrA(popup, GWL_USERDATA, reinterpret_cast<LONG_PTR>(menu));
    t.popup = menu;
    t.popupWindow = popup;
    // Starting from -1 and stepping forward gives the first item that is not a separator.
    if (selectFirst) t.hot = stepHot(t, -1, 1);
    // The owner hears WM_INITMENUPOPUP before the pop-up is shown. For the system menu, the -1 bar
    // item is passed as lParam.
    SendMessageA(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), t.barItem);
    // SW_SHOWNA shows the pop-up without activating it, so the owner stays active.
    ShowWindow(popup, SW_SHOWNA);
}

// Out-of-range items are ignored. The pop-up is placed in screen coordinates: the window's rect
// origin plus the item's rectangle in the frame layout, beneath the item.
void openBarItem(MenuTrack& t, int item, bool selectFirst) {
    Window* w = localWindow(t.owner);
    std::vector<MenuItem> items = menuItems(t.bar);
    if (!w || item < 0 || item >= static_cast<int>(items.size())) return;
    t.barItem = item;
    showBarSelection(t);
    closePopup(t);
    const MenuItem& chosen = items[static_cast<std::size_t>(item)];
    if (!chosen.popup) {
        // A command on the bar itself is chosen at once.
        if (enabled(chosen)) t.chosen = chosen.id;
        // A disabled command on the bar still ends the loop, with nothing chosen.
        t.done = true;
        return;
    }
    NonClientLayout layout = nonClientLayout(*w);
    const RECT& place = layout.menuItems[static_cast<std::size_t>(item)];
    openPopup(t, chosen.popup, POINT{w->rect.left + place.left, w->rect.top + place.bottom}, selectFirst);
}

void choose(MenuTrack& t, int item) {
    std::vector<MenuItem> items = menuItems(t.popup);
    if (item < 0 || item >= static_cast<int>(items.size())) return;
    const MenuItem& it = items[static_cast<std::size_t>(item)];
    // A highlight of -1, a separator, a disabled item or a pop-up item leaves the loop running.
    if (!selectable(it) || !enabled(it) || it.popup) return;
    t.chosen = it.id;
    t.done = true;
}

void setHot(MenuTrack& t, int item) {
    // Repaints only when the highlight changes.
    if (item == t.hot) return;
    t.hot = item;
    invalidate(t.popupWindow);
}

int popupItemAt(MenuTrack& t, LPARAM lParam) {
    // The point sits in lParam as two signed 16-bit values. It is compared with the item
    // rectangles, whose right and bottom edges are excluded; -1 means it is over no item.
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    PopupLayout layout = popupLayout(t.popup);
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
        const RECT& r = layout.items[i];
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return static_cast<int>(i);
    }
    return -1;
}

int barItemWithMnemonic(MenuTrack& t, char c) {
    std::vector<MenuItem> items = menuItems(t.bar);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (mnemonicOf(items[i].text) == c) return static_cast<int>(i);
    return -1;
}

// Character messages give their own character, lowercased. Key-downs give one only for letter and
// digit virtual keys, so the key 'F' matches the mnemonic 'f'. Every other key gives 0.
char keyCharacter(const MSG& m) {
    if (m.message == WM_CHAR || m.message == WM_SYSCHAR)
        return static_cast<char>(std::tolower(static_cast<unsigned char>(m.wParam)));
    if ((m.wParam >= 'A' && m.wParam <= 'Z') || (m.wParam >= '0' && m.wParam <= '9'))
        return static_cast<char>(std::tolower(static_cast<int>(m.wParam)));
    return 0;
}

// In an open pop-up, the first item with the mnemonic is highlighted and chosen at once, if it can
// be chosen. When no item matches, nothing happens, and the search does not fall through to the
// bar.
void mnemonic(MenuTrack& t, char c) {
    if (t.popup) {
        std::vector<MenuItem> items = menuItems(t.popup);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (mnemonicOf(items[i].text) == c) {
                setHot(t, static_cast<int>(i));
                choose(t, static_cast<int>(i));
                return;
            }
        return;
    }
    if (t.bar) {
        int item = barItemWithMnemonic(t, c);
        if (item >= 0) openBarItem(t, item, true);
    }
}

// Keys go to the menu while it is open; true when the message was one.
bool handleKey(MenuTrack& t, const MSG& m) {
    // Key-ups are claimed, so none reaches the window while the menu is open.
    if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) return true;
    if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
        if (char c = keyCharacter(m)) mnemonic(t, c);
        return true;
    }
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
    // For the system menu the bar is null, and menuItems gives an empty list, so the count is 0.
    int barCount = static_cast<int>(menuItems(t.bar).size());
    switch (m.wParam) {
    // Alt alone ends the loop with nothing chosen.
    case VK_MENU:
        t.done = true;
        break;
    // In a pop-up of the bar, Escape closes only the pop-up and leaves the bar item selected. In
    // the system menu, or when no pop-up is open, it ends the loop.
    case VK_ESCAPE:
        if (t.popup && t.bar) closePopup(t);
        else t.done = true;
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (t.bar && barCount > 0) {
            // Wraps around: Left from item 0 of 3 gives 2. With a pop-up open, the neighbour's
            // pop-up opens; otherwise only the highlight moves.
            int next = ((t.barItem + (m.wParam == VK_RIGHT ? 1 : -1)) % barCount + barCount) % barCount;
            if (t.popup) openBarItem(t, next, true);
            else {
                t.barItem = next;
                showBarSelection(t);
            }
        }
        break;
    case VK_DOWN:
    case VK_UP:
        // Up with nothing highlighted starts from 0, so the step lands on the last selectable
        // item; Down from -1 lands on the first.
        if (t.popup) setHot(t, stepHot(t, t.hot < 0 && m.wParam == VK_UP ? 0 : t.hot, m.wParam == VK_DOWN ? 1 : -1));
        else if (t.bar && m.wParam == VK_DOWN) openBarItem(t, t.barItem, true);
        break;
    case VK_RETURN:
        if (t.popup) choose(t, t.hot);
        else if (t.bar) openBarItem(t, t.barItem, true);
        break;
    default:
        // Any other key-down tries a mnemonic and is claimed either way.
        if (char c = keyCharacter(m)) mnemonic(t, c);
    }
    return true;
}

// The mouse in the open pop-up and on the menu bar; a press anywhere else ends the loop.
bool handleMouse(MenuTrack& t, const MSG& m) {
    bool inPopup = m.hwnd && m.hwnd == t.popupWindow;
    switch (m.message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
        // Moves and presses outside the pop-up are not claimed here, so run dispatches them.
        if (!inPopup) break;
        if (int item = popupItemAt(t, m.lParam); item >= 0 && selectable(menuItems(t.popup)[static_cast<std::size_t>(item)]))
            setHot(t, item);
        return true;
    case WM_LBUTTONUP:
        // Releasing over a separator, a disabled item or empty space leaves the loop running.
        if (inPopup) choose(t, popupItemAt(t, m.lParam));
        return true;
    case WM_NCLBUTTONDOWN:
        // A click on an item of the owner's menu bar opens that item; clicking the open item again
        // ends the loop. Any other frame press ends the loop with nothing chosen.
        if (Window* w = localWindow(t.owner); w && m.hwnd == t.owner && m.wParam == HTMENU && t.bar) {
            int item = menuBarItemAt(*w, POINT{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))});
            if (item == t.barItem && t.popup) t.done = true;  // a second click closes it
            else if (item >= 0) openBarItem(t, item, false);
            return true;
        }
        t.done = true;
        return true;
    case WM_NCLBUTTONUP:
        return true;
    case WM_NCLBUTTONDBLCLK:
        // The double-click that closes a window from its icon ends the system menu it opened.
        t.done = true;
        // Returning false lets the double-click still be dispatched to the window.
        return false;
    case WM_RBUTTONDOWN:
        if (!inPopup) t.done = true;
        return true;
    }
    return false;
}

// Sends WM_INITMENU with the bar, or with the system menu, before the first message. The loop
// stops when the track is done, when the owner is destroyed, or on WM_QUIT.
void run(MenuTrack& t) {
    MenuTrack* outer = gTrack;
    gTrack = &t;
    SendMessageA(t.owner, WM_INITMENU, reinterpret_cast<WPARAM>(t.bar ? t.bar : t.system), 0);
    while (!t.done && IsWindow(t.owner)) {
        MSG m;
        if (!GetMessageA(&m, nullptr, 0, 0)) {
            // WM_QUIT carries the exit code in wParam; posting it again lets the thread's own loop
            // see it.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (handleKey(t, m) || handleMouse(t, m)) continue;
        DispatchMessageA(&m);
    }
    closePopup(t);
    if (Window* w = localWindow(t.owner)) {
        w->menuBarSelected = -1;
        invalidate(t.owner);
    }
    gTrack = outer;
    // The command is posted, not sent, after gTrack is restored, and only while the owner still
    // exists, so the owner handles it outside the menu loop.
    if (t.chosen && IsWindow(t.owner))
        PostMessageA(t.owner, t.system ? WM_SYSCOMMAND : WM_COMMAND, *t.chosen, 0);
}

}  // namespace

void trackMenuBar(HWND window, int item, MenuStart start) {
    Window* w = localWindow(window);
    // Refuses when there is no bar or when a menu is already tracked on this thread.
    if (!w || !menuBarOf(*w) || gTrack) return;
    MenuTrack t;
    t.owner = window;
    t.bar = menuBarOf(*w);
    if (start != MenuStart::selected) openBarItem(t, item, start == MenuStart::openedByKey);
    else {
        t.barItem = item;
        showBarSelection(t);
    }
    run(t);
}

void trackSystemMenu(HWND window) {
    Window* w = localWindow(window);
    if (!w || gTrack) return;
    MenuTrack t;
    t.owner = window;
    // Made afresh: its greyed items follow the window's state now.
    GetSystemMenu(window, TRUE);
    t.system = GetSystemMenu(window, FALSE);
    NonClientLayout layout = nonClientLayout(*w);
    // Opens beneath the icon when the layout has one, and otherwise beneath the caption.
    RECT under = layout.icon.right > layout.icon.left ? layout.icon : layout.caption;
    openPopup(t, t.system, POINT{w->rect.left + under.left, w->rect.top + under.bottom}, false);
    run(t);
}

}  // namespace platform::user
