/*
 * Passes the main window's messages to the functions of a StepWindow table. The low word of
 * WM_COMMAND is the step number handed to step. The progress window's end message, which is not a
 * fixed case value, becomes a posted afterScript step.
 */
#include "actions/step_window.h"

#include "win/user.h"

void postStep(HWND window, int command)
{
    PostMessageA(window, WM_COMMAND, command, 0);
}

LRESULT stepWindowMessage(const StepWindow& steps, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        steps.create(window);
        return 0;
    case WM_PAINT:
        steps.paint(window);
        return 0;
    case WM_COMMAND:
        steps.step(window, LOWORD(wParam));
        return 0;
    case WM_DESTROY:
        steps.destroy();
        return 0;
    default:
        if (message == steps.scriptDone) {
            postStep(window, steps.afterScript);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
