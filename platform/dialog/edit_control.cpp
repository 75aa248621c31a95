// Single-line edit controls: typing, the caret and its keys, a selection made with Shift and the
// keys or with the mouse, cut, copy and paste through the PC's clipboard, the text limit and
// horizontal scrolling that keeps the caret in view. The text is kept as the window text too,
// so every program of the PC can read it.
#include "dialog/control_state.h"
#include "dialog/controls.h"
#include "user/clipboard.h"
#include "win/input.h"
#include "win/codepage.h"
#include "win/paint.h"

#include <algorithm>
#include <optional>
#include <string>

namespace platform::dialog {
namespace {

// Used when no limit is set, and restored when EM_LIMITTEXT is sent with zero.
constexpr std::size_t kNoLimit = 0x7FFFFFFE;
// Pixels left blank at the left and top; textRoom subtracts it on both sides.
constexpr int kMargin = 1;

// Offsets are byte offsets into text in the ANSI code page, so a double-byte character spans two
// of them. When caret and anchor differ, the bytes between them, in either order, are the
// selection.
struct EditState {
    std::string text;
    std::size_t caret = 0;
    std::size_t anchor = 0;  // the other end of the selection
    std::size_t scroll = 0;  // first byte shown
    std::size_t limit = kNoLimit;
    bool focused = false;
    bool dragging = false;   // the left button went down in the field and is still down
    int pendingLead = -1;    // the lead byte of a double-byte character still to come
};

// The state made on WM_NCCREATE and deleted on WM_NCDESTROY.
EditState& stateOf(HWND window) { return *stateOfControl<EditState>(window); }
DWORD styleOf(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }

// At or past the end returns the size, so loops stop there; CharNextA steps over both bytes of a
// double-byte character.
std::size_t nextChar(const std::string& text, std::size_t at) {
    if (at >= text.size()) return text.size();
    return static_cast<std::size_t>(CharNextA(text.c_str() + at) - text.c_str());
}
std::size_t previousChar(const std::string& text, std::size_t at) {
    if (at == 0) return 0;
    return static_cast<std::size_t>(CharPrevA(text.c_str(), text.c_str() + at) - text.c_str());
}

// Width in pixels of TEXT[from, to) in the control's font.
int widthOf(HWND window, const std::string& text, std::size_t from, std::size_t to) {
    // An empty or reversed range is 0 without touching a DC; the text is measured on a memory DC
    // holding the control's font.
    if (to <= from) return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, fontOf(window));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str() + from, static_cast<int>(to - from), &size);
    DeleteDC(dc);
    return size.cx;
}

// The client width minus the margin on each side, never below zero.
int textRoom(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return std::max(0, static_cast<int>(client.right) - 2 * kMargin);
}

// Scrolls left at once when the caret is before the first shown byte. Otherwise it drops one
// character at a time from the left until the text between scroll and caret fits. Example: room
// 50, 10-pixel characters, caret 8, scroll 0 gives width 80, which is too wide; scroll advances to
// 3, where the width is 50 and fits.
void keepCaretInView(HWND window) {
    EditState& s = stateOf(window);
    if (s.caret < s.scroll) s.scroll = s.caret;
    int room = textRoom(window);
    while (s.scroll < s.caret && widthOf(window, s.text, s.scroll, s.caret) > room) s.scroll = nextChar(s.text, s.scroll);
}

// Every text change ends here. The text is stored as the window text through DefWindowProcA, not
// through editProc's own WM_SETTEXT, which would reset the caret and scroll. The parent then gets
// EN_CHANGE.
void changed(HWND window) {
    EditState& s = stateOf(window);
    DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.c_str()));
    keepCaretInView(window);
    InvalidateRect(window, nullptr, TRUE);
    notifyParent(window, EN_CHANGE);
}

// Moves the caret to TO; EXTEND keeps the other end of the selection where it is.
void moveCaret(HWND window, std::size_t to, bool extend = false) {
    EditState& s = stateOf(window);
    // Clamped so the caret never passes the end of the text.
    s.caret = std::min(to, s.text.size());
    if (!extend) s.anchor = s.caret;
    keepCaretInView(window);
    InvalidateRect(window, nullptr, TRUE);
}

// GetKeyState's high bit, read as a negative SHORT, means the key is held down.
bool shiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool controlDown() { return GetKeyState(VK_CONTROL) < 0; }

std::string selectedText(const EditState& s) {
    std::size_t from = std::min(s.caret, s.anchor), to = std::max(s.caret, s.anchor);
    return s.text.substr(from, to - from);
}

