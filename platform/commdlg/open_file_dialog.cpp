// The open-file dialog in its classic form: the file name with the files of the current folder
// that match the chosen type beneath it, the folder with its path and sub-folders, the drop-down
// lists of file types and of drives, OK and Cancel. Typing a folder or a pattern and OK moves
// there or filters by it; a name is checked as the flags ask and handed back as a full path.
#include "commdlg/file_names.h"
#include "dialog/controls.h"
#include "dialog/dialog_create.h"
#include "dialog/dialog_state.h"
#include "gdi/dialog_units.h"
#include "kernel/paths.h"
#include "user/window.h"
#include "win/codepage.h"
#include "win/commdlg.h"
#include "win/kernel.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace platform::commdlg {
namespace {

using namespace platform::dialog;

// One value per thread. `CommDlgExtendedError` returns it, and `GetOpenFileNameA` clears it on
// entry, so after a Cancel it stays 0.
thread_local DWORD gLastError = 0;

// Lives on `GetOpenFileNameA`'s stack for the whole modal run. Its address reaches WM_INITDIALOG
// as lParam and is kept in GWL_USERDATA.
struct OpenState {
    OPENFILENAMEA* ofn = nullptr;
    std::string folder;                                        // full Windows path shown
    std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
    std::string pattern;                                       // what the file list shows
    std::vector<std::string> folderPaths;                      // the folder list's entries as full paths
};

// Only valid after WM_INITDIALOG has stored the state pointer.
OpenState& stateOf(HWND dialog) { return *reinterpret_cast<OpenState*>(GetWindowLongPtrA(dialog, GWL_USERDATA)); }

std::string itemText(HWND dialog, int id) {
    char text[paths::kMaxPath];
    // Text longer than the buffer is cut to kMaxPath - 1 characters.
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Names are shown in small letters, as the classic form shows them.
std::string lowered(std::string text) {
    CharLowerA(text.data());
    return text;
}

std::string join(const std::string& folder, const std::string& name) {
    // FOLDER must not be empty. A root such as "C:\" already ends in a backslash, so no second one
    // is added.
    return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

// The folder of a full path: C:\A for C:\A\B, the root C:\ for C:\B.
std::string folderOf(const std::string& full) {
    std::size_t slash = full.rfind('\\');
    // "C:\A\B" has its last backslash at 4, giving "C:\A". "C:\B" has it at 2, so three characters
    // are kept, giving the root "C:\".
    return full.substr(0, slash == 2 ? 3 : slash);
}

void fillList(HWND dialog, int id, const std::vector<std::string>& items) {
    SendDlgItemMessageA(dialog, id, LB_RESETCONTENT, 0, 0);
    for (const std::string& item : items) SendDlgItemMessageA(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

// The lists show the folder: its files of the pattern, its path from the drive's root down and
// its sub-folders, its drive selected.
void showFolder(HWND dialog) {
    OpenState& s = stateOf(dialog);
    std::vector<std::string> files = filesIn(s.folder, s.pattern);
    for (std::string& f : files) f = lowered(f);
    fillList(dialog, lst1, files);
    SetDlgItemTextA(dialog, stc1, lowered(s.folder).c_str());
    s.folderPaths.clear();
    std::vector<std::string> shown;
    // The first three characters are the drive root, such as "C:\". For "C:\WINDOWS\SYSTEM" the
    // loop then adds " windows" and "  system", each indented by its depth, and sub-folders are
    // indented by 3.
    std::string path = s.folder.substr(0, 3);
    shown.push_back(lowered(path));
    // `folderPaths` is kept parallel to `shown`, so a lst2 index finds its full path. lst2 is
    // created without LBS_SORT so the order holds.
    s.folderPaths.push_back(path);
    for (std::size_t at = 3; at < s.folder.size();) {
        std::size_t end = s.folder.find('\\', at);
        if (end == std::string::npos) end = s.folder.size();
        std::string name = s.folder.substr(at, end - at);
        path = join(path, name);
        shown.push_back(std::string(shown.size(), ' ') + lowered(name));
        s.folderPaths.push_back(path);
        at = end + 1;
    }
    std::size_t depth = shown.size();
    for (std::string& sub : foldersIn(s.folder)) {
        s.folderPaths.push_back(join(s.folder, sub));
        shown.push_back(std::string(depth, ' ') + lowered(sub));
    }
    // The list box keeps its entries sorted only when asked: these stay in path order.
    fillList(dialog, lst2, shown);
    // The drive combo was filled from `drives()` in the same order, so index i selects the same
    // drive.
    std::vector<std::string> all = drives();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i][0] == static_cast<char>(std::tolower(static_cast<unsigned char>(s.folder[0]))))
            SendDlgItemMessageA(dialog, cmb2, CB_SETCURSEL, i, 0);
}

void moveTo(HWND dialog, const std::string& folder) {
    // The edit is reset to the current pattern, so a typed folder name does not stay in it after
    // the move.
    stateOf(dialog).folder = folder;
    SetDlgItemTextA(dialog, edt1, stateOf(dialog).pattern.c_str());
    showFolder(dialog);
}

void refuse(HWND dialog, const std::string& text) {
    const char* title = stateOf(dialog).ofn->lpstrTitle;
    // The box is titled like the dialog, or "Open" when no title was given.
    MessageBoxA(dialog, text.c_str(), title ? title : "Open", MB_OK | MB_ICONEXCLAMATION);
}

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

void handBack(HWND dialog, const std::string& full) {
    OpenState& s = stateOf(dialog);
    OPENFILENAMEA& ofn = *s.ofn;
    // The buffer must also hold the terminating zero.
    if (full.size() + 1 > ofn.nMaxFile) {
        // The buffer's first two bytes tell the size it would need.
        if (ofn.nMaxFile >= 2) {
            // The needed size is clamped to the largest WORD, 0xFFFF.
            auto need = static_cast<WORD>(std::min<std::size_t>(full.size() + 1, 0xFFFF));
            std::memcpy(ofn.lpstrFile, &need, sizeof need);
        }
        gLastError = FNERR_BUFFERTOOSMALL;
        // IDABORT makes `GetOpenFileNameA` return FALSE with FNERR_BUFFERTOOSMALL set.
        EndDialog(dialog, IDABORT);
        return;
    }
    std::memcpy(ofn.lpstrFile, full.c_str(), full.size() + 1);
    // If no backslash is found, npos + 1 wraps to 0, so the name starts at 0.
    std::size_t nameAt = full.rfind('\\') + 1;
    std::size_t dot = full.rfind('.');
    ofn.nFileOffset = static_cast<WORD>(nameAt);
    // For "C:\WINDOWS\WIN.INI" the name starts at 11 and the dot is at 14, so the extension is 15.
    // Without a dot in the name, the extension points at the terminating zero.
    ofn.nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > nameAt ? dot + 1 : full.size());
    // `lstrcpynA` cuts the title to fit nMaxFileTitle, including its zero.
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) lstrcpynA(ofn.lpstrFileTitle, full.c_str() + nameAt, static_cast<int>(ofn.nMaxFileTitle));
    // The process's current directory becomes the folder the dialog shows, unless the caller asked
    // otherwise.
    if (!(ofn.Flags & OFN_NOCHANGEDIR)) SetCurrentDirectoryA(s.folder.c_str());
    EndDialog(dialog, IDOK);
}

// OK: a folder is entered, a pattern filters, a file name is checked and handed back.
void accept(HWND dialog) {
    OpenState& s = stateOf(dialog);
    std::string typed = itemText(dialog, edt1);
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    if (typed.empty()) return;
    // Text that starts with a backslash or a drive letter is taken as is. Anything else is
    // relative to the shown folder, so "..\AUTOEXEC.BAT" from C:\WINDOWS resolves to
    // C:\AUTOEXEC.BAT.
    bool rooted = typed[0] == '\\' || (typed.size() >= 2 && typed[1] == ':');
    DWORD error = 0;
    std::optional<std::string> full = paths::fullPath(rooted ? typed : join(s.folder, typed), error);
    if (!full) {
        refuse(dialog, typed + "\nThe above file name is invalid.");
        return;
    }
    std::string folder = folderOf(*full);
    // Wildcards are tested on the typed text. The last path component becomes the new pattern, and
    // its folder must exist.
    if (hasWildcard(typed)) {
        if (paths::Mapped m = paths::map(folder); !m || !m.exists) {
            refuse(dialog, typed + "\nPath does not exist.\nPlease verify the correct path was given.");
            return;
        }
        s.pattern = full->substr(full->rfind('\\') + 1);
        moveTo(dialog, folder);
        return;
    }
    paths::Mapped mapped = paths::map(*full);
    std::error_code ec;
    // An existing folder is entered instead of being handed back.
    if (mapped && mapped.exists && std::filesystem::is_directory(mapped.host, ec)) {
        moveTo(dialog, *full);
        return;
    }
    const OPENFILENAMEA& ofn = *s.ofn;
    std::size_t nameAt = full->rfind('\\') + 1;
    // The default extension is added only when the name part has no dot, and the path is mapped
    // again for the checks below.
    if (ofn.lpstrDefExt && *ofn.lpstrDefExt && full->find('.', nameAt) == std::string::npos) {
        *full += std::string(".") + ofn.lpstrDefExt;
        mapped = paths::map(*full);
    }
    // A path that cannot be mapped is refused when either existence flag is set, with the full
    // path in the message.
    if (!mapped && (ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST))) {
        refuse(dialog, *full + "\nPath does not exist.\nPlease verify the correct path was given.");
        return;
    }
    // A file that is missing is refused only under OFN_FILEMUSTEXIST, and the message shows just
    // the name part.
    if (!mapped.exists && (ofn.Flags & OFN_FILEMUSTEXIST)) {
        refuse(dialog, full->substr(nameAt) + "\nFile not found.\nPlease verify the correct file name was given.");
        return;
    }
    handBack(dialog, *full);
}

