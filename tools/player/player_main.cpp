// The player of the PC: C:\WINDOWS\ATIPLAY.EXE (started as "ATIPLAY.exe TUNER" or "ATIPLAY.exe
// MPEG"), or the same program under another name, which registers with the remote-control agent.
#include "player_window.h"

#include "win/process.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    return runPlayer(instance, commandLine ? commandLine : "", show);
}
