// The agent's state: everything its window, the receiver polling and the mouse mode share, one
// instance per process, alive until the window is destroyed.
#pragma once

#include "win/types.h"

struct AgentState {
    HINSTANCE instance;
    HWND window;
    HBITMAP picture;             // "remocon", stretched over the client area

    // Settings.
    WORD basePort;               // the receiver card's port; 0 while no port is selected
    UINT checkedPortItem;        // the port item with the check mark; 0 for none
    int screenWidth;             // read once, at window creation
    int screenHeight;
    UINT_PTR pollTimer;          // timer 1, 20 ms
    char tvCommand[80];          // WIN.INI [MERAK] TV
    char vcdCommand[80];         // WIN.INI [MERAK] VCD
    char depthViewPath[80];      // WIN.INI [DepthView] path
    char subTitlerPath[80];      // WIN.INI [SubTitler] path
    char internetDirectoryCommand[80];  // RCV.INI [Internet Directory] PATH, read at each press

    // Receiver polling.
    int lastCode;                // the byte read on the current tick
    HWND registeredWindow;       // the player that registered, or null
    HWND atiPlayerWindow;        // "ATI VIDEO PLAYER", looked up on every tick
    int mouseMode;
    int altTabState;             // 1 while an emulated Alt+Tab holds Alt down
    UINT_PTR altTabTimer;        // timer 2, 500 ms; non-zero once started
    int altHeld;                 // 1 from the task switch's Alt press until its release
    int idleCountdown;           // idle ticks left before the repeat state is reset

    // Mouse mode.
    int moveStep;                // one move covers 2 x moveStep pixels
    int rightClickAltArmed;      // the next right click taps Alt
    POINT pointerPos;            // where the pointer was after the last move
};

extern AgentState agent;

// The state of a freshly started agent.
AgentState initialAgentState();

// The agent's window class, caption and its two timers.
extern const char kAgentClass[];
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT_PTR kAltTabTimer = 2;

// Messages of the agent: the notification icon's callback and a player's registration.
constexpr UINT kNotifyCallback = 1246;
constexpr UINT kRegisterMessage = 5000;
constexpr LPARAM kRegisterTag = 0x474C454E;  // "GLEN" from the high byte down

// The program: single-copy check, window, message loop. Returns the exit code (0).
int runAgent(HINSTANCE instance);

// Registers the class and creates the hidden window, as the start-up does; null when another
// copy runs or the window cannot be made. Tests drive the window from here.
HWND startAgentWindow(HINSTANCE instance);

LRESULT CALLBACK AgentWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
