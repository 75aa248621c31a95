// Starting a file through the shell.
#pragma once

#include "win/types.h"

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

HINSTANCE WINAPI ShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);

// The taskbar's notification area.
#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004

struct NOTIFYICONDATAA {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    CHAR szTip[64];
};
using PNOTIFYICONDATAA = NOTIFYICONDATAA*;

// Adds, changes or deletes the icon uID of window hWnd. The shell keeps its own copy of the image,
// so the program may destroy its icon afterwards; the icons of a window go when it is destroyed.
// A click on an icon posts uCallbackMessage to hWnd with wParam uID and lParam the mouse message.
BOOL WINAPI Shell_NotifyIconA(DWORD message, PNOTIFYICONDATAA data);
