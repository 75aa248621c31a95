/*
 * Gives the control window classes their shared plumbing: registering the dialog class and the
 * five control classes once, creating a control with its font, mapping template class atoms to
 * class names, and passing notifications and colour requests up to the parent. Fonts live in one
 * process-wide map from window to font, guarded by a mutex. WM_SETFONT fills that map through
 * commonControlMessage and setFont, and fontOf reads it for painting and measuring. A window's
 * entry stays until forgetFont drops it, as the edit and list box procedures do on WM_NCDESTROY.
 * makeControl needs registerClasses to have run so that its class names resolve.
 */
#include "dialog/controls.h"

#include "dialog/dialog_state.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform::dialog {
namespace {

// Shared by every control window in the process, so each read or write of byWindow takes lock.
struct Fonts {
    std::mutex lock;
    std::map<HWND, HFONT> byWindow;
};

Fonts& fonts() {
    // A function-local static is built on first use, so it is ready even when called during
    // another file's static initialisation.
    static Fonts f;
    return f;
}

}  // namespace

const char* controlClassOfAtom(int atom) {
    switch (atom) {
    case 0x80: return kButtonClass;
    case 0x81: return kEditClass;
    case 0x82: return kStaticClass;
    case 0x83: return kListBoxClass;
    case 0x85: return kComboBoxClass;
    }
    return nullptr;
}

// Packs the control's ID into the low word and CODE into the high word of wParam, with the
// control's handle as lParam; a window with no parent sends nothing.
void notifyParent(HWND control, int code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

// Sets the default colours and opaque mode on DC first, so the parent's handler can still change
// them on the same DC. A non-null brush from the parent wins; otherwise the system brush of
// defaultBackground, a COLOR_ index, is used.
HBRUSH controlColours(HWND control, HDC dc, UINT ctlColorMessage, int defaultBackground) {
    SetTextColor(dc, GetSysColor(IsWindowEnabled(control) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkColor(dc, GetSysColor(defaultBackground));
    SetBkMode(dc, OPAQUE);
    if (HWND parent = GetParent(control)) {
        auto chosen = reinterpret_cast<HBRUSH>(
            SendMessageA(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
        if (chosen) return chosen;
    }
    return GetSysColorBrush(defaultBackground);
}

HFONT fontOf(HWND control) {
    Fonts& f = fonts();
    std::lock_guard guard(f.lock);
    auto it = f.byWindow.find(control);
    // A control never given a font, or given a null one, falls back to the stock system font.
    return it != f.byWindow.end() && it->second ? it->second : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

int lineHeightOf(HWND control) {
    // Measures on a memory DC compatible with the screen, not the control's own DC.
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, fontOf(control));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    DeleteDC(dc);
    // Kept at least 1 because callers divide by it, such as the list box's row arithmetic.
    return std::max(1, static_cast<int>(metrics.tmHeight));
}

void setFont(HWND control, HFONT font) {
    Fonts& f = fonts();
    std::lock_guard guard(f.lock);
    f.byWindow[control] = font;
}

void forgetFont(HWND control) {
    Fonts& f = fonts();
    std::lock_guard guard(f.lock);
    f.byWindow.erase(control);
}

bool commonControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_ERASEBKGND:
        // Answering 1 reports the erase as done; each control's WM_PAINT fills its own background.
        result = 1;
        return true;
    case WM_SETFONT:
        setFont(control, reinterpret_cast<HFONT>(wParam));
        // The low word of lParam is the redraw flag.
        if (LOWORD(lParam)) InvalidateRect(control, nullptr, TRUE);
        result = 0;
        return true;
    case WM_GETFONT:
        result = reinterpret_cast<LRESULT>(fontOf(control));
        return true;
    }
    return false;
}

namespace {
// Put up at start-up, so that a program's or a test's own choice made later stands.
const bool missingFileBoxInstalled = (installMissingFileBox(), true);
}  // namespace

void registerClasses() {
    static std::once_flag once;
    // call_once registers the classes once, even with concurrent first calls; a failing
    // RegisterClassA is not reported.
    std::call_once(once, [] {
        struct Entry {
            const char* name;
            WNDPROC proc;
            int extra;
            UINT style;
        } entries[] = {
            {kDialogClass, dialogWindowProc, DLGWINDOWEXTRA, 0},
            {kButtonClass, buttonProc, sizeof(LONG_PTR), 0},
            {kEditClass, editProc, sizeof(LONG_PTR), CS_DBLCLKS},  // a double click selects a word
            {kStaticClass, staticProc, sizeof(LONG_PTR), 0},
            {kListBoxClass, listBoxProc, sizeof(LONG_PTR), CS_DBLCLKS},
            {kComboBoxClass, comboBoxProc, sizeof(LONG_PTR), 0},
        };
        for (const Entry& e : entries) {
            WNDCLASSA wc{};
            // CS_GLOBALCLASS lets any module in the process create these classes by name.
            wc.style = CS_GLOBALCLASS | e.style;
            wc.lpfnWndProc = e.proc;
            // Each control class reserves one pointer-sized value; the dialog class takes
            // DLGWINDOWEXTRA.
            wc.cbWndExtra = e.extra;
            wc.lpszClassName = e.name;
            RegisterClassA(&wc);
        }
    });
}

HWND makeControl(HWND dialog, const char* cls, const char* text, DWORD style, int id, RECT r, HFONT font) {
    // WS_CHILD and WS_VISIBLE are always added; R is turned into position and size, and ID goes in
    // the menu slot, as it does for child windows.
    HWND made = CreateWindowExA(0, cls, text, style | WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, dialog, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
    // Sent as a message so the font reaches the shared map; FALSE skips a redraw. A failed
    // creation returns null without setting a font.
    if (made) SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return made;
}

}  // namespace platform::dialog
