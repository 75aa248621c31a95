// A program to watch and drive from outside: a full-screen window with a menu bar, the path
// dialog over it and a message box over both. A port chosen from the menu takes the check mark.
// It ends when the dialog is answered.
#include "win/dialog.h"
#include "win/paint.h"
#include "win/process.h"

namespace {

// Both handles are shared by the two procedures; gDialog goes back to null when the dialog is
// destroyed, so the message loop stops handing messages to a window that no longer exists.
HWND gMain = nullptr;
HWND gDialog = nullptr;

LRESULT CALLBACK mainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        // The font is made and deleted on every paint; the old object is put back first, so the
        // font is never deleted while the device context still holds it.
        HFONT font = CreateFontA(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        TextOutA(dc, 20, 20, "Screen demo", 11);
        SelectObject(dc, old);
        DeleteObject(font);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_COMMAND:
        // A command from 200 to 305 clears the check on item 200 and checks the chosen item. For
        // example, choosing 300 unchecks 200 and checks 300. Any other command is ignored.
        if (wParam >= 200 && wParam <= 305) {
            CheckMenuItem(GetMenu(window), 200, MF_BYCOMMAND | MF_UNCHECKED);
            CheckMenuItem(GetMenu(window), static_cast<UINT>(wParam), MF_BYCOMMAND | MF_CHECKED);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

INT_PTR CALLBACK pathProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextA(dialog, 111, "C:\\KIT");
        return TRUE;
    case WM_COMMAND:
        // OK and Cancel both end the program: the dialog goes first, then the main window, whose
        // WM_DESTROY posts the quit that ends the GetMessageA loop.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(dialog);
            gDialog = nullptr;
            DestroyWindow(gMain);
        }
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = mainProc;
    wc.hInstance = instance;
    // The dark blue brush fills the background behind the white, transparent-backed title drawn in
    // WM_PAINT.
    wc.hbrBackground = CreateSolidBrush(RGB(0, 0, 128));
    wc.lpszClassName = "ScreenDemo";
    RegisterClassA(&wc);
    // A popup without a frame, sized to the whole screen, with its menu bar loaded from the
    // ESCMENU resource.
    gMain = CreateWindowExA(0, "ScreenDemo", "Screen demo", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                            GetSystemMetrics(SM_CYSCREEN), nullptr, LoadMenuA(instance, "ESCMENU"), instance, nullptr);
    UpdateWindow(gMain);
    // The dialog is modeless and owned by the main window. It is placed at 60,80 while keeping its
    // size and Z order.
    gDialog = CreateDialogParamA(instance, "EXECPATH", gMain, pathProc, 0);
    RECT r;
    GetWindowRect(gDialog, &r);
    SetWindowPos(gDialog, nullptr, 60, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(gDialog, SW_SHOW);
    // The message box runs its own modal loop and returns only when it is answered, so the loop
    // below starts only after that.
    MessageBoxA(gMain, "Cannot copy the file.\r\nThe disk is full.", "Setup Error", MB_OK | MB_ICONEXCLAMATION);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        // IsDialogMessageA gives the dialog its keyboard handling, such as Tab and Enter.
        if (gDialog && IsDialogMessageA(gDialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
