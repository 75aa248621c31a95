// The program entry of the remote-control agent; its command line is not used.
#include "agent/agent_state.h"
#include "win/process.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return runAgent(instance); }
