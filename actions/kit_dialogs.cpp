/*
 * Shared dialog logic: handleDialogButtons ends a plain dialog, and tickDialogMessage drives a
 * TickDialog through its open, tick and finished callbacks. The timer and the LZ library start
 * only when open succeeds. Each tick may end the run through stopTicks, which sends the same OK or
 * Cancel command that kills the timer, closes LZ and ends the dialog.
 */
#include "actions/kit_dialogs.h"

#include "actions/drawing.h"
#include "win/dialog.h"
#include "win/lz.h"
#include "win/user.h"

BOOL handleDialogButtons(HWND dialog, UINT message, WPARAM wParam, void (*accept)(HWND dialog))
{
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (accept)
                accept(dialog);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        // Closing goes through the Cancel path, so its cleanup happens in one place.
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR tickDialogMessage(const TickDialog& run, HWND dialog, UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_INITDIALOG:
        if (run.open(dialog)) {
            LZStart();
            SetTimer(dialog, run.timer, 100, nullptr);
        }
        return TRUE;
    case WM_TIMER:
        run.tick(dialog);
        return TRUE;
    case WM_PAINT:
        paintDialogFrame(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)
            return FALSE;
        if (LOWORD(wParam) == IDOK && run.finished)
            run.finished();
        KillTimer(dialog, run.timer);
        LZDone();
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        KillTimer(dialog, run.timer);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

void stopTicks(const TickDialog& run, HWND dialog, LPCSTR error, LPCSTR caption)
{
    // Stopped before the message box, whose modal loop would otherwise keep delivering ticks.
    KillTimer(dialog, run.timer);
    if (error)
        MessageBoxA(dialog, error, caption, MB_ICONEXCLAMATION);
    SendMessageA(dialog, WM_COMMAND, error ? IDCANCEL : IDOK, 0);
}
