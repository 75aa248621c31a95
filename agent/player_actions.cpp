/*
 * Carries out the player-side actions that dispatch picks from the key table. Most actions try the
 * registered player's private message first, then fall back to another window or to keystrokes
 * injected with keybd_event. The task switch is spread over calls: switchTask holds Alt and starts
 * timer 2, repeatTaskSwitch taps Tab or lets Alt go on each of its ticks, and endTaskSwitch
 * releases Alt when the agent ends.
 */
#include "agent/player_actions.h"

#include "agent/agent_state.h"
#include "agent/receiver.h"
#include "agent/settings.h"

#include "win/input.h"
#include "win/process.h"
#include "win/user.h"

#include <iterator>

namespace {

// keybd_event flags of a press: neither the extended-key nor the key-up bit.
constexpr DWORD kPressFlags = 0xE0;

constexpr UINT kTvMessage = 7026;
constexpr UINT kVcdMessage = 7027;
constexpr UINT kTaskSwitchMessage = 7054;
constexpr UINT kCloseMessage = 7056;

constexpr BYTE kAltScan = 0x11;
constexpr BYTE kTabScan = 0x0D;
constexpr BYTE kF4Scan = 0x0C;

// Each press must be paired with a release, or the key stays down for the system.
void press(BYTE virtualKey, BYTE scan) { keybd_event(virtualKey, scan, kPressFlags, 0); }
void release(BYTE virtualKey, BYTE scan) { keybd_event(virtualKey, scan, KEYEVENTF_KEYUP, 0); }

void start(LPCSTR commandLine) { WinExec(commandLine, SW_SHOWNORMAL); }

// The launch chain of the TV and VCD keys: the configured program, the companion program, the
// player's message, else the vendor's player.
void launch(LPCSTR command, LPCSTR companion, UINT message, LPCSTR vendorPlayer) {
    // An empty configured command is skipped. For example, with no TV command but a DepthView
    // path, that path is started and no message is sent.
    if (command[0])
        start(command);
    else if (companion[0])
        start(companion);
    else if (agent.registeredWindow)
        PostMessageA(agent.registeredWindow, message, 0, 0);
    else if (agent.atiPlayerWindow)
        PostMessageA(agent.atiPlayerWindow, message, 0, 0);
    else
        start(vendorPlayer);
}

struct PlayerWindow {
    const char* className;
    const char* title;
};

// The players that the close key closes, the first present first.
const PlayerWindow kClosablePlayers[] = {
    {"WINTVCLASS", "WinTV"},
    {"TPlayerForm", "PlayDeck"},
    {"MERAK_WinCAP_WClass", "\xC4\xB8\xBC\xC7 \xB5\xF0\xC4\xDA\xB4\xF5"},  // "캡션 디코더"
    {"Tscreen", "screen"},
    {"DisplayScreen", "ScreenWindow"},
};

}  // namespace

void tapKey(BYTE virtualKey, BYTE scan) {
    press(virtualKey, scan);
    release(virtualKey, scan);
}

void routeToPlayer(UINT message, BYTE virtualKey, BYTE scan) {
    if (agent.registeredWindow)
        PostMessageA(agent.registeredWindow, message, 0, 0);
    else if (agent.atiPlayerWindow)
        PostMessageA(agent.atiPlayerWindow, message, 0, 0);
    else
        tapKey(virtualKey, scan);
}

void routeToSystem(UINT message, BYTE virtualKey, BYTE scan) {
    if (agent.registeredWindow)
        PostMessageA(agent.registeredWindow, message, 0, 0);
    else
        tapKey(virtualKey, scan);
}

// Rows marked kMappedScan take the low byte of the platform's translation of their virtual key;
// other rows use their own byte.
BYTE fallbackScan(const KeyRow& row) {
    if (row.scan != kMappedScan) return static_cast<BYTE>(row.scan);
    return static_cast<BYTE>(MapVirtualKeyA(row.virtualKey, MAPVK_VK_TO_VSC) & 0xFF);
}

void launchTv() { launch(agent.tvCommand, agent.depthViewPath, kTvMessage, "ATIPLAY.exe TUNER"); }

void launchVcd() { launch(agent.vcdCommand, agent.subTitlerPath, kVcdMessage, "ATIPLAY.exe MPEG"); }

void startInternetDirectory() {
    if (readInternetDirectoryCommand()) start(agent.internetDirectoryCommand);
}

void closePlayer() {
    // Every window is looked up first; the first one found in list order is the one closed.
    HWND found[std::size(kClosablePlayers)];
    for (std::size_t i = 0; i < std::size(kClosablePlayers); ++i)
        found[i] = FindWindowA(kClosablePlayers[i].className, kClosablePlayers[i].title);
    for (HWND window : found)
        if (window) {
            // Waits until the player has handled it; polling stops meanwhile.
            SendMessageA(window, WM_CLOSE, 0, 0);
            return;
        }
    if (agent.registeredWindow) {
        PostMessageA(agent.registeredWindow, kCloseMessage, 0, 0);
        return;
    }
    // Alt goes down before F4 so the system sees Alt+F4, then both are released.
    press(VK_MENU, kAltScan);
    press(VK_F4, kF4Scan);
    release(VK_MENU, kAltScan);
    release(VK_F4, kF4Scan);
}

void switchTask(HWND window) {
    if (agent.registeredWindow) {
        PostMessageA(agent.registeredWindow, kTaskSwitchMessage, 0, 0);
        return;
    }
    // On the first press, Alt stays down while Tab is tapped, and timer 2 taps Tab again every 500
    // ms. Each later press resets the countdown to 4. countIdle clears altTabState only after four
    // idle 20 ms ticks in a row, or nine after the first press. The next timer 2 tick then
    // releases Alt.
    if (agent.altTabState == 0) {
        press(VK_MENU, kAltScan);
        agent.altHeld = 1;
        tapKey(VK_TAB, kTabScan);
        agent.altTabTimer = SetTimer(window, kAltTabTimer, 500, nullptr);
        agent.altTabState = 1;
        agent.idleCountdown = 9;
    } else {
        agent.idleCountdown = 4;
    }
}

void repeatTaskSwitch(HWND window) {
    if (agent.altTabState == 1) {
        tapKey(VK_TAB, kTabScan);
        return;
    }
    release(VK_MENU, kAltScan);
    agent.altHeld = 0;
    if (agent.altTabTimer) KillTimer(window, kAltTabTimer);
}

void endTaskSwitch() {
    // Nothing to do unless a switch left Alt down.
    if (!agent.altHeld) return;
    release(VK_MENU, kAltScan);
    agent.altHeld = 0;
}
