// The agent's window: created hidden with the settings of WIN.INI and RCV.INI and the poll
// timer, painted with the picture of the remote controller, hidden when minimised, shown and
// hidden from its notification icon, and ending the agent when it is closed.
#include "agent/agent_ids.h"
#include "agent/agent_state.h"
#include "agent/notify_icon.h"
#include "agent/player_actions.h"
#include "agent/receiver.h"
#include "agent/settings.h"

#include "win/dialog.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/profile.h"
#include "win/user.h"

namespace {

// The WM_SIZE wParam of a minimise.
constexpr UINT kSizeMinimized = 1;
// The mouse messages that the notification icon's callback carries in lParam.
constexpr LPARAM kIconDoubleClick = 0x0203;
constexpr LPARAM kIconRightButtonDown = 0x0204;

// An absent key reads as an empty string, which makes the launch chain skip that program.
void readCommandLines() {
    GetProfileStringA("MERAK", "TV", "", agent.tvCommand, sizeof agent.tvCommand);
    GetProfileStringA("MERAK", "VCD", "", agent.vcdCommand, sizeof agent.vcdCommand);
    GetProfileStringA("DepthView", "path", "", agent.depthViewPath, sizeof agent.depthViewPath);
    GetProfileStringA("SubTitler", "path", "", agent.subTitlerPath, sizeof agent.subTitlerPath);
}

// Read once at creation; mouse mode wraps the pointer against these sizes.
void readScreenSize(HWND window) {
    HDC dc = GetDC(window);
    agent.screenWidth = GetDeviceCaps(dc, HORZRES);
    agent.screenHeight = GetDeviceCaps(dc, VERTRES);
    ReleaseDC(window, dc);
}

// A double click restores the window; a right press hides it only while it is visible.
void onNotifyIcon(HWND window, LPARAM mouseMessage) {
    if (mouseMessage == kIconDoubleClick)
        ShowWindow(window, SW_RESTORE);
    else if (mouseMessage == kIconRightButtonDown && IsWindowVisible(window))
        ShowWindow(window, SW_HIDE);
}

// A command that is neither menu item counts as a port choice only when addressOfPortItem gives it
// a non-zero address; any other command is ignored.
void onCommand(HWND window, WPARAM command) {
    if (command == IDM_ABOUT)
        DialogBoxA(agent.instance, "AboutBox", window, AboutDlgProc);
    else if (command == IDM_INTERNET_DIRECTORY)
        chooseInternetDirectory(window);
    else if (addressOfPortItem(static_cast<UINT>(command)) != 0)
        choosePort(window, static_cast<UINT>(command));
}

// Each timer is killed only if it was started. Alt still held by a task switch is released before
// the icon goes, and the message loop is told to end with code 0.
void onDestroy(HWND window) {
    if (agent.pollTimer) KillTimer(window, kPollTimer);
    if (agent.altTabTimer) KillTimer(window, kAltTabTimer);
    endTaskSwitch();
    removeNotifyIcon(window);
    PostQuitMessage(0);
}

// The instance is stored before addNotifyIcon, which loads its image through it. The poll timer
// may tick before a port is chosen, since a zero port reads as no key.
BOOL createAgent(HWND window, HINSTANCE instance) {
    readScreenSize(window);
    readCommandLines();
    agent.instance = instance;
    agent.pollTimer = SetTimer(window, kPollTimer, 20, nullptr);
    selectStoredPort(window);
    return addNotifyIcon(window);
}

void paintPicture(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, agent.picture);
    BITMAP bitmap = {};
    GetObjectA(agent.picture, sizeof bitmap, &bitmap);
    POINT size = {bitmap.bmWidth, bitmap.bmHeight};
    POINT origin = {0, 0};
    // The bitmap's pixel size and origin are turned into the memory DC's logical units before
    // being stretched over the whole client area.
    DPtoLP(memory, &size, 1);
    DPtoLP(memory, &origin, 1);
    StretchBlt(dc, 0, 0, client.right, client.bottom, memory, origin.x, origin.y, size.x, size.y, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
    EndPaint(window, &ps);
}

}  // namespace

LRESULT CALLBACK AgentWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        agent.window = window;
        // Returning -1 makes window creation fail, as it does when the icon image is missing.
        if (!createAgent(window, reinterpret_cast<LPCREATESTRUCTA>(lParam)->hInstance)) return -1;
        return 0;
    case WM_DESTROY:
        onDestroy(window);
        return 0;
    case WM_SIZE:
        // The agent is either in the notification area or shown whole, never a taskbar button.
        if (wParam == kSizeMinimized) ShowWindow(window, SW_HIDE);
        return 0;
    case WM_PAINT:
        paintPicture(window);
        return 0;
    case WM_CLOSE:
        // Destroying the window leads to WM_DESTROY, where onDestroy ends the program.
        DestroyWindow(window);
        return 0;
    case WM_COMMAND:
        onCommand(window, wParam);
        return 0;
    case WM_TIMER:
        // Both timers land here; the id tells pollReceiver whether to dispatch a code or repeat
        // the task switch.
        pollReceiver(window, wParam);
        return 0;
    case kNotifyCallback:
        onNotifyIcon(window, lParam);
        return 0;
    case kRegisterMessage:
        registerPlayer(wParam, lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
