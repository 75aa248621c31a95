// Identifiers shared by the bootstrap and its resource script.
#pragma once

// The floppy-disk icon of the notice window and of the window class.
#define IDB_INSTALLICO 101