INT_PTR CALLBACK openFileProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // lParam is the OpenState address that `finishDialog` passes on.
        SetWindowLongPtrA(dialog, GWL_USERDATA, lParam);
        OpenState& s = stateOf(dialog);
        for (const auto& [description, pattern] : s.filters)
            SendDlgItemMessageA(dialog, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(description.c_str()));
        // nFilterIndex counts from 1; 0 is taken as the first filter. An index out of range leaves
        // the pattern at "*.*".
        DWORD index = s.ofn->nFilterIndex ? s.ofn->nFilterIndex - 1 : 0;
        if (index < s.filters.size()) {
            SendDlgItemMessageA(dialog, cmb1, CB_SETCURSEL, index, 0);
            s.pattern = s.filters[index].second;
        }
        for (const std::string& drive : drives())
            SendDlgItemMessageA(dialog, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(drive.c_str()));
        showFolder(dialog);
        // The caller's lpstrFile is shown when it is non-empty; otherwise the edit shows the
        // pattern.
        const char* initial = s.ofn->lpstrFile && *s.ofn->lpstrFile ? s.ofn->lpstrFile : s.pattern.c_str();
        SetDlgItemTextA(dialog, edt1, initial);
        SetFocus(GetDlgItem(dialog, edt1));
        SendDlgItemMessageA(dialog, edt1, EM_SETSEL, 0, -1);
        // FALSE because focus was already set to the edit.
        return FALSE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        OpenState& s = stateOf(dialog);
        auto selected = [&](int list) { return static_cast<int>(SendDlgItemMessageA(dialog, list, LB_GETCURSEL, 0, 0)); };
        auto selectedText = [&](int list) {
            char text[paths::kMaxPath] = "";
            SendDlgItemMessageA(dialog, list, LB_GETTEXT, static_cast<WPARAM>(selected(list)), reinterpret_cast<LPARAM>(text));
            return std::string(text);
        };
        switch (id) {
        case IDOK: accept(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        case lst1:
            if (selected(lst1) < 0) return TRUE;
            // A selection copies the file name into the edit, and a double-click then accepts it
            // as if OK had been pressed.
            if (code == LBN_SELCHANGE || code == LBN_DBLCLK) SetDlgItemTextA(dialog, edt1, selectedText(lst1).c_str());
            if (code == LBN_DBLCLK) accept(dialog);
            return TRUE;
        case lst2:
            // The index maps into the parallel `folderPaths`.
            if (code == LBN_DBLCLK && selected(lst2) >= 0 && static_cast<std::size_t>(selected(lst2)) < s.folderPaths.size())
                moveTo(dialog, s.folderPaths[static_cast<std::size_t>(selected(lst2))]);
            return TRUE;
        case cmb1: {
            auto type = static_cast<int>(SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0));
            if (code == CBN_SELCHANGE && type >= 0 && static_cast<std::size_t>(type) < s.filters.size()) {
                s.pattern = s.filters[static_cast<std::size_t>(type)].second;
                // A new filter re-lists the same folder under the new pattern.
                moveTo(dialog, s.folder);
            }
            return TRUE;
        }
        case cmb2: {
            auto drive = static_cast<int>(SendDlgItemMessageA(dialog, cmb2, CB_GETCURSEL, 0, 0));
            char text[paths::kMaxPath] = "";
            if (code == CBN_SELCHANGE && drive >= 0 &&
                SendDlgItemMessageA(dialog, cmb2, CB_GETLBTEXT, static_cast<WPARAM>(drive), reinterpret_cast<LPARAM>(text)) > 0)
                moveTo(dialog, paths::currentDirectoryOf(static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])))));
            return TRUE;
        }
        }
        // Commands not handled here go to the default handling.
        return FALSE;
    }
    }
    return FALSE;
}

