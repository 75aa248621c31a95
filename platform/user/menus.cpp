// Menus loaded from resources, their items' states, and the system menu of a window.
#include "user/menus.h"

#include "codepage/code_page.h"
#include "rc/templates.h"
#include "user/tables.h"
#include "win/kernel.h"

#include <cctype>
#include <map>
#include <mutex>

namespace platform::user {
namespace {

// Holds every menu of the process: each handle maps to its own item list, and pop-ups are separate
// entries reached through item.popup.
struct MenuTable {
    std::mutex lock;
    std::map<HMENU, std::vector<MenuItem>> menus;
    std::uintptr_t next = 0x30000;
};

MenuTable& table() {
    static MenuTable t;
    return t;
}

HMENU addMenu(std::vector<MenuItem> items) {
    MenuTable& t = table();
    std::lock_guard guard(t.lock);
    // Handles grow by 4 from 0x30000, so the first one is 0x30004; a destroyed handle is never
    // handed out again.
    auto handle = reinterpret_cast<HMENU>(t.next += 4);
    t.menus[handle] = std::move(items);
    return handle;
}

// Pop-ups are built first, so each child handle exists before its parent's item holds it. Only the
// check, grey, disabled and pop-up flags are kept from the template.
HMENU build(const std::vector<rc::MenuTemplateItem>& from) {
    std::vector<MenuItem> items;
    for (const rc::MenuTemplateItem& t : from) {
        MenuItem item;
        item.flags = t.flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_POPUP);
        item.id = t.id;
        item.text = t.text;
        // "MENUITEM SEPARATOR" is an item without text or identifier.
        if (!(t.flags & MF_POPUP) && t.text.empty() && t.id == 0) item.flags |= MF_SEPARATOR;
        if (t.flags & MF_POPUP) item.popup = build(t.children);
        items.push_back(std::move(item));
    }
    return addMenu(std::move(items));
}

// The item that ITEM names: a position in MENU, or the first command with that identifier in
// MENU and its pop-ups, depth first. Caller holds the table's lock.
MenuItem* locate(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr) {
    // By position, only MENU's own items count. By identifier, a pop-up's contents are searched
    // before the items after it, and pop-up items never match themselves. OWNER gets the menu that
    // holds the item found.
    auto found = table().menus.find(menu);
    if (found == table().menus.end()) return nullptr;
    std::vector<MenuItem>& items = found->second;
    if (flags & MF_BYPOSITION) {
        if (item >= items.size()) return nullptr;
        if (owner) *owner = menu;
        return &items[item];
    }
    for (MenuItem& each : items) {
        if (each.popup) {
            if (MenuItem* inner = locate(each.popup, item, flags, owner)) return inner;
        } else if (each.id == item && !(each.flags & MF_SEPARATOR)) {
            if (owner) *owner = menu;
            return &each;
        }
    }
    return nullptr;
}

// The children are gathered and the entry erased under the lock, then the recursion runs without
// the lock, since each call takes it again. An unknown handle does nothing.
void destroyTree(HMENU menu) {
    std::vector<HMENU> popups;
    {
        std::lock_guard guard(table().lock);
        auto found = table().menus.find(menu);
        if (found == table().menus.end()) return;
        for (const MenuItem& item : found->second)
            if (item.popup) popups.push_back(item.popup);
        table().menus.erase(found);
    }
    for (HMENU popup : popups) destroyTree(popup);
}

// The system menu of each window, built on the first GetSystemMenu call.
std::map<HWND, HMENU>& systemMenus() {
    static std::map<HWND, HMENU> menus;
    return menus;
}

}  // namespace

// Returns a copy taken under the lock, so callers can walk it without holding the lock; an unknown
// handle gives an empty list.
std::vector<MenuItem> menuItems(HMENU menu) {
    std::lock_guard guard(table().lock);
    auto found = table().menus.find(menu);
    return found == table().menus.end() ? std::vector<MenuItem>{} : found->second;
}

bool isMenu(HMENU menu) {
    std::lock_guard guard(table().lock);
    return table().menus.count(menu) != 0;
}

// Only a top-level window's menuOrId names a bar.
HMENU menuBarOf(const Window& w) { return !w.isChild() && isMenu(w.menuOrId) ? w.menuOrId : nullptr; }

// "&&" is a literal ampersand and is skipped: "E&xit" gives 'x', while "A&&B" and a trailing '&'
// give 0.
char mnemonicOf(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
        ++i;
    }
    return 0;
}

}  // namespace platform::user

using namespace platform::user;

