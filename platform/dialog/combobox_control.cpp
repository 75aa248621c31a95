// Drop-down list combo boxes (CBS_DROPDOWNLIST): a field that shows the chosen item, with a button
// that drops the list of items below it. The mouse drops the list and chooses from it; the keys
// choose with the arrows, Home, End and an item's first letter, and Alt+Down, Alt+Up or F4 drop
// and close the list. The dropped list is a list box beside the field in the same parent, made
// when the list drops and destroyed when it closes; the focus stays with the field throughout.
// The other kinds of combo box (with an edit field of their own) are not offered: making one fails.
#include "dialog/control_state.h"
#include "dialog/controls.h"
#include "dialog/item_list.h"
#include "win/input.h"
#include "win/paint.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace platform::dialog {
namespace {

// The dropped list tells its field of a click on an item (wParam: the item).
constexpr UINT kListClicked = WM_USER + 0x2C1;

struct ComboState : ItemList {
    int listHeight = 0;      // the height asked for at creation: field and dropped list together
    HWND list = nullptr;     // the dropped list, while dropped
    bool focused = false;
};

ComboState& stateOf(HWND window) { return *stateOfControl<ComboState>(window); }
DWORD styleOf(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }

// The field is one line high, whatever height the combo box was made with.
void fitField(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, lineHeightOf(window) + 8, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void showSelection(HWND window) {
    ComboState& s = stateOf(window);
    const char* text = s.selected == CB_ERR ? "" : s.items[static_cast<std::size_t>(s.selected)].c_str();
    DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    if (s.list) SendMessageA(s.list, LB_SETCURSEL, static_cast<WPARAM>(s.selected), 0);
    InvalidateRect(window, nullptr, TRUE);
}

// The user chose INDEX: shown, and the parent told when it is another item than before.
void choose(HWND window, int index) {
    ComboState& s = stateOf(window);
    if (index < 0 || static_cast<std::size_t>(index) >= s.items.size() || index == s.selected) return;
    s.selected = index;
    showSelection(window);
    notifyParent(window, CBN_SELCHANGE);
}

LRESULT CALLBACK droppedListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

void closeUp(HWND window, bool chosen) {
    ComboState& s = stateOf(window);
    if (!s.list) return;
    HWND list = std::exchange(s.list, nullptr);
    DestroyWindow(list);
    notifyParent(window, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
    notifyParent(window, CBN_CLOSEUP);
    InvalidateRect(window, nullptr, TRUE);
}

// The list drops below the field, or above it where the parent has no room below.
void dropDown(HWND window) {
    ComboState& s = stateOf(window);
    HWND parent = GetParent(window);
    if (s.list || !parent) return;
    notifyParent(window, CBN_DROPDOWN);
    RECT field, room;
    GetWindowRect(window, &field);
    GetClientRect(parent, &room);
    POINT at{field.left, field.bottom};
    ScreenToClient(parent, &at);
    // As many rows as the height it was made with leaves below the field, and no empty ones.
    int fieldHeight = field.bottom - field.top, line = lineHeightOf(window);
    int fits = std::max(1, (s.listHeight - fieldHeight - 2) / line);
    int height = std::clamp(static_cast<int>(s.items.size()), 1, fits) * line + 2;
    if (at.y + height > room.bottom && at.y - fieldHeight - height >= 0) at.y -= fieldHeight + height;
    s.list = CreateWindowExA(0, kListBoxClass, "", WS_CHILD | WS_BORDER | WS_VSCROLL, at.x, at.y, field.right - field.left,
                             height, parent, nullptr, nullptr, nullptr);
    if (!s.list) return;
    SendMessageA(s.list, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(window)), FALSE);
    for (const std::string& item : s.items) SendMessageA(s.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    SendMessageA(s.list, LB_SETCURSEL, static_cast<WPARAM>(s.selected), 0);
    SetWindowLongPtrA(s.list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    SetWindowLongPtrA(s.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&droppedListProc));
    ShowWindow(s.list, SW_SHOWNA);
    InvalidateRect(window, nullptr, TRUE);
}

// A click on the dropped list chooses the item under it; the focus stays with the field.
LRESULT CALLBACK droppedListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    auto combo = reinterpret_cast<HWND>(GetWindowLongPtrA(list, GWLP_USERDATA));
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        int y = static_cast<short>(HIWORD(lParam));
        int index = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)) + std::max(0, y) / lineHeightOf(list);
        // The field destroys this list as it takes the choice, after this message is done with.
        PostMessageA(combo, kListClicked, static_cast<WPARAM>(index), 0);
        return 0;
    }
    return listBoxProc(list, message, wParam, lParam);
}

// The next item after the selection whose text begins with CH, from the top again after the last.
void chooseByLetter(HWND window, char ch) {
    ComboState& s = stateOf(window);
    auto n = static_cast<int>(s.items.size());
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (int step = 1; step <= n; ++step) {
        int i = ((s.selected == CB_ERR ? -1 : s.selected) + step) % n;
        const std::string& item = s.items[static_cast<std::size_t>(i)];
        if (!item.empty() && lower(item[0]) == lower(ch)) {
            choose(window, i);
            return;
        }
    }
}

