// Mouse mode: the pointer pad moves the pointer with a step that grows while a pad key is held
// and wraps it around the screen's edges; two keys click.
#include "agent/agent_state.h"
#include "agent/notify_icon.h"
#include "agent/receiver.h"

#include "win/input.h"

namespace {

constexpr int kVerticalStepLimit = 5;
constexpr int kHorizontalStepLimit = 7;

// Puts the pointer at (X, Y) after it crossed an edge.
void wrapTo(int x, int y) {
    SetCursorPos(x, y);
    agent.pointerPos = {x, y};
}

}  // namespace

void movePointer(PointerMove direction) {
    agent.idleCountdown = 3;
    const int distance = 2 * agent.moveStep;
    int dx = 0;
    int dy = 0;
    switch (direction) {
    case PointerMove::down: dy = distance; break;
    case PointerMove::right: dx = distance; break;
    case PointerMove::up: dy = -distance; break;
    case PointerMove::left: dx = -distance; break;
    }
    mouse_event(MOUSEEVENTF_MOVE, static_cast<DWORD>(dx), static_cast<DWORD>(dy), 0, 0);
    setNotifyIcon("RCV70711");
    GetCursorPos(&agent.pointerPos);
    const POINT at = agent.pointerPos;
    bool vertical = direction == PointerMove::down || direction == PointerMove::up;
    switch (direction) {
    case PointerMove::down:
        if (at.y > agent.screenHeight - 2) wrapTo(at.x, 0);
        break;
    case PointerMove::up:
        if (at.y == 0) wrapTo(at.x, agent.screenHeight);
        break;
    case PointerMove::right:
        if (at.x > agent.screenWidth - 2) wrapTo(0, at.y);
        break;
    case PointerMove::left:
        if (at.x == 0) wrapTo(agent.screenWidth, at.y);
        break;
    }
    if (agent.moveStep < (vertical ? kVerticalStepLimit : kHorizontalStepLimit)) ++agent.moveStep;
}

void clickLeft() { mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0); }

void clickRight() {
    mouse_event(MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
    if (agent.rightClickAltArmed) {
        tapKey(VK_MENU, 0x11);
        agent.rightClickAltArmed = 0;
    } else {
        agent.rightClickAltArmed = 1;
    }
}
