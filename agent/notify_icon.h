// The agent's icon in the taskbar's notification area: icon 1 of the agent window, its callback
// message and tip, and the image of the agent's state.
#pragma once

#include "win/types.h"

// Adds the icon with the normal image. When that image cannot be loaded, tells the user and
// closes the window; FALSE then.
BOOL addNotifyIcon(HWND window);
// Shows the icon NAME ("RCV707" normal, "RCV7071" mouse mode, "RCV70711" pointer moving) in place
// of the current image; the tip and callback stay.
BOOL setNotifyIcon(LPCSTR name);
void removeNotifyIcon(HWND window);
