// Start-up of the uninstall program, its message loop, and the restart that the user may ask
// for once the main window is gone.
#include "actions/profile_text.h"
#include "actions/utilities.h"
#include "uninstall/uninstall_ids.h"
#include "uninstall/uninstall_state.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/kernel.h"
#include "win/process.h"
#include "win/profile.h"
#include "win/resource.h"
#include "win/user.h"

#include <climits>
#include <cstdio>
#include <cstring>

UninstallState uninstall;

namespace {

const char kClassName[] = "Uninstall";

void readRecord()
{
    LPCSTR record = uninstall.recordPath;
    uninstall.groupCount =
        boundedCount(static_cast<int>(GetPrivateProfileIntA("GROUP", "COUNT", 0, record)), record, nullptr, "GROUP");
    // Summed wide so that absurd counts cannot overflow; a negative total deletes nothing.
    long long total = 0;
    for (int g = 0; g < uninstall.groupCount; ++g) {
        char section[32];
        std::snprintf(section, sizeof section, "GROUP%d", g);
        total += static_cast<int>(GetPrivateProfileIntA(section, "COUNT", 0, record));
        if (total > INT_MAX)
            total = INT_MAX;
    }
    uninstall.totalFiles = static_cast<int>(total);

    char version[256];
    GetPrivateProfileStringA("SETUP", "VERSION", "Install Program", version, sizeof version, record);
    // A version text too long for the title is cut with it.
    if (version[0] &&
        std::snprintf(uninstall.windowTitle, sizeof uninstall.windowTitle, "Uninstallation of %s", version) < 0)
        uninstall.windowTitle[0] = '\0';
    GetPrivateProfileStringA("SETUP", "TITLE", "Uninstall Program", uninstall.heading, sizeof uninstall.heading,
                             record);
}

BOOL registerMainClass(HINSTANCE instance)
{
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = UninstallWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, "IDB_UNINSTALICO");
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = kClassName;
    return RegisterClassA(&wc) != 0;
}

}  // namespace

int runUninstall(HINSTANCE instance, LPCSTR commandLine, int show)
{
    uninstall = UninstallState{};
    uninstall.instance = instance;
    // A longer program path is cut: WININST.INF then goes where the cut path leads, if anywhere.
    GetModuleFileNameA(nullptr, uninstall.ownDirectory, sizeof uninstall.ownDirectory);
    if (char* slash = std::strrchr(uninstall.ownDirectory, '\\'))
        *slash = '\0';

    if (!commandLine || !*commandLine)
        return 0;
    // A record path too long to hold cannot be cut: the cut one would name another file.
    if (std::strlen(commandLine) >= sizeof uninstall.recordPath)
        return 0;
    std::strcpy(uninstall.recordPath, commandLine);
    uninstall.koreanMode = detectKoreanMode();
    readRecord();

    if (!registerMainClass(instance))
        return 0;
    HWND window = CreateWindowExA(0, kClassName, uninstall.windowTitle, WS_POPUP | WS_MAXIMIZEBOX, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                  instance, nullptr);
    if (!window) {
        UnregisterClassA(kClassName, instance);
        return 0;
    }
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        if (uninstall.progressWindow && IsWindow(uninstall.progressWindow) &&
            IsDialogMessageA(uninstall.progressWindow, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    UnregisterClassA(kClassName, instance);

    // When the restart cannot be started the program simply ends.
    if (uninstall.restartAnswer == ANSWER_RESTART)
        ExitWindowsEx(EWX_REBOOT, 0);
    return 0;
}
