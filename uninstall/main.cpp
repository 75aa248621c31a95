// The program entry of _UNSETUP: the command-line tail is the uninstall record's path.
#include "uninstall/uninstall_state.h"
#include "win/process.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandTail, int show)
{
    return runUninstall(instance, commandTail, show);
}
