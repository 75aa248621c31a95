// The menus of this process: a menu is a list of items, each a command, a separator or a
// pop-up (another menu). Handles are this process's; a window's menu bar goes with the window.
#pragma once

#include "win/menu.h"
#include "win/user.h"

#include <string>
#include <vector>

namespace platform::user {

struct MenuItem {
    UINT flags = 0;  // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP
    UINT id = 0;
    std::string text;  // in the PC's code page, with its '&' mnemonic marks
    HMENU popup = nullptr;
};

// A copy of the menu's items; empty for a menu that does not exist.
std::vector<MenuItem> menuItems(HMENU menu);
bool isMenu(HMENU menu);

// The menu bar of a top-level window (null for child windows, whose menu field is their id).
HMENU menuBarOf(const struct Window& window);

// The mnemonic of an item text: the character after a single '&', lower-cased; 0 when none.
char mnemonicOf(const std::string& text);

// Called when a menu's items change (a check mark moved), with the menu changed.
void noteMenuChanged(HMENU menu);

}  // namespace platform::user
