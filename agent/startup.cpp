// Start-up of the agent: one copy only, the window class, the hidden window, the picture, the
// player that was there before the agent, and the message loop.
#include "agent/agent_state.h"

#include "win/gdi.h"
#include "win/resource.h"
#include "win/styles.h"
#include "win/user.h"

AgentState agent;

const char kAgentClass[] = "GLENTA";

namespace {

const char kCaption[] = " \xB8\xAE\xB8\xF0\xC4\xDC ";  // " 리모콘 "
// A player of this title that runs before the agent counts as registered.
const char kRegisteringPlayerTitle[] = "Remote Control";

BOOL registerAgentClass(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = AgentWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, "rcv707");
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = "ESCMENU";
    wc.lpszClassName = kAgentClass;
    return RegisterClassA(&wc) != 0;
}

}  // namespace

AgentState initialAgentState() {
    AgentState s = {};
    s.idleCountdown = 9;
    s.moveStep = 1;
    return s;
}

HWND startAgentWindow(HINSTANCE instance) {
    if (FindWindowA(kAgentClass, nullptr)) return nullptr;
    agent = initialAgentState();
    if (!registerAgentClass(instance)) return nullptr;
    // Never shown at start: the agent lives in the notification area until asked for.
    HWND window = CreateWindowExA(0, kAgentClass, kCaption, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 200, 400, nullptr, nullptr, instance, nullptr);
    if (!window) {
        UnregisterClassA(kAgentClass, instance);
        return nullptr;
    }
    agent.window = window;
    agent.picture = LoadBitmapA(instance, "remocon");
    agent.registeredWindow = FindWindowA(nullptr, kRegisteringPlayerTitle);
    return window;
}

int runAgent(HINSTANCE instance) {
    if (!startAgentWindow(instance)) return 0;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (agent.picture) DeleteObject(agent.picture);
    UnregisterClassA(kAgentClass, instance);
    return static_cast<int>(msg.wParam);
}
