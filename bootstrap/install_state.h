// The bootstrap's state: one instance per process. Launcher mode expands the setup program, its
// script and the uninstall program from the disk and starts setup; cleaner mode deletes the file
// that its command line names as soon as it can.
#pragma once

#include "win/types.h"

// Posted by the notice window to itself after each paint: expand the files.
#define WM_EXPAND_FILES 5684

// Where the setup program and its script are staged: the root of drive C.
#define STAGING_LOCATION "C:"

// The cleaner's polling period, and how long it keeps trying before it gives up.
#define CLEANER_TICK_MS 100
#define CLEANER_LIMIT_MS (10 * 60 * 1000)

struct InstallState {
    BOOL cleanerMode;
    char fileToDelete[256];    // cleaner: the whole command-line tail
    char ownDirectory[256];    // launcher: this program's path cut at its last backslash
    char commandToStart[256];  // set once the three files are expanded
    BOOL expansionDone;        // the expansion runs once per process, however often it is posted
    DWORD cleanerStart;        // tick count of the cleaner's first attempt
    HINSTANCE instance;
    HWND window;
};

extern InstallState install;

// The program: COMMAND_TAIL empty for the launcher, a file path for the cleaner; SHOW is the show
// mode the process was started with. Returns the exit code (0).
int runInstall(HINSTANCE instance, LPCSTR commandTail, int show);

LRESULT CALLBACK InstallWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Expands the three files; on success the command to start is set. The window goes either way.
void expandSetupFiles(HWND window);

// One attempt of the cleaner; the window goes once the file is gone or will not go.
void cleanerTick(HWND window);
