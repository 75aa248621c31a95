/*
 * Reads a text file named on the command line into the shared g_notepad state, records where each
 * of its lines starts, and shows it in the NOTEPAD dialog's IDC_VIEW control. openNotepad must run
 * first: it fills text and lineStarts and creates the window that scrollByKey and
 * showFromFirstLine rely on. Scrolling only changes firstLine and then resets the control's text
 * to start at that line's offset, so the view shows the text from that line to the end.
 */
#include "notepad_window.h"

#include "notepad_ids.h"

#include "win/dialog.h"
#include "win/gdi.h"
#include "win/kernel.h"
#include "win/user.h"

#include <algorithm>

NotepadState g_notepad;

namespace {

// Notepad of this Windows reads files up to this size.
constexpr DWORD kLargestFile = 64 * 1024 - 1;

// Trims trailing blanks and tabs, then strips one pair of enclosing quotes: "\"C:\\MY FILE.TXT\" "
// becomes C:\MY FILE.TXT. Leading blanks are kept.
std::string unquoted(std::string path) {
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    return path;
}

// With no backslash or colon, find_last_of gives npos and npos + 1 wraps to 0, so the whole path
// is returned; "C:README.TXT" gives "README.TXT".
std::string baseName(const std::string& path) { return path.substr(path.find_last_of("\\:") + 1); }

void complain(const std::string& text) { MessageBoxA(nullptr, text.c_str(), "Notepad", MB_OK | MB_ICONEXCLAMATION); }

// Each failure shows a message box and returns false, which makes openNotepad open no window.
bool readText(const std::string& path, std::string& text) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        complain("Cannot find the " + path + " file.");
        return false;
    }
    DWORD size = GetFileSize(file, nullptr);
    // The limit is 65535 bytes, so a file of exactly 64 KB is refused.
    if (size > kLargestFile) {
        CloseHandle(file);
        complain("The " + path + " file is too large for Notepad.");
        return false;
    }
    text.assign(size, '\0');
    DWORD read = 0;
    BOOL ok = ReadFile(file, text.data(), size, &read, nullptr);
    CloseHandle(file);
    if (!ok || read != size) {
        complain("Cannot read the " + path + " file.");
        return false;
    }
    // A zero byte would end the view's text early: it is shown as a blank, as the view can.
    std::replace(text.begin(), text.end(), '\0', ' ');
    return true;
}

void showFromFirstLine() {
    const NotepadState& s = g_notepad;
    // The pointer is an offset into text, so the control gets everything from that line to the
    // end.
    SetDlgItemTextA(s.window, IDC_VIEW, s.text.c_str() + s.lineStarts[s.firstLine]);
}

INT_PTR CALLBACK notepadProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CTLCOLORSTATIC:
        // The text lies on white, as in an edit window.
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) DestroyWindow(dialog);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        PostQuitMessage(0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

bool openNotepad(HINSTANCE instance, const std::string& file, int show) {
    NotepadState& s = g_notepad;
    std::string path = unquoted(file);
    std::string title = "Untitled - Notepad";
    if (!path.empty()) {
        if (!readText(path, s.text)) return false;
        title = baseName(path) + " - Notepad";
    }
    // Offset 0 always comes first, so lineStarts is never empty, as scrollByKey's size() - 1
    // needs. A newline that ends the text starts no line: "a\nb\n" gives {0, 2}.
    s.lineStarts = {0};
    for (std::size_t i = 0; i < s.text.size(); ++i)
        if (s.text[i] == '\n' && i + 1 < s.text.size()) s.lineStarts.push_back(i + 1);
    s.window = CreateDialogA(instance, "NOTEPAD", nullptr, notepadProc);
    if (!s.window) return false;
    SetWindowTextA(s.window, title.c_str());
    showFromFirstLine();
    ShowWindow(s.window, show);
    return true;
}

// Returns true for the four keys even when the view is already at that edge, so the message loop
// still drops them.
bool scrollByKey(WPARAM key) {
    NotepadState& s = g_notepad;
    std::size_t last = s.lineStarts.size() - 1;
    std::size_t line = s.firstLine;
    switch (key) {
    case VK_UP: line = line > 0 ? line - 1 : 0; break;
    case VK_DOWN: line = std::min(line + 1, last); break;
    case VK_HOME: line = 0; break;
    case VK_END: line = last; break;
    default: return false;
    }
    if (line != s.firstLine) {
        s.firstLine = line;
        showFromFirstLine();
    }
    return true;
}
