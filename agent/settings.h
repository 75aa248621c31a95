// The agent's settings: the receiver card's port and the Internet-directory program in RCV.INI,
// the command lines of companion programs in WIN.INI.
#pragma once

#include "win/types.h"

// The port table: Address 1 to 16, its port and its menu item (0 for an Address outside it).
UINT portItemOfAddress(int address);
int addressOfPortItem(UINT item);  // 0 for an item that is no port item
WORD portOfAddress(int address);

// Selects the port that RCV.INI names and checks its menu item; none for an Address outside the
// table.
void selectStoredPort(HWND window);
// The port of menu ITEM: selected, checked and written to RCV.INI.
void choosePort(HWND window, UINT item);
// Asks for the Internet-directory program with the open-file dialog and writes it to RCV.INI.
void chooseInternetDirectory(HWND window);
// Reads the Internet-directory program from RCV.INI into the agent's state ("<none>" when unset);
// FALSE, with the field empty, when the command is longer than the field holds.
BOOL readInternetDirectoryCommand();
