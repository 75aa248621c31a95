// What the agent does for the players: the fallback keys, the program launches, closing a
// player window and the emulated Alt+Tab task switch.
#pragma once

#include "agent/key_table.h"

#include "win/types.h"

// The scan byte that goes with ROW's fallback key.
BYTE fallbackScan(const KeyRow& row);

void launchTv();
void launchVcd();
void startInternetDirectory();
// Closes the first player window of the close list, else tells the registered player, else
// presses Alt+F4.
void closePlayer();
// The task-switch key: the message to the registered player, else the Alt+Tab emulation.
void switchTask(HWND window);
// Timer 2: Tab again while the switch is held, else Alt released and the timer stopped.
void repeatTaskSwitch(HWND window);
// The agent ends: Alt held by a task switch still under way is let go, so that the switch
// completes instead of leaving Alt down.
void endTaskSwitch();
