// Notepad of the PC: started as C:\WINDOWS\NOTEPAD.EXE with a file, as the shell opens text
// files through WIN.INI [Extensions].
#include "notepad_window.h"

#include "win/dialog.h"
#include "win/process.h"
#include "win/user.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    if (!openNotepad(instance, commandLine ? commandLine : "", show)) return 0;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_KEYDOWN && scrollByKey(msg.wParam)) continue;
        if (IsDialogMessageA(g_notepad.window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
