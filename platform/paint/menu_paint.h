// Drawing menus: the menu bar beneath a caption and the window of an open pop-up menu, with the
// selected item highlighted, check marks, greyed items, separators and mnemonics underlined.
#pragma once

#include "user/nonclient.h"

namespace platform::paint {

void drawMenuBar(HDC dc, const user::Window& window, const user::NonClientLayout& layout);
void paintPopupMenu(HWND popup, HMENU menu, int hot);

}  // namespace platform::paint
