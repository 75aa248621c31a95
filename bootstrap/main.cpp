// The program entry of Install: no command-line tail launches setup, a file path cleans up.
#include "bootstrap/install_state.h"
#include "win/process.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandTail, int show)
{
    return runInstall(instance, commandTail, show);
}
