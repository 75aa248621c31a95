// The restart dialogs: one form for every restart kind, Yes ends with 1, No with 2.
#include "actions/drawing.h"
#include "actions/kit_dialogs.h"
#include "setup/setup_state.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/resource.h"
#include "win/user.h"

// One procedure serves each restart kind; it handles only placement and painting itself and passes
// every other message, the buttons included, to handleDialogButtons.
INT_PTR CALLBACK RestartDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        centreOverMainWindow(dialog);
        BringWindowToTop(setup.mainWindow);
        // Returning TRUE lets the dialog manager give the default control the keyboard focus.
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        drawDialogFrame(dialog, dc);
        DrawIcon(dc, 18, 30, LoadIconA(setup.instance, "SetupICO"));
        EndPaint(dialog, &ps);
        return TRUE;
    }
    default:
        return handleDialogButtons(dialog, message, wParam, nullptr);
    }
}