void pressKey(HWND window, UINT message, WPARAM key) {
    ComboState& s = stateOf(window);
    bool alt = message == WM_SYSKEYDOWN;
    if ((!alt && key == VK_F4) || (alt && (key == VK_DOWN || key == VK_UP))) {
        if (s.list) closeUp(window, true);
        else dropDown(window);
        return;
    }
    if (alt) return;
    int last = static_cast<int>(s.items.size()) - 1;
    switch (key) {
    case VK_UP:
    case VK_LEFT: choose(window, s.selected == CB_ERR ? 0 : std::max(0, s.selected - 1)); break;
    case VK_DOWN:
    case VK_RIGHT: choose(window, s.selected == CB_ERR ? 0 : std::min(last, s.selected + 1)); break;
    case VK_HOME: choose(window, 0); break;
    case VK_END: choose(window, last); break;
    case VK_RETURN: closeUp(window, true); break;
    case VK_ESCAPE: closeUp(window, false); break;
    }
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc) return;
    ComboState& s = stateOf(window);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, controlColours(window, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW));
    int buttonWidth = std::min<int>(client.right, client.bottom);
    RECT button{client.right - buttonWidth, 0, client.right, client.bottom};
    RECT text{2, 2, button.left - 2, client.bottom - 2};
    HGDIOBJ old = SelectObject(dc, fontOf(window));
    SetBkMode(dc, TRANSPARENT);
    if (s.focused && !s.list) {
        FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    if (s.selected != CB_ERR) {
        const std::string& item = s.items[static_cast<std::size_t>(s.selected)];
        TextOutA(dc, text.left + 1, (client.bottom - lineHeightOf(window)) / 2, item.c_str(), static_cast<int>(item.size()));
    }
    SelectObject(dc, old);
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &button, GetSysColorBrush(COLOR_BTNSHADOW));
    // The arrow: a small triangle pointing down, in the button's middle.
    int cx = (button.left + button.right) / 2, cy = client.bottom / 2 - 1;
    for (int row = 0; row < 4; ++row) {
        RECT line{cx - 3 + row, cy + row - 1, cx + 4 - row, cy + row};
        FillRect(dc, &line, GetSysColorBrush(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
    EndPaint(window, &ps);
}

}  // namespace

LRESULT CALLBACK comboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT common = 0;
    if (message != WM_SETFONT && commonControlMessage(window, message, wParam, lParam, common)) return common;
    switch (message) {
    case WM_NCCREATE: {
        auto create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if ((create->style & 3) != CBS_DROPDOWNLIST) return FALSE;
        makeControlState<ComboState>(window);
        stateOf(window).listHeight = create->cy;
        break;
    }
    case WM_CREATE:
        fitField(window);
        return 0;
    case WM_NCDESTROY:
        if (ComboState* s = stateOfControl<ComboState>(window); s && s->list) DestroyWindow(s->list);
        deleteControlState<ComboState>(window);
        forgetFont(window);
        break;
    case WM_SETFONT:
        commonControlMessage(window, message, wParam, lParam, common);
        fitField(window);
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_GETDLGCODE:
        // While the list is dropped, Enter and Escape close it instead of acting on the dialog.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (stateOf(window).list ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
        stateOf(window).focused = true;
        InvalidateRect(window, nullptr, TRUE);
        notifyParent(window, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        stateOf(window).focused = false;
        closeUp(window, false);
        InvalidateRect(window, nullptr, TRUE);
        notifyParent(window, CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(window);
        if (stateOf(window).list) closeUp(window, false);
        else dropDown(window);
        return 0;
    case kListClicked:
        choose(window, static_cast<int>(wParam));
        closeUp(window, true);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        pressKey(window, message, wParam);
        if (message == WM_SYSKEYDOWN && (wParam == VK_DOWN || wParam == VK_UP)) return 0;
        if (message == WM_SYSKEYDOWN) break;
        return 0;
    case WM_CHAR:
        if (wParam > ' ') chooseByLetter(window, static_cast<char>(wParam));
        return 0;
    case WM_SETTEXT:
        return CB_ERR;  // the field shows only its items
    case CB_ADDSTRING:
        InvalidateRect(window, nullptr, TRUE);
        return stateOf(window).add(reinterpret_cast<LPCSTR>(lParam), (styleOf(window) & CBS_SORT) != 0);
    case CB_INSERTSTRING: {
        ComboState& s = stateOf(window);
        auto index = static_cast<int>(wParam);
        if (index == -1) index = static_cast<int>(s.items.size());
        if (index < 0 || static_cast<std::size_t>(index) > s.items.size()) return CB_ERR;
        return s.insertAt(static_cast<std::size_t>(index), reinterpret_cast<LPCSTR>(lParam));
    }
    case CB_DELETESTRING: {
        int left = stateOf(window).remove(wParam);
        if (left != CB_ERR) showSelection(window);
        return left;
    }
    case CB_RESETCONTENT:
        closeUp(window, false);
        stateOf(window).clear();
        showSelection(window);
        return CB_OKAY;
    case CB_GETCOUNT:
        return static_cast<LRESULT>(stateOf(window).items.size());
    case CB_GETCURSEL:
        return stateOf(window).selected;
    case CB_SETCURSEL: {
        // Chosen by the program: the parent is not told. -1 clears the choice and answers CB_ERR.
        ComboState& s = stateOf(window);
        if (!s.valid(wParam)) {
            if (static_cast<int>(wParam) == -1) {
                s.selected = CB_ERR;
                showSelection(window);
            }
            return CB_ERR;
        }
        s.selected = static_cast<int>(wParam);
        showSelection(window);
        return s.selected;
    }
    case CB_GETLBTEXT:
        return stateOf(window).copyText(wParam, lParam);
    case CB_GETLBTEXTLEN:
        return stateOf(window).textLength(wParam);
    case CB_SHOWDROPDOWN:
        if (wParam) dropDown(window);
        else closeUp(window, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return stateOf(window).list ? TRUE : FALSE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace platform::dialog
