// The menu loop: while a menu is open the thread's messages pass through it first. It moves the
// selection by keys and mouse, opens pop-ups beneath the menu bar, and when an item is chosen
// posts WM_COMMAND (WM_SYSCOMMAND for the system menu) with its identifier to the window.
// Timers, painting and messages from other programs go on being dispatched meanwhile.
#pragma once

#include "win/user.h"

namespace platform::user {

// How the menu bar is entered: Alt alone selects its first item; a click opens an item's pop-up;
// Alt and a mnemonic open it with its first item selected.
enum class MenuStart { selected, openedByMouse, openedByKey };
void trackMenuBar(HWND window, int item, MenuStart start);
// Tracks WINDOW's system menu, opened beneath its icon.
void trackSystemMenu(HWND window);

// The class of pop-up menu windows.
inline constexpr const char* kPopupMenuClass = "#32768";

}  // namespace platform::user
