// The exit dialog: "Restart Window" ends with 1, "No Restart" (or closing it) with 2.
#include "actions/drawing.h"
#include "uninstall/uninstall_ids.h"
#include "uninstall/uninstall_state.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/resource.h"
#include "win/user.h"

INT_PTR CALLBACK ExitDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        centreOverWindow(dialog, uninstall.mainWindow);
        return TRUE;
    case WM_ERASEBKGND:
        SetActiveWindow(dialog);
        return FALSE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        drawDialogFrame(dialog, dc);
        SetMapMode(dc, MM_TEXT);
        DrawIcon(dc, 18, 30, LoadIconA(uninstall.instance, "IDB_UNINSTALICO"));
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ANSWER_RESTART:
        case ANSWER_NO_RESTART:
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        EndDialog(dialog, ANSWER_NO_RESTART);
        return TRUE;
    default:
        return FALSE;
    }
}
