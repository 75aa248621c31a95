// The characters of the US keyboard layout, as TranslateMessage makes them from key presses.
#pragma once

#include "win/types.h"

namespace platform::user {

// The character that KEY types with the given Shift, Caps Lock and Ctrl state; 0 for a key that
// types none (Ctrl with anything but a letter types none either).
char typedCharacter(UINT key, bool shift, bool capsLock, bool control);

}  // namespace platform::user
