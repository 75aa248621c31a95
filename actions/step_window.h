// The full-screen main window of the setup and uninstall programs: it goes through the program's
// steps as commands that it posts to itself, one step leading to the next. What each step does is
// the program's own; the window's procedure is the same.
#pragma once

#include "win/types.h"

struct StepWindow {
    void (*create)(HWND window);
    void (*paint)(HWND window);
    void (*step)(HWND window, int command);
    UINT scriptDone;  // the progress window's end message: the command script has run
    int afterScript;  // the step that follows the command script
    void (*destroy)();
};

// Posts the step COMMAND to WINDOW: it runs once the current step has returned.
void postStep(HWND window, int command);

LRESULT stepWindowMessage(const StepWindow& steps, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
