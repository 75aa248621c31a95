// Menus: menu bars and their pop-ups loaded from a program's resources, check marks, and the
// system menu. A window's menu bar comes from its class (WNDCLASS lpszMenuName) or from
// CreateWindow; choosing an item sends the window WM_COMMAND with the item's identifier.
#pragma once

#include "win/resource.h"
#include "win/types.h"

#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_ENABLED 0x0000
#define MF_UNCHECKED 0x0000
#define MF_STRING 0x0000

#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117

HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name);
BOOL WINAPI DestroyMenu(HMENU menu);
BOOL WINAPI IsMenu(HMENU menu);
HMENU WINAPI GetMenu(HWND window);
HMENU WINAPI GetSubMenu(HMENU menu, int position);
HMENU WINAPI GetSystemMenu(HWND window, BOOL revert);
int WINAPI GetMenuItemCount(HMENU menu);
UINT WINAPI GetMenuItemID(HMENU menu, int position);
int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
// MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP of the item; -1 when there is none.
UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags);
// The previous state (MF_CHECKED or MF_UNCHECKED); -1 when the item does not exist.
DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check);
