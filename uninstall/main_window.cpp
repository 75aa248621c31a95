// The full-screen main window: the title, and the steps of the removal as commands that the
// window posts to itself.
#include "actions/profile_actions.h"
#include "actions/progman_script.h"
#include "actions/progress_window.h"
#include "actions/registry_actions.h"
#include "actions/utilities.h"
#include "uninstall/uninstall_ids.h"
#include "uninstall/uninstall_state.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/profile.h"
#include "win/user.h"

#include <cstdio>
#include <cstring>

namespace {

void postStep(HWND window, int command)
{
    PostMessageA(window, WM_COMMAND, command, 0);
}

void onCreate(HWND window)
{
    uninstall.mainWindow = window;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int height = screenWidth >= 1024 ? 36 : screenWidth < 800 ? 24 : 30;
    uninstall.headingFont = CreateFontA(height, height / 2, 0, 0, FW_BOLD, TRUE, 0, 0, 0, 0, 0, 0, 0, "Arial");
    postStep(window, CMD_PATH_AND_GROUP);
}

// The teal background, and the title three times: a black shadow, silver, and white on top.
void onPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);

    HBRUSH background = CreateSolidBrush(RGB(0, 128, 128));
    FillRect(dc, &client, background);
    DeleteObject(background);

    HGDIOBJ previousFont = SelectObject(dc, uninstall.headingFont);
    int previousMode = SetBkMode(dc, TRANSPARENT);
    struct Layer {
        int x, y;
        COLORREF color;
    };
    const Layer layers[] = {{50, 108, RGB(0, 0, 0)}, {48, 106, RGB(192, 192, 192)}, {46, 104, RGB(255, 255, 255)}};
    int length = static_cast<int>(std::strlen(uninstall.windowTitle));
    for (const Layer& layer : layers) {
        SetTextColor(dc, layer.color);
        TextOutA(dc, client.left + layer.x, client.top + layer.y, uninstall.windowTitle, length);
    }
    SetBkMode(dc, previousMode);
    SelectObject(dc, previousFont);
    EndPaint(window, &ps);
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
    switch (message) {
    case WM_CREATE:
        onCreate(window);
        return 0;
    case WM_PAINT:
        onPaint(window);
        return 0;
    case WM_COMMAND:
        onStep(window, LOWORD(wParam));
        return 0;
    case WM_UNSETUP_SCRIPT_DONE:
        postStep(window, CMD_UNDO_ACTIONS);
        return 0;
    case WM_DESTROY:
        onDestroy();
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