// The classic form's places, in dialog units.
struct Place {
    // One control: its class, text, style and id, plus its position and size in dialog units.
    const char* cls;
    const char* text;
    DWORD style;
    int id;
    int x, y, cx, cy;
};

// The rectangles are in dialog units and are converted to pixels with `px` and `py` at creation.
const Place kPlaces[] = {
    {kStaticClass, "File &name:", SS_LEFT, stc3, 6, 6, 90, 9},
    {kEditClass, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, edt1, 6, 16, 90, 12},
    {kListBoxClass, "", LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, lst1, 6, 32, 90, 68},
    {kStaticClass, "&Folders:", SS_LEFT, -1, 110, 6, 96, 9},
    {kStaticClass, "", SS_LEFT | SS_NOPREFIX, stc1, 110, 18, 96, 9},
    {kListBoxClass, "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, lst2, 110, 32, 96, 68},
    {kStaticClass, "List files of &type:", SS_LEFT, stc2, 6, 104, 90, 9},
    {kComboBoxClass, "", CBS_DROPDOWNLIST | WS_BORDER | WS_VSCROLL | WS_TABSTOP, cmb1, 6, 114, 90, 36},
    {kStaticClass, "Dri&ves:", SS_LEFT, stc4, 110, 104, 96, 9},
    {kComboBoxClass, "", CBS_DROPDOWNLIST | WS_BORDER | WS_VSCROLL | WS_TABSTOP, cmb2, 110, 114, 96, 68},
    {kButtonClass, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 214, 6, 50, 14},
    {kButtonClass, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 214, 24, 50, 14},
};
constexpr int kWidth = 270, kHeight = 148;

}  // namespace
}  // namespace platform::commdlg