// An empty selection returns false with nothing changed, so callers can fall back to deleting one
// character.
bool deleteSelection(EditState& s) {
    std::size_t from = std::min(s.caret, s.anchor), to = std::max(s.caret, s.anchor);
    if (from == to) return false;
    s.text.erase(from, to - from);
    s.caret = s.anchor = from;
    return true;
}

// ES_NUMBER refuses the whole string if any byte is not a digit, so pasting "12a" inserts nothing.
void insert(HWND window, std::string typed) {
    EditState& s = stateOf(window);
    DWORD style = styleOf(window);
    if (style & ES_READONLY) return;
    if (style & ES_NUMBER && !std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return;
    // Typed or pasted, the text takes the field's case; double-byte characters stay as they are.
    if (style & ES_UPPERCASE) CharUpperA(typed.data());
    else if (style & ES_LOWERCASE) CharLowerA(typed.data());
    // Built in a copy, so a refusal leaves the text and selection as they were.
    std::string after = s.text;
    std::size_t from = std::min(s.caret, s.anchor), to = std::max(s.caret, s.anchor);
    after.replace(from, to - from, typed);
    // Without ES_AUTOHSCROLL the whole result must also fit the visible width. Failing either test
    // sends EN_MAXTEXT and inserts nothing.
    bool fits = after.size() <= s.limit &&
                ((style & ES_AUTOHSCROLL) || widthOf(window, after, 0, after.size()) <= textRoom(window));
    if (!fits) {
        notifyParent(window, EN_MAXTEXT);
        return;
    }
    s.text = std::move(after);
    // The caret lands after the inserted bytes: "abcd" with bytes 1 to 3 selected, typing "XY"
    // gives "aXYd" with the caret at 3.
    s.caret = s.anchor = from + typed.size();
    changed(window);
}

// Removes the selection, as Delete and Backspace do on a selection.
void clearSelection(HWND window) {
    EditState& s = stateOf(window);
    if (styleOf(window) & ES_READONLY) return;
    if (deleteSelection(s)) changed(window);
}

// An empty selection leaves the clipboard as it was.
void copy(HWND window) {
    EditState& s = stateOf(window);
    if (s.caret != s.anchor) user::setClipboardText(selectedText(s));
}

// A read-only field returns before copying too, so cutting there copies nothing.
void cut(HWND window) {
    if (styleOf(window) & ES_READONLY) return;
    copy(window);
    clearSelection(window);
}

// The clipboard's text in place of the selection: a one-line field takes its first line, and
// as much of it as the limit leaves room for.
void paste(HWND window) {
    std::optional<std::string> text = user::clipboardText();
    if (!text) return;
    // With no line break, find_first_of returns npos and the whole text is kept.
    std::string line = text->substr(0, text->find_first_of("\r\n"));
    EditState& s = stateOf(window);
    // The bytes that stay after the selection is replaced; the room left is the limit minus these,
    // or zero.
    std::size_t kept = s.text.size() - selectedText(s).size();
    std::size_t room = s.limit > kept ? s.limit - kept : 0;
    if (line.size() > room) {
        std::size_t end = 0;
        while (end < line.size() && nextChar(line, end) <= room) end = nextChar(line, end);
        line.resize(end);
    }
    // insert can still refuse the line, for ES_NUMBER, read-only or width.
    if (!line.empty()) insert(window, line);
}

// The run of blanks or of other characters around offset AT.
void selectWord(HWND window, std::size_t at) {
    EditState& s = stateOf(window);
    auto blank = [&](std::size_t i) { return s.text[i] == ' ' || s.text[i] == '\t'; };
    at = std::min(at, s.text.size());
    // A click past the end steps back one character, so it selects the last run.
    if (at == s.text.size() && at > 0) at = previousChar(s.text, at);
    if (s.text.empty()) return;
    // Whether the clicked character is blank decides which kind of run is selected.
    bool kind = blank(at);
    std::size_t from = at, to = at;
    while (from > 0 && blank(previousChar(s.text, from)) == kind) from = previousChar(s.text, from);
    while (to < s.text.size() && blank(to) == kind) to = nextChar(s.text, to);
    s.anchor = from;
    s.caret = to;
    keepCaretInView(window);
    InvalidateRect(window, nullptr, TRUE);
}

void typeChar(HWND window, BYTE ch) {
    EditState& s = stateOf(window);
    // The trail byte completes a held lead byte, and the pair goes through insert as one string.
    if (s.pendingLead >= 0) {
        std::string pair{static_cast<char>(s.pendingLead), static_cast<char>(ch)};
        s.pendingLead = -1;
        insert(window, pair);
        return;
    }
    // Backspace removes the selection if there is one, else the character before the caret, both
    // bytes of a double-byte one.
    if (ch == VK_BACK) {
        if (styleOf(window) & ES_READONLY) return;
        if (!deleteSelection(s)) {
            if (s.caret == 0) return;
            std::size_t from = previousChar(s.text, s.caret);
            s.text.erase(from, s.caret - from);
            s.caret = s.anchor = from;
        }
        changed(window);
        return;
    }
    switch (ch) {  // Ctrl+C, Ctrl+V and Ctrl+X
    case 0x03: copy(window); return;
    case 0x16: paste(window); return;
    case 0x18: cut(window); return;
    }
    if (ch < 0x20) return;  // Enter, Escape, Tab and other controls are not text
    // A lead byte is held until the next WM_CHAR brings its trail byte.
    if (IsDBCSLeadByte(ch)) {
        s.pendingLead = ch;
        return;
    }
    insert(window, std::string(1, static_cast<char>(ch)));
}

void pressKey(HWND window, WPARAM key) {
    EditState& s = stateOf(window);
    bool shift = shiftDown();
    switch (key) {
    case VK_DELETE:
        // Shift+Delete cuts; plain Delete removes the selection or the character after the caret.
        if (shift) {
            cut(window);
            return;
        }
        if (styleOf(window) & ES_READONLY) return;
        if (!deleteSelection(s)) {
            if (s.caret >= s.text.size()) return;
            s.text.erase(s.caret, nextChar(s.text, s.caret) - s.caret);
        }
        changed(window);
        return;
    case VK_INSERT:
        // Shift+Insert pastes and Ctrl+Insert copies; Insert alone does nothing.
        if (shift) paste(window);
        else if (controlDown()) copy(window);
        return;
    case VK_HOME: moveCaret(window, 0, shift); return;
    case VK_END: moveCaret(window, s.text.size(), shift); return;
    case VK_LEFT:
        // Left without Shift on a selection collapses it to its left end instead of moving; with
        // Shift, the caret moves one character and the anchor stays put.
        if (!shift && s.caret != s.anchor) moveCaret(window, std::min(s.caret, s.anchor));
        else moveCaret(window, previousChar(s.text, s.caret), shift);
        return;
    case VK_RIGHT:
        // Mirrors Left: the selection collapses to its right end. Keys not handled here are
        // ignored.
        if (!shift && s.caret != s.anchor) moveCaret(window, std::max(s.caret, s.anchor));
        else moveCaret(window, nextChar(s.text, s.caret), shift);
        return;
    }
}

// The byte offset nearest to pixel X of the client area.
std::size_t offsetAt(HWND window, int x) {
    // Steps through characters from the first shown byte, and stops before a character whose
    // midpoint is right of the target. For a character spanning pixels 20 to 30, a target of 24
    // lands before it and 26 after it. Past the text it returns the text size.
    EditState& s = stateOf(window);
    int target = x - kMargin;
    std::size_t at = s.scroll;
    while (at < s.text.size()) {
        std::size_t next = nextChar(s.text, at);
        int left = widthOf(window, s.text, s.scroll, at), right = widthOf(window, s.text, s.scroll, next);
        if (target < (left + right) / 2) break;
        at = next;
    }
    return at;
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc) return;
    EditState& s = stateOf(window);
    RECT client;
    GetClientRect(window, &client);
    // The parent's brush, or the window colour, fills the whole client area.
    HBRUSH background = controlColours(window, dc, WM_CTLCOLOREDIT, COLOR_WINDOW);
    FillRect(dc, &client, background);
    HGDIOBJ old = SelectObject(dc, fontOf(window));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // Transparent, so the text drawn again over the highlight band keeps the band's colour behind
    // it.
    SetBkMode(dc, TRANSPARENT);
    // The whole text is drawn from a start left of the margin by the width of the scrolled-out
    // bytes; clipping hides them.
    int x = kMargin - widthOf(window, s.text, 0, s.scroll);
    int y = kMargin;
    TextOutA(dc, x, y, s.text.c_str(), static_cast<int>(s.text.size()));
    std::size_t from = std::min(s.caret, s.anchor), to = std::max(s.caret, s.anchor);
    // The selection shows only while the field has the focus.
    if (s.focused && from != to) {
        int left = x + widthOf(window, s.text, 0, from);
        RECT band{left, y, left + widthOf(window, s.text, from, to), y + metrics.tmHeight};
        FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        TextOutA(dc, left, y, s.text.c_str() + from, static_cast<int>(to - from));
    }
    if (s.focused) {
        // A one-pixel caret, drawn only while the field has the focus.
        RECT caret{x + widthOf(window, s.text, 0, s.caret), y, 0, y + metrics.tmHeight};
        caret.right = caret.left + 1;
        FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    SelectObject(dc, old);
    EndPaint(window, &ps);
}

LRESULT selection(HWND window, WPARAM wParam, LPARAM lParam) {
    EditState& s = stateOf(window);
    // The return value packs both offsets into 16-bit halves, so offsets past 65535 are whole only
    // in the values written through the pointers.
    auto from = static_cast<DWORD>(std::min(s.caret, s.anchor)), to = static_cast<DWORD>(std::max(s.caret, s.anchor));
    if (wParam) *reinterpret_cast<LPDWORD>(wParam) = from;
    if (lParam) *reinterpret_cast<LPDWORD>(lParam) = to;
    return MAKELRESULT(from, to);
}

void select(HWND window, WPARAM start, LPARAM end) {
    EditState& s = stateOf(window);
    auto size = static_cast<LONG_PTR>(s.text.size());
    // A negative or too large offset becomes the end of the text: with 5 bytes, EM_SETSEL(0, -1)
    // sets the anchor to 0 and the caret to 5, selecting all.
    auto clamp = [&](LONG_PTR v) { return static_cast<std::size_t>(v < 0 || v > size ? size : v); };
    if (static_cast<int>(start) == -1) {
        s.anchor = s.caret;  // a start of -1 only removes the selection
    } else {
        s.anchor = clamp(static_cast<int>(start));
        s.caret = clamp(static_cast<int>(end));
    }
    keepCaretInView(window);
    InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

LRESULT CALLBACK editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT common = 0;
    // Font and erase messages are answered first, the same way for every control class.
    if (commonControlMessage(window, message, wParam, lParam, common)) return common;
    switch (message) {
    case WM_NCCREATE: {
        makeControlState<EditState>(window);
        auto create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The creation text becomes the field's text unless it is a resource ID. No EN_CHANGE is
        // sent here, and the break lets DefWindowProcA store the window text.
        if (create->lpszName && !IS_INTRESOURCE(create->lpszName)) stateOf(window).text = create->lpszName;
        break;
    }
    case WM_NCDESTROY:
        // The font entry is dropped along with the state, so the shared map does not keep it.
        deleteControlState<EditState>(window);
        forgetFont(window);
        break;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_SETTEXT: {
        EditState& s = stateOf(window);
        s.text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        // New text resets the caret, selection and scroll to the start, and drops a half-typed
        // double-byte character.
        s.caret = s.anchor = s.scroll = 0;
        s.pendingLead = -1;
        changed(window);
        return TRUE;
    }
    case WM_CHAR:
        typeChar(window, static_cast<BYTE>(wParam));
        return 0;
    case WM_KEYDOWN:
        pressKey(window, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        // Taking the focus by a click selects nothing: the caret goes where the click was.
        SetFocus(window);
        stateOf(window).dragging = true;
        // The x coordinate is taken as a signed short, so a point left of the client area is
        // negative and maps to the first shown byte. Shift extends the selection.
        moveCaret(window, offsetAt(window, static_cast<short>(LOWORD(lParam))), (wParam & MK_SHIFT) != 0);
        return 0;
    case WM_MOUSEMOVE:
        // Moving without the button held ends a drag, even if the WM_LBUTTONUP went elsewhere.
        if (stateOf(window).dragging && (wParam & MK_LBUTTON))
            moveCaret(window, offsetAt(window, static_cast<short>(LOWORD(lParam))), true);
        else
            stateOf(window).dragging = false;
        return 0;
    case WM_LBUTTONUP:
        stateOf(window).dragging = false;
        return 0;
    case WM_LBUTTONDBLCLK:
        stateOf(window).dragging = false;
        selectWord(window, offsetAt(window, static_cast<short>(LOWORD(lParam))));
        return 0;
    case WM_CUT:
        cut(window);
        return 0;
    case WM_COPY:
        copy(window);
        return 0;
    case WM_PASTE:
        paste(window);
        return 0;
    case WM_CLEAR:
        clearSelection(window);
        return 0;
    case WM_SETFOCUS:
        stateOf(window).focused = true;
        InvalidateRect(window, nullptr, TRUE);
        notifyParent(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        stateOf(window).focused = false;
        InvalidateRect(window, nullptr, TRUE);
        notifyParent(window, EN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case EM_GETSEL:
        return selection(window, wParam, lParam);
    case EM_SETSEL:
        select(window, wParam, lParam);
        return 0;
    case EM_LIMITTEXT:
        // Zero means no limit; a limit below the current length does not shorten the text already
        // there.
        stateOf(window).limit = wParam ? static_cast<std::size_t>(wParam) : kNoLimit;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(stateOf(window).limit);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace platform::dialog
