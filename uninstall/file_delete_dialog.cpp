// The file deletion dialog: deletes the recorded files one per timer tick, starting each group's
// removal program when the group begins, and shows how far it has come.
#include "actions/drawing.h"
#include "actions/fields.h"
#include "actions/kit_dialogs.h"
#include "actions/profile_text.h"
#include "actions/utilities.h"
#include "uninstall/deletion_plan.h"
#include "uninstall/uninstall_ids.h"
#include "uninstall/uninstall_state.h"
#include "win/dialog.h"
#include "win/kernel.h"
#include "win/lz.h"
#include "win/profile.h"
#include "win/shell.h"
#include "win/user.h"

#include <cstdio>

namespace {

// The working directory of a removal program's location letter: C the install path, W the Windows
// directory, S the system directory and X this program's directory; nullptr for another letter.
LPCSTR locationDirectory(char letter, LPSTR buffer, UINT size)
{
    switch (letter) {
    case 'C': return uninstall.installPath;
    case 'W': return GetWindowsDirectoryA(buffer, size) ? buffer : nullptr;
    case 'S': return GetSystemDirectoryA(buffer, size) ? buffer : nullptr;
    case 'X': return uninstall.ownDirectory;
    default: return nullptr;
    }
}

// The next group begins: its removal program is started, its file count read.
void beginGroup()
{
    char section[32];
    std::snprintf(section, sizeof section, "GROUP%d", uninstall.nextGroup);
    // A value cut to fit would name another program: one that does not fit starts none.
    char exec[128];
    readActionEntry(uninstall.recordPath, section, "EXEC", exec, sizeof exec);
    LPCSTR cursor = exec;
    char location[128];
    char program[128] = "";
    if (nextField(&cursor, location, sizeof location) && location[0] == '@') {
        nextField(&cursor, program, sizeof program);
        char base[MAX_PATH];
        if (LPCSTR directory = locationDirectory(location[1], base, sizeof base))
            ShellExecuteA(nullptr, nullptr, program, "", directory, SW_SHOWNORMAL);
    }
    uninstall.groupFiles = static_cast<int>(GetPrivateProfileIntA(section, "COUNT", 0, uninstall.recordPath));
    uninstall.indexInGroup = 0;
    ++uninstall.nextGroup;
}

// Deletes file ITEMk of the current group, read-only or not; FALSE when it is not gone. An item that
// names no file whole (deletion_plan.h) is not deleted, and the removal stops there as for any
// file that cannot be deleted.
BOOL deleteRecordedFile(HWND dialog, int overallIndex)
{
    char path[256];
    char section[32];
    char key[32];
    std::snprintf(section, sizeof section, "GROUP%d", uninstall.nextGroup - 1);
    std::snprintf(key, sizeof key, "ITEM%d", uninstall.indexInGroup);
    if (!recordedFilePath(uninstall.recordPath, section, key, uninstall.installPath, path, sizeof path))
        return FALSE;
    SetDlgItemTextA(dialog, IDC_FILE, path);

    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    OFSTRUCT info = {};
    INT deleted = LZOpenFileA(path, &info, OF_DELETE);
    if (deleted < 0)
        return FALSE;
    SetDlgItemTextA(dialog, IDC_ACTION, "Deleting...");
    LZClose(deleted);
    drawPercentBar(dialog, IDC_BAR, overallIndex + 1, uninstall.totalFiles);
    return TRUE;
}

BOOL openDeletion(HWND dialog)
{
    centreOverWindow(dialog, uninstall.mainWindow);
    SetDlgItemTextA(dialog, IDC_HEADING, uninstall.heading);
    uninstall.groupFiles = 0;
    uninstall.indexInGroup = 0;
    return TRUE;
}

void onTick(HWND dialog);
// The emptied install path goes once every recorded file has gone.
void removeInstallPath()
{
    removeDirectoryChain(uninstall.installPath);
}

const TickDialog kDeleteRun = {0, openDeletion, onTick, removeInstallPath};

// Ends the deletion with the error message; what was deleted stays deleted.
void stopWithError(HWND dialog)
{
    stopTicks(kDeleteRun, dialog, "Error File Delete!\r\nExit UnInstall !", "UnInstall Error");
}

void onTick(HWND dialog)
{
    if (uninstall.busy)
        return;
    // Without its record nothing is known of the installation: its files are as missing as the
    // record, and no group or directory of the default names may go in its place.
    if (GetFileAttributesA(uninstall.recordPath) == INVALID_FILE_ATTRIBUTES) {
        stopWithError(dialog);
        return;
    }
    if (uninstall.indexInGroup == uninstall.groupFiles) {
        beginGroup();
        // An empty group with files still to come is passed over: the next one begins at once.
        while (uninstall.groupFiles == 0 && uninstall.filesDeleted < uninstall.totalFiles &&
               uninstall.nextGroup < uninstall.groupCount)
            beginGroup();
    }
    if (uninstall.filesDeleted >= uninstall.totalFiles) {
        stopTicks(kDeleteRun, dialog);
        return;
    }
    uninstall.busy = TRUE;
    BOOL deleted = deleteRecordedFile(dialog, uninstall.filesDeleted);
    uninstall.busy = FALSE;
    if (!deleted) {
        stopWithError(dialog);
        return;
    }
    ++uninstall.filesDeleted;
    ++uninstall.indexInGroup;
}

}  // namespace

INT_PTR CALLBACK FileDeleteDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    return tickDialogMessage(kDeleteRun, dialog, message, wParam);
}