using namespace platform;
using namespace platform::commdlg;

DWORD WINAPI CommDlgExtendedError() { return gLastError; }

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) {
    gLastError = 0;
    // The structure size must match exactly; otherwise CDERR_STRUCTSIZE is set.
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEA)) {
        gLastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    // Only the classic form is offered, without hooks, templates of the program or several files.
    if (ofn->Flags & (OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ALLOWMULTISELECT)) {
        // A hook flag reports CDERR_NOHOOK; Explorer, template and multi-select all report
        // CDERR_NOTEMPLATE.
        gLastError = (ofn->Flags & OFN_ENABLEHOOK) ? CDERR_NOHOOK : CDERR_NOTEMPLATE;
        return FALSE;
    }
    // A result buffer is required.
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        gLastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    OpenState state;
    state.ofn = ofn;
    state.filters = filterPairs(ofn->lpstrFilter);
    state.pattern = "*.*";
    state.folder = paths::currentDirectory();
    if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) {
        DWORD error = 0;
        // The initial folder replaces the current directory only when it maps and exists, and then
        // in its mapped Windows form.
        paths::Mapped m = paths::map(paths::fullPath(ofn->lpstrInitialDir, error).value_or(""));
        if (m && m.exists) state.folder = m.windows;
    }
    registerClasses();
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    SIZE units = gdi::dialogBaseUnits(font);
    // Dialog units become pixels as x * cx / 4 and y * cy / 8. With cx = 6, the width of 270
    // becomes 405 pixels.
    auto px = [&](int x) { return x * units.cx / 4; };
    auto py = [&](int y) { return y * units.cy / 8; };
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT insets = user::frameInsets(style, WS_EX_DLGMODALFRAME);
    int width = px(kWidth) + insets.left + insets.right, height = py(kHeight) + insets.top + insets.bottom;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The window is centred on the screen, and its size includes the frame insets.
    HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, kDialogClass, ofn->lpstrTitle ? ofn->lpstrTitle : "Open", style,
                                  (screenWidth - width) / 2, (screenHeight - height) / 2, width, height, ofn->hwndOwner,
                                  nullptr, nullptr, nullptr);
    if (!dialog) {
        // Only on this failure path is the font deleted here; otherwise it is handed to the dialog
        // state with `ownsFont` set.
        DeleteObject(font);
        gLastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    auto dialogState = std::make_unique<DialogState>();
    dialogState->proc = openFileProc;
    dialogState->font = font;
    dialogState->ownsFont = true;
    dialogState->baseUnits = units;
    // Automation finds the dialog by this template name.
    dialogState->templateName = "FILEOPENORD";
    attachState(dialog, std::move(dialogState));
    for (const Place& p : kPlaces)
        makeControl(dialog, p.cls, p.text, p.style, p.id, RECT{px(p.x), py(p.y), px(p.x + p.cx), py(p.y + p.cy)}, font);
    // `state` stays on this stack until `runModal` returns, so the pointer passed here stays valid
    // for the whole dialog.
    finishDialog(dialog, reinterpret_cast<LPARAM>(&state), false);
    // Only OK gives TRUE. Cancel gives FALSE with error 0, and a buffer that is too small gives
    // FALSE with FNERR_BUFFERTOOSMALL.
    return runModal(dialog, ofn->hwndOwner) == IDOK ? TRUE : FALSE;
}
