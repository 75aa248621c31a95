// The uninstall state: everything the steps of one removal share, one instance per process.
#pragma once

#include "actions/action_context.h"
#include "win/types.h"

struct UninstallState {
    HINSTANCE instance;
    HWND mainWindow;
    char ownDirectory[128];     // where this program and its WININST.INF lie
    char recordPath[MAX_PATH];  // the command line: the installation's _UNSETUP.INI
    BOOL koreanMode;
    int groupCount;             // [GROUP] COUNT of the record, bounded by the [GROUPn] sections present
    int totalFiles;             // files over all groups
    char windowTitle[256];      // "Uninstallation of %s"
    char heading[128];          // shown at the top of the dialogs
    char installPath[128];
    char groupName[128];
    HFONT headingFont;
    HWND progressWindow;
    INT_PTR restartAnswer;      // ANSWER_RESTART or ANSWER_NO_RESTART once asked
    BOOL finished;

    // Deletion counters of the file deletion dialog; they run once per program start.
    int nextGroup;     // the group that begins next
    int groupFiles;    // files of the current group
    int indexInGroup;  // the next file's ITEM number within its group
    int filesDeleted;  // over all groups
    BOOL busy;         // a file is being deleted
};

extern UninstallState uninstall;

// The view of the uninstall state that the installer actions take. Nothing is recorded.
class UninstallActionContext : public ActionContext {
public:
    LPCSTR installPath() const override { return uninstall.installPath; }
    LPCSTR groupName() const override { return uninstall.groupName; }
    BOOL recordFlag() const override { return FALSE; }
    LPCSTR programDirectory() const override { return uninstall.ownDirectory; }
};

// The program: start-up, main window, message loop and the restart request.
// COMMAND_LINE is the record path. Returns the exit code (0).
int runUninstall(HINSTANCE instance, LPCSTR commandLine, int show);

LRESULT CALLBACK UninstallWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PathGroupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FileDeleteDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ExitDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
