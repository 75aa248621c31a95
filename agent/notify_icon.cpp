/*
 * Adds, changes and removes the agent window's single notification icon. Every call names the icon
 * by the same window and id 1, so NIM_MODIFY can swap the image without touching the tip or
 * callback. Images are loaded from the agent's instance, so agent.instance must be set first.
 */
#include "agent/notify_icon.h"

#include "agent/agent_state.h"

#include "win/dialog.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/shell.h"
#include "win/user.h"

#include <cstring>

namespace {

constexpr UINT kIconId = 1;

NOTIFYICONDATAA iconData(HWND window) {
    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = kIconId;
    return data;
}

}  // namespace

BOOL addNotifyIcon(HWND window) {
    HICON icon = LoadIconA(agent.instance, "RCV707");
    if (!icon) {
        // "아이콘을 찾을 수 없습니다." under "에러"
        MessageBoxA(window,
                    "\xBE\xC6\xC0\xCC\xC4\xDC\xC0\xBB \xC3\xA3\xC0\xBB \xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.",
                    "\xBF\xA1\xB7\xAF", MB_OK | MB_ICONINFORMATION);
        // Sent rather than posted, so the close is handled before this returns.
        SendMessageA(window, WM_CLOSE, 0, 0);
        return FALSE;
    }
    NOTIFYICONDATAA data = iconData(window);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kNotifyCallback;
    data.hIcon = icon;
    std::strcpy(data.szTip, "\xB8\xB6\xBF\xEC\xBD\xBA \xB5\xBF\xC0\xDB");  // "마우스 동작"
    Shell_NotifyIconA(NIM_ADD, &data);
    // The shell keeps its own copy of the image.
    DestroyIcon(icon);
    return TRUE;
}

BOOL setNotifyIcon(LPCSTR name) {
    HICON icon = LoadIconA(agent.instance, name);
    NOTIFYICONDATAA data = iconData(agent.window);
    data.uFlags = NIF_ICON;
    data.hIcon = icon;
    BOOL changed = Shell_NotifyIconA(NIM_MODIFY, &data);
    // A failed load still makes the NIM_MODIFY call; only an image that was loaded is destroyed.
    if (icon) DestroyIcon(icon);
    return changed;
}

void removeNotifyIcon(HWND window) {
    NOTIFYICONDATAA data = iconData(window);
    Shell_NotifyIconA(NIM_DELETE, &data);
}
