// Start-up of the bootstrap: the mode from the command line, the window, the message loop, and the
// start of the setup program once the window has gone.
#include "bootstrap/DIALOGS.H"
#include "bootstrap/install_state.h"
#include "win/gdi.h"
#include "win/kernel.h"
#include "win/process.h"
#include "win/resource.h"
#include "win/styles.h"
#include "win/user.h"

#include <cstring>

InstallState install;

namespace {

const char kClassName[] = "INSTALL";
const char kTitle[] = "Tavel MPEG Player Install Version 1.0";
const int kNoticeWidth = 400;
const int kNoticeHeight = 80;

void readCommandLine(LPCSTR commandTail)
{
    if (commandTail && *commandTail) {
        install.cleanerMode = TRUE;
        // A path too long to hold is not cut: a cut path could name another file. The cleaner
        // then finds no file and ends.
        if (std::strlen(commandTail) < sizeof install.fileToDelete)
            std::strcpy(install.fileToDelete, commandTail);
        return;
    }
    char ownPath[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, ownPath, sizeof ownPath);
    if (char* slash = std::strrchr(ownPath, '\\'))
        *slash = '\0';
    // A directory too long to hold stays empty, and the expansion refuses it.
    if (std::strlen(ownPath) < sizeof install.ownDirectory)
        std::strcpy(install.ownDirectory, ownPath);
}

void registerWindowClass(HINSTANCE instance)
{
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = InstallWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDB_INSTALLICO));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
}

HWND createWindow(HINSTANCE instance, int show)
{
    const DWORD style = WS_POPUP | WS_MINIMIZEBOX;
    if (install.cleanerMode)
        return CreateWindowExA(0, kClassName, kTitle, style, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    int x = (GetSystemMetrics(SM_CXSCREEN) - kNoticeWidth) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - kNoticeHeight) / 2;
    HWND window = CreateWindowExA(0, kClassName, kTitle, style, x, y, kNoticeWidth, kNoticeHeight, nullptr, nullptr,
                                  instance, nullptr);
    if (window) {
        ShowWindow(window, show);
        UpdateWindow(window);
    }
    return window;
}

}  // namespace

int runInstall(HINSTANCE instance, LPCSTR commandTail, int show)
{
    install = InstallState{};
    install.instance = instance;
    readCommandLine(commandTail);

    registerWindowClass(instance);
    if (createWindow(instance, show)) {
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    UnregisterClassA(kClassName, instance);

    if (install.commandToStart[0])
        WinExec(install.commandToStart, SW_SHOWNORMAL);
    return 0;
}
