// The full-screen main window: the title, and the steps of the removal as commands that the
// window posts to itself.
#include "actions/drawing.h"
#include "actions/profile_actions.h"
#include "actions/progman_script.h"
#include "actions/progress_window.h"
#include "actions/registry_actions.h"
#include "actions/step_window.h"
#include "actions/utilities.h"
#include "uninstall/uninstall_ids.h"
#include "uninstall/uninstall_state.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/profile.h"
#include "win/user.h"

#include <cstdio>

namespace {

void onCreate(HWND window)
{
    uninstall.mainWindow = window;
    uninstall.headingFont = createTitleFont();
    postStep(window, CMD_PATH_AND_GROUP);
}

// The title three times: a black shadow, silver, and white on top.
void onPaint(HWND window)
{
    paintTitleScreen(window, uninstall.headingFont, uninstall.windowTitle, 106, RGB(192, 192, 192), RGB(255, 255, 255));
}

void finish(HWND window)
{
    uninstall.finished = TRUE;
    DestroyWindow(window);
}

void onStep(HWND window, int command)
{
    UninstallActionContext context;
    LPCSTR record = uninstall.recordPath;
    switch (command) {
    case CMD_PATH_AND_GROUP: {
        // A group name that no quotes can hold could smuggle a command into the removal script:
        // it is refused as an invalid path, and the dialog opens again with what was typed.
        LPARAM again = 0;
        for (;;) {
            INT_PTR result = DialogBoxParamA(uninstall.instance, uninstall.koreanMode ? "HEXECPATH" : "EXECPATH",
                                             window, PathGroupDlgProc, again);
            if (result == IDCANCEL) {
                DestroyWindow(window);
                break;
            }
            if (progmanNameQuotable(uninstall.groupName)) {
                postStep(window, CMD_DELETE_FILES);
                break;
            }
            MessageBoxA(window, "The path name is invalid. Please modify the path name !", "UnInstall Error",
                        MB_ICONSTOP);
            again = 1;
        }
        break;
    }
    case CMD_DELETE_FILES:
        if (DialogBoxParamA(uninstall.instance, "FILEDEL", window, FileDeleteDlgProc, 0) == IDCANCEL)
            DestroyWindow(window);
        else
            postStep(window, CMD_PROGRAM_GROUP);
        break;
    case CMD_PROGRAM_GROUP:
        if (writeProgmanScript(context, ACTION_UNINSTALL, record, nullptr))
            startCommandScript(&uninstall.progressWindow, ACTION_UNINSTALL, uninstall.instance, window,
                               uninstall.ownDirectory);
        else
            postStep(window, CMD_UNDO_ACTIONS);
        break;
    case CMD_UNDO_ACTIONS:
        applyRegistrySection(context, ACTION_UNINSTALL, record, nullptr);
        applyProfileSection(context, ACTION_UNINSTALL, record, nullptr);
        postStep(window, GetPrivateProfileIntA("SETUP", "BOOT", 0, record) != 0 ? CMD_EXIT_DIALOG : CMD_FINISH);
        break;
    case CMD_EXIT_DIALOG:
        uninstall.restartAnswer = DialogBoxParamA(uninstall.instance, "EXITDLG", window, ExitDlgProc, 0);
        finish(window);
        break;
    case CMD_FINISH:
        finish(window);
        break;
    default:
        break;
    }
}

// The record and the emptied install path go only with a finished removal; the removal script
// goes in every case.
void onDestroy()
{
    DeleteObject(uninstall.headingFont);
    uninstall.headingFont = nullptr;
    if (uninstall.finished) {
        deleteFileQuietly(uninstall.recordPath);
        removeDirectoryChain(uninstall.installPath);
    }
    char commandScript[160];
    std::snprintf(commandScript, sizeof commandScript, "%s\\WININST.INF", uninstall.ownDirectory);
    deleteFileQuietly(commandScript);
    PostQuitMessage(0);
}

}  // namespace

LRESULT CALLBACK UninstallWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const StepWindow steps = {onCreate, onPaint, onStep, WM_UNSETUP_SCRIPT_DONE, CMD_UNDO_ACTIONS, onDestroy};
    return stepWindowMessage(steps, window, message, wParam, lParam);
}
