// The full-screen main window: the heading, and the steps of the installation as commands that
// the window posts to itself.
#include "actions/drawing.h"
#include "actions/profile_actions.h"
#include "actions/progman_script.h"
#include "actions/progress_window.h"
#include "actions/registry_actions.h"
#include "actions/step_window.h"
#include "actions/utilities.h"
#include "setup/setup_ids.h"
#include "setup/setup_state.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/kernel.h"
#include "win/paint.h"
#include "win/profile.h"
#include "win/user.h"

#include <cstdio>

namespace {

void onCreate(HWND window)
{
    setup.mainWindow = window;
    // The start directory is restored in onDestroy.
    GetCurrentDirectoryA(sizeof setup.startDirectory, setup.startDirectory);

    setup.headingFont = createTitleFont();

    HDC dc = GetDC(window);
    // Only the low 16 bits of measureFont's result are kept; onPaint uses this value to centre the
    // heading vertically.
    setup.widestCharacter = static_cast<int>(measureFont(dc, setup.headingFont) & 0xFFFF);
    ReleaseDC(window, dc);

    // The install path defaults to the script's GROUP PATH, and to C:\TAVEL when that key is
    // missing.
    GetPrivateProfileStringA("GROUP", "PATH", "C:\\TAVEL", setup.installPath, sizeof setup.installPath,
                             setup.scriptPath);
    // The first step is posted rather than run, so the destination dialog opens only after
    // creation has finished.
    postStep(window, CMD_DESTINATION);
}

// The heading three times: a black shadow, a green middle and yellow on top, halfway down the
// space above the dialogs.
void onPaint(HWND window)
{
    // Half of the space above a 300-pixel dialog area, halved again, minus half the character
    // measure. On a 768-pixel screen this is 117 minus half of widestCharacter; a negative result
    // is clamped to 0.
    int top = ((GetSystemMetrics(SM_CYSCREEN) - 300) / 2) / 2 - setup.widestCharacter / 2;
    paintTitleScreen(window, setup.headingFont, setup.heading, top < 0 ? 0 : top, RGB(0, 128, 0), RGB(255, 255, 0));
}

LPCSTR restartTemplate()
{
    // Besides returning a template name, this rewrites an unknown kind to 3, so the record's BOOT
    // key still sees a restart.
    switch (setup.restartKind) {
    case 1: return "LOGOFFDLG";
    case 2: return "SHUTDOWNDLG";
    case 3: return "REBOOTDLG";
    case 5: return "FORCEDLG";
    case 9: return "POWEROFFDLG";
    default:
        // A kind without a dialog of its own is offered as a reboot.
        setup.restartKind = 3;
        return "EXITDLG";
    }
}

// Each step posts the next one. Cancelling either dialog destroys the window without setting
// finished.
void onStep(HWND window, int command)
{
    SetupActionContext context;
    switch (command) {
    case CMD_DESTINATION: {
        INT_PTR result = DialogBoxParamA(setup.instance, setup.koreanMode ? "HEXECPATH" : "EXECPATH", window,
                                         ExecPathDlgProc, 0);
        if (result == IDCANCEL)
            DestroyWindow(window);
        else
            postStep(window, CMD_FILECOPY);
        break;
    }
    case CMD_FILECOPY: {
        INT_PTR result = DialogBoxParamA(setup.instance, "FILECOPY", window, FileCopyDlgProc, 0);
        if (result == RESULT_INVALID_PATH) {
            MessageBoxA(window, "The path name is invalid. Please modify the path name !", "Setup Error",
                        MB_ICONSTOP);
            // Sent rather than posted, so the destination dialog reopens before this step returns.
            SendMessageA(window, WM_COMMAND, CMD_DESTINATION, 0);
        } else if (result == IDCANCEL) {
            DestroyWindow(window);
        } else {
            postStep(window, CMD_DELETIONS);
        }
        break;
    }
    case CMD_DELETIONS:
        deleteListedFiles();
        postStep(window, CMD_PROGRAM_GROUP);
        break;
    case CMD_PROGRAM_GROUP:
        // When a Program Manager script was written, it runs with a progress window.
        // SetupWndProc's StepWindow pairs WM_SCRIPT_FINISHED with CMD_ACTIONS. Otherwise the
        // actions step follows directly.
        if (writeProgmanScript(context, ACTION_INSTALL, setup.scriptPath, setup.recordPath))
            startCommandScript(&setup.progressWindow, ACTION_INSTALL, setup.instance, window, setup.setupDirectory);
        else
            postStep(window, CMD_ACTIONS);
        break;
    case CMD_ACTIONS:
        applyRegistrySection(context, ACTION_INSTALL, setup.scriptPath, setup.recordPath);
        applyProfileSection(context, ACTION_INSTALL, setup.scriptPath, setup.recordPath);
        // A BOOT of 0 skips the restart dialog.
        setup.restartKind = static_cast<int>(GetPrivateProfileIntA("SETUP", "BOOT", 0, setup.scriptPath));
        if (setup.restartKind != 0) {
            SetFocus(window);
            postStep(window, CMD_RESTART);
        } else {
            postStep(window, CMD_FINISH);
        }
        break;
    case CMD_RESTART:
        setup.restartAnswer = DialogBoxParamA(setup.instance, restartTemplate(), window, RestartDlgProc, 0);
        postStep(window, CMD_FINISH);
        break;
    case CMD_FINISH:
        // Only this path sets finished, which lets onDestroy write the closing keys.
        setup.finished = TRUE;
        DestroyWindow(window);
        break;
    default:
        break;
    }
}

// The closing keys of the record. BOOT says whether the uninstall program is to offer a restart:
// so when this script asked for one, or an earlier installation recorded it.
void writeClosingKeys()
{
    LPCSTR record = setup.recordPath;
    char number[16];
    std::snprintf(number, sizeof number, "%d", setup.groupCount);
    WritePrivateProfileStringA("GROUP", "COUNT", number, record);
    WritePrivateProfileStringA("SETUP", "VERSION", setup.versionText, record);
    WritePrivateProfileStringA("SETUP", "TITLE", setup.dialogTitle, record);
    WritePrivateProfileStringA("GROUP", "NAME", setup.groupName, record);
    WritePrivateProfileStringA("GROUP", "PATH", setup.installPath, record);
    // The record's earlier BOOT value is read before it is overwritten, so an earlier
    // installation's request for a restart is kept.
    BOOL restart = setup.restartKind != 0 || GetPrivateProfileIntA("SETUP", "BOOT", 0, record) != 0;
    WritePrivateProfileStringA("SETUP", "BOOT", restart ? "1" : "0", record);
}

void onDestroy()
{
    // The drive is made current first, then the full start directory.
    char drive[3] = {setup.startDirectory[0], ':', '\0'};
    SetCurrentDirectoryA(drive);
    SetCurrentDirectoryA(setup.startDirectory);

    DeleteObject(setup.headingFont);
    setup.headingFont = nullptr;

    char commandScript[160];
    std::snprintf(commandScript, sizeof commandScript, "%s\\WININST.INF", setup.setupDirectory);
    // The script and setup directory are removed whether or not the installation finished.
    deleteFileQuietly(setup.scriptPath);
    deleteFileQuietly(commandScript);
    removeDirectoryChain(setup.setupDirectory);

    if (setup.finished && setup.recordFlag)
        writeClosingKeys();
    // Ends the message loop once cleanup is done.
    PostQuitMessage(0);
}

}  // namespace

LRESULT CALLBACK SetupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Built once and shared by every message.
    static const StepWindow steps = {onCreate, onPaint, onStep, WM_SCRIPT_FINISHED, CMD_ACTIONS, onDestroy};
    return stepWindowMessage(steps, window, message, wParam, lParam);
}
