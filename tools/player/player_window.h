// The player of the PC that the remote-control agent serves. Two kinds share one program:
// the outside vendor's player, titled "ATI VIDEO PLAYER" and found by the agent by its title,
// and a player that registers its window with the agent. Both show what they play and the last
// inputs they received. The same program can open the windows of other players that the
// agent's close key knows, to show which it closes first.
#pragma once

#include "player_inputs.h"

#include "win/types.h"

#include <deque>
#include <string>
#include <vector>

enum class PlayerKind {
    vendor,       // "ATI VIDEO PLAYER": found by the agent, never registers
    registering,  // "Remote Control": registers with the agent while it runs
};

// The agent's registration message, its tag, and the class of the agent's window.
constexpr UINT kRegisterWithAgent = 5000;
constexpr LPARAM kAgentTag = 0x474C454E;
extern const char kAgentClass[];

extern const char kVendorTitle[];
extern const char kRegisteringTitle[];

struct PlayerState {
    HINSTANCE instance = nullptr;
    PlayerKind kind = PlayerKind::vendor;
    HWND window = nullptr;
    PlayerShow show;
    std::deque<PlayerInput> inputs;  // the last ones, oldest first
    int openWindows = 0;             // the program ends when its last window has gone
};

extern PlayerState g_player;

// Opens the player window of KIND for the command-line ARGUMENTS ("TUNER", "MPEG [file]", or a
// film's path); the registering kind registers with a running agent. Null when it cannot.
HWND openPlayer(HINSTANCE instance, PlayerKind kind, const std::string& arguments, int show);

// One window of another player that the agent's close key looks for.
struct CloseTestWindow {
    const char* className;
    const char* title;
};
// In the order in which the agent closes them.
extern const CloseTestWindow kCloseTestWindows[5];

// Opens the windows of PRIORITIES (1 to 5 in kCloseTestWindows; all five when empty). False,
// after opening none, when a priority is outside 1 to 5.
bool openCloseTestWindows(HINSTANCE instance, const std::vector<int>& priorities, int show);

// Runs the program for its command line: "[/close-test [N...]] | [TUNER | MPEG [file] | file]";
// the kind comes from the program's own file name (ATIPLAY.EXE is the vendor's player).
int runPlayer(HINSTANCE instance, const std::string& commandLine, int show);
