// The path and group dialog: confirms the install path and the Program Manager group to remove.
#include "actions/drawing.h"
#include "actions/kit_dialogs.h"
#include "uninstall/uninstall_ids.h"
#include "uninstall/uninstall_state.h"
#include "win/dialog.h"
#include "win/profile.h"
#include "win/user.h"

namespace {

void takePathAndGroup(HWND dialog)
{
    GetDlgItemTextA(dialog, IDC_PATH, uninstall.installPath, sizeof uninstall.installPath);
    GetDlgItemTextA(dialog, IDC_GROUP, uninstall.groupName, sizeof uninstall.groupName);
}

}  // namespace

INT_PTR CALLBACK PathGroupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        centreOverWindow(dialog, uninstall.mainWindow);
        // The edits hold no more than is taken from them, so what the user sees is what is removed.
        SendDlgItemMessageA(dialog, IDC_PATH, EM_LIMITTEXT, sizeof uninstall.installPath - 1, 0);
        SendDlgItemMessageA(dialog, IDC_GROUP, EM_LIMITTEXT, sizeof uninstall.groupName - 1, 0);
        // Opened again after a refused name (LPARAM nonzero), it shows what the user typed.
        if (lParam == 0) {
            GetPrivateProfileStringA("GROUP", "PATH", "C:\\TAVEL", uninstall.installPath, sizeof uninstall.installPath,
                                     uninstall.recordPath);
            GetPrivateProfileStringA("GROUP", "NAME", "Tavel Application", uninstall.groupName,
                                     sizeof uninstall.groupName, uninstall.recordPath);
        }
        SetDlgItemTextA(dialog, IDC_PATH, uninstall.installPath);
        SetDlgItemTextA(dialog, IDC_HEADING, uninstall.heading);
        SetDlgItemTextA(dialog, IDC_GROUP, uninstall.groupName);
        return TRUE;
    }
    case WM_PAINT:
        paintDialogFrame(dialog);
        return TRUE;
    default:
        return handleDialogButtons(dialog, message, wParam, takePathAndGroup);
    }
}
