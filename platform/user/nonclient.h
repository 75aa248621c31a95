// Where the parts of a window's non-client area lie: frame, caption with its system-menu icon and
// buttons, menu bar. The painting layer draws them here and the mouse finds them here, so what
// the user sees and what a click hits are always the same places.
#pragma once

#include "user/window.h"

#include <string>
#include <vector>

namespace platform::user {

// Rectangles in window coordinates (0, 0 is the window rectangle's top-left corner); a part that
// the style does not give is empty.
struct NonClientLayout {
    RECT insets{};       // widths of the non-client area on each side
    RECT caption{};      // the caption bar, without the line beneath it
    RECT icon{};         // the small icon that opens the system menu
    RECT minButton{};
    RECT maxButton{};
    RECT closeButton{};
    RECT menuBar{};                // beneath the caption, when the window has a menu
    std::vector<RECT> menuItems;   // the menu bar's items, in order
};

NonClientLayout nonClientLayout(const Window& window);

// The font of menus, and the width of a menu text drawn in it (without its '&' marks).
HFONT menuFont();
int menuTextWidth(const std::string& text);

// The items of a pop-up menu in its window's client coordinates, and that window's size.
struct PopupLayout {
    SIZE size{};
    std::vector<RECT> items;
};
PopupLayout popupLayout(HMENU menu);

// The menu bar item under the screen point; -1 for none.
int menuBarItemAt(const Window& window, POINT screen);

// The HT code of the part of WINDOW under the screen point, as WM_NCHITTEST answers it.
LRESULT hitTest(const Window& window, POINT screen);

// Whether a caption button can be pressed, and the system command it gives.
bool buttonEnabled(const Window& window, LRESULT hit);
WPARAM buttonCommand(const Window& window, LRESULT hit);

}  // namespace platform::user