HMENU WINAPI LoadMenuA(HINSTANCE, LPCSTR name) {
    HRSRC found = name ? FindResourceA(nullptr, name, RT_MENU) : nullptr;
    if (!found) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto* data = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    std::string error;
    // Texts are decoded with the ANSI code page.
    auto items = platform::rc::parseMenuTemplate(std::span<const BYTE>(data, SizeofResource(nullptr, found)),
                                                 platform::codepage::ansiCodePage(), error);
    if (!items) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return build(*items);
}

BOOL WINAPI DestroyMenu(HMENU menu) {
    if (!isMenu(menu)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    destroyTree(menu);
    return TRUE;
}

BOOL WINAPI IsMenu(HMENU menu) { return isMenu(menu) ? TRUE : FALSE; }

HMENU WINAPI GetMenu(HWND window) {
    Window* w = localWindow(window);
    return w ? menuBarOf(*w) : nullptr;
}

HMENU WINAPI GetSubMenu(HMENU menu, int position) {
    std::lock_guard guard(table().lock);
    // Negative positions are refused before the cast to UINT.
    MenuItem* item = position < 0 ? nullptr : locate(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return item ? item->popup : nullptr;
}

HMENU WINAPI GetSystemMenu(HWND window, BOOL revert) {
    Window* w = localWindow(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto& menus = systemMenus();
    auto found = menus.find(window);
    // The cached menu is dropped when reverting, or when DestroyMenu has already removed it.
    if (found != menus.end() && (revert || !isMenu(found->second))) {
        if (revert) DestroyMenu(found->second);
        menus.erase(found);
        found = menus.end();
    }
    // A revert returns null; the next call builds the menu afresh.
    if (revert) return nullptr;
    if (found != menus.end()) return found->second;
    // Items that the window's style or state does not allow are greyed.
    auto grey = [](bool allowed) -> UINT { return allowed ? 0 : MF_GRAYED; };
    // For a maximized window with both boxes, Restore and Minimize are enabled and Maximize is
    // greyed.
    bool iconic = (w->style & WS_MINIMIZE) != 0, zoomed = (w->style & WS_MAXIMIZE) != 0;
    std::vector<MenuItem> items = {
        {grey(iconic || zoomed), SC_RESTORE, "&Restore", nullptr},
        {grey(!iconic && (w->style & WS_MINIMIZEBOX)), SC_MINIMIZE, "Mi&nimize", nullptr},
        {grey(!zoomed && (w->style & WS_MAXIMIZEBOX)), SC_MAXIMIZE, "Ma&ximize", nullptr},
        {MF_SEPARATOR, 0, "", nullptr},
        {grey(!(w->windowClass->style & CS_NOCLOSE)), SC_CLOSE, "&Close\tAlt+F4", nullptr},
    };
    HMENU menu = addMenu(std::move(items));
    menus[window] = menu;
    return menu;
}

int WINAPI GetMenuItemCount(HMENU menu) {
    if (!isMenu(menu)) return -1;
    return static_cast<int>(menuItems(menu).size());
}

UINT WINAPI GetMenuItemID(HMENU menu, int position) {
    std::lock_guard guard(table().lock);
    MenuItem* item = position < 0 ? nullptr : locate(menu, static_cast<UINT>(position), MF_BYPOSITION);
    // All bits set for a missing item and for an item that opens a pop-up.
    if (!item) return static_cast<UINT>(-1);
    return item->popup ? static_cast<UINT>(-1) : item->id;
}

int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    std::lock_guard guard(table().lock);
    MenuItem* found = locate(menu, item, flags);
    if (!found) return 0;
    // A null buffer or a size of 0 or less returns the full text length. Otherwise the text is cut
    // to size-1 and terminated: size 4 with "&Open" copies "&Op" and returns 3.
    if (!buffer || size <= 0) return static_cast<int>(found->text.size());
    std::size_t n = std::min(found->text.size(), static_cast<std::size_t>(size - 1));
    found->text.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::lock_guard guard(table().lock);
    MenuItem* found = locate(menu, item, flags);
    return found ? found->flags : static_cast<UINT>(-1);
}

DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check) {
    HMENU owner = nullptr;
    DWORD previous;
    {
        std::lock_guard guard(table().lock);
        // Only MF_BYPOSITION selects the lookup. The menu that holds the item is announced after
        // the lock is dropped, so the windows holding it rewrite their records. Returns the old
        // MF_CHECKED bit, or all bits set when the item is missing.
        MenuItem* found = locate(menu, item, check & MF_BYPOSITION, &owner);
        if (!found) return static_cast<DWORD>(-1);
        previous = found->flags & MF_CHECKED;
        found->flags = (found->flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
    }
    noteMenuChanged(owner);
    return previous;
}
