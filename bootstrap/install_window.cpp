// The bootstrap's one window: in launcher mode the notice "Setup is initializing. Please Wait !"
// that expands the files after it has been painted; in cleaner mode a hidden pixel whose timer
// drives the deletion.
#include "actions/drawing.h"
#include "bootstrap/DIALOGS.H"
#include "bootstrap/install_state.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/resource.h"
#include "win/time.h"
#include "win/user.h"

#include <cstring>

namespace {

const char kNotice[] = "Setup is initializing. Please Wait !";
const UINT_PTR kCleanerTimer = 1;

// Two raised frames, the notice centred with room for the icon at its left, then the expansion.
void onPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    draw3dFrame(dc, r.left, r.top, width - 1, height - 1, -1);
    draw3dFrame(dc, r.left + 3, r.top + 3, width - 7, height - 7, -1);

    int previousMode = SetBkMode(dc, TRANSPARENT);
    int length = static_cast<int>(std::strlen(kNotice));
    SIZE text = {};
    GetTextExtentPoint32A(dc, kNotice, length, &text);
    TextOutA(dc, (r.right - text.cx - r.left) / 2 + r.left + 25, r.top + (r.bottom - text.cy - r.top) / 2, kNotice,
             length);
    SetBkMode(dc, previousMode);

    DrawIcon(dc, r.left + 50, r.top + (r.bottom - r.top - 31) / 2,
             LoadIconA(install.instance, MAKEINTRESOURCEA(IDB_INSTALLICO)));
    EndPaint(window, &ps);
    PostMessageA(window, WM_EXPAND_FILES, 0, 0);
}

}  // namespace

LRESULT CALLBACK InstallWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        install.window = window;
        if (install.cleanerMode) {
            install.cleanerStart = GetTickCount();
            SetTimer(window, kCleanerTimer, CLEANER_TICK_MS, nullptr);
        }
        return 0;
    case WM_PAINT:
        if (install.cleanerMode)
            break;
        onPaint(window);
        return 0;
    case WM_EXPAND_FILES:
        // A paint while the failure box is up posts this again; the files are expanded once.
        if (!install.cleanerMode && !install.expansionDone) {
            install.expansionDone = TRUE;
            expandSetupFiles(window);
        }
        return 0;
    case WM_TIMER:
        if (wParam == kCleanerTimer)
            cleanerTick(window);
        return 0;
    case WM_DESTROY:
        if (install.cleanerMode)
            KillTimer(window, kCleanerTimer);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
