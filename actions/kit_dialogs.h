// The parts of a dialog procedure that the setup and uninstall programs' dialogs share: the
// buttons that end a dialog, and the frame of the copy and deletion dialogs, which do one file a
// tick of a timer. What a dialog shows and what a tick does stay with each program.
#pragma once

#include "win/types.h"

// OK ends DIALOG with IDOK once ACCEPT (when given) has taken the dialog's fields; Cancel, and
// closing the dialog, end it with IDCANCEL. TRUE when MESSAGE was one of these and was handled.
BOOL handleDialogButtons(HWND dialog, UINT message, WPARAM wParam, void (*accept)(HWND dialog));

// A dialog that works one file a tick of TIMER, every 100 milliseconds, with the LZ library open.
struct TickDialog {
    UINT_PTR timer;
    // Readies the run as the dialog opens; FALSE when it has ended the dialog itself.
    BOOL (*open)(HWND dialog);
    // One tick; it stops the ticks with stopTicks once it is done or has failed.
    void (*tick)(HWND dialog);
    // Run on OK, before the dialog ends; may be null.
    void (*finished)();
};

// The procedure of a TickDialog: it opens the run and ticks, paints the dialog frame, and ends on
// OK or Cancel (closing is Cancel) with the timer stopped and the LZ library closed.
INT_PTR tickDialogMessage(const TickDialog& run, HWND dialog, UINT message, WPARAM wParam);

// Stops the ticks of RUN and ends its dialog: with OK when ERROR is null, else with Cancel once
// ERROR has been shown in a message box with CAPTION.
void stopTicks(const TickDialog& run, HWND dialog, LPCSTR error = nullptr, LPCSTR caption = nullptr);
