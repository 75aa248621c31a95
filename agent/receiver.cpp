// The tick: one port read, the "ATI VIDEO PLAYER" lookup, the mouse-mode rules of the code, and
// then either the Alt+Tab repeat step (timer 2) or the dispatch of the code (timer 1).
#include "agent/receiver.h"

#include "agent/agent_state.h"
#include "agent/key_table.h"
#include "agent/notify_icon.h"
#include "agent/player_actions.h"

#include "win/conio.h"
#include "win/user.h"

namespace {

constexpr int kPointerPadBit = 0x80;
constexpr int kFirstArrowCode = 73;
constexpr int kLastArrowCode = 76;

// A code without a row: after enough of them in a row the repeat state is let go.
void countIdle() {
    if (--agent.idleCountdown == 0) {
        agent.idleCountdown = 3;
        agent.moveStep = 1;
        agent.altTabState = 0;
    }
}

void dispatchNormal(HWND window, const KeyRow& row) {
    switch (row.normal) {
    case NormalAction::playerKey: routeToPlayer(row.message, row.virtualKey, fallbackScan(row)); break;
    case NormalAction::systemKey: routeToSystem(row.message, row.virtualKey, fallbackScan(row)); break;
    case NormalAction::closePlayer: closePlayer(); break;
    case NormalAction::internetDirectory: startInternetDirectory(); break;
    case NormalAction::mouseMode: enterMouseMode(); break;
    case NormalAction::taskSwitch: switchTask(window); break;
    case NormalAction::tvLaunch: launchTv(); break;
    case NormalAction::vcdLaunch: launchVcd(); break;
    case NormalAction::nothing: break;
    }
}

void dispatchInMouseMode(const KeyRow& row) {
    switch (row.inMouseMode) {
    case MouseAction::nothing: break;
    case MouseAction::leaveMouseMode: leaveMouseMode(); break;
    case MouseAction::rightClick: clickRight(); break;
    case MouseAction::leftClick: clickLeft(); break;
    case MouseAction::moveDown: movePointer(PointerMove::down); break;
    case MouseAction::moveRight: movePointer(PointerMove::right); break;
    case MouseAction::moveUp: movePointer(PointerMove::up); break;
    case MouseAction::moveLeft: movePointer(PointerMove::left); break;
    }
}

}  // namespace

LRESULT pollReceiver(HWND window, WPARAM timerId) {
    // With no port chosen nothing is read: the agent never touches a port the user did not pick.
    agent.lastCode = agent.basePort ? (_inp(agent.basePort) & 0xFF) : 0;
    agent.atiPlayerWindow = FindWindowA(nullptr, "ATI VIDEO PLAYER");
    if (agent.lastCode & kPointerPadBit) enterMouseMode();
    if (agent.lastCode >= kFirstArrowCode && agent.lastCode <= kLastArrowCode) leaveMouseMode();
    if (timerId == kAltTabTimer) {
        repeatTaskSwitch(window);
        return 0;
    }
    dispatchCode(window, agent.lastCode);
    return 0;
}

void registerPlayer(WPARAM window, LPARAM tag) {
    if (tag == kRegisterTag) agent.registeredWindow = reinterpret_cast<HWND>(window);
}

void dispatchCode(HWND window, int code) {
    const KeyRow* row = findKeyRow(code);
    if (!row) {
        countIdle();
        return;
    }
    if (agent.mouseMode)
        dispatchInMouseMode(*row);
    else
        dispatchNormal(window, *row);
}

void enterMouseMode() {
    agent.mouseMode = 1;
    setNotifyIcon("RCV7071");
}

void leaveMouseMode() {
    agent.mouseMode = 0;
    setNotifyIcon("RCV707");
}
