// Receiver polling and key dispatch: every tick reads one byte from the receiver card's port and
// turns it into at most one action for whichever player runs.
#pragma once

#include "win/types.h"

// The handler of every tick of the agent window's two timers.
LRESULT pollReceiver(HWND window, WPARAM timerId);
// A player's registration message: WINDOW becomes the receiver of the private messages when TAG
// is the agent's tag (a null window clears the registration).
void registerPlayer(WPARAM window, LPARAM tag);

// Acts on CODE as the key table says, in the current mode.
void dispatchCode(HWND window, int code);

// A key press (flags 0xE0) and release (key-up) through the keyboard-event injection.
void tapKey(BYTE virtualKey, BYTE scan);
// MESSAGE to the registered player, else to "ATI VIDEO PLAYER", else the key.
void routeToPlayer(UINT message, BYTE virtualKey, BYTE scan);
// MESSAGE to the registered player, else the key.
void routeToSystem(UINT message, BYTE virtualKey, BYTE scan);

void enterMouseMode();
void leaveMouseMode();

// Pointer actions of mouse mode.
enum class PointerMove { down, right, up, left };
void movePointer(PointerMove direction);
void clickLeft();
void clickRight();
