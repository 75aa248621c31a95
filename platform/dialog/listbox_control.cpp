// List boxes of one selection: strings added, inserted, sorted or removed, one selected item,
// chosen by the mouse or the arrow keys; a double click on an item tells the parent.
#include "dialog/control_state.h"
#include "dialog/controls.h"
#include "dialog/item_list.h"
#include "win/codepage.h"
#include "win/input.h"
#include "win/paint.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform::dialog {
namespace {

// Adds top, the index of the first row shown; the item messages are answered by the ItemList
// methods.
struct ListBoxState : ItemList {
    int top = 0;
};

ListBoxState& stateOf(HWND window) { return *stateOfControl<ListBoxState>(window); }
DWORD styleOf(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }

void keepSelectionInView(HWND window) {
    ListBoxState& s = stateOf(window);
    if (s.selected == LB_ERR) return;
    RECT client;
    GetClientRect(window, &client);
    // Rows that fit is client height divided by line height, at least 1. With height 100 and
    // 16-pixel lines that is 6, so choosing item 8 with top 0 moves top to 3.
    int visible = std::max(1, static_cast<int>(client.bottom) / lineHeightOf(window));
    if (s.selected < s.top) s.top = s.selected;
    if (s.selected >= s.top + visible) s.top = s.selected - visible + 1;
}

void choose(HWND window, int index) {
    ListBoxState& s = stateOf(window);
    // An out-of-range index or the current choice does nothing, so no repeated LBN_SELCHANGE is
    // sent.
    if (index < 0 || static_cast<std::size_t>(index) >= s.items.size() || index == s.selected) return;
    s.selected = index;
    keepSelectionInView(window);
    InvalidateRect(window, nullptr, TRUE);
    if (styleOf(window) & LBS_NOTIFY) notifyParent(window, LBN_SELCHANGE);
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc) return;
    ListBoxState& s = stateOf(window);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, controlColours(window, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW));
    HGDIOBJ old = SelectObject(dc, fontOf(window));
    SetBkMode(dc, TRANSPARENT);
    int height = lineHeightOf(window);
    // Draws from top until the items or the client height run out; a partly visible last row is
    // drawn and clipped.
    for (int i = s.top, y = 0; i < static_cast<int>(s.items.size()) && y < client.bottom; ++i, y += height) {
        RECT row{0, y, client.right, y + height};
        bool chosen = i == s.selected;
        if (chosen) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(chosen ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const std::string& text = s.items[static_cast<std::size_t>(i)];
        TextOutA(dc, 2, y, text.c_str(), static_cast<int>(text.size()));
    }
    SelectObject(dc, old);
    EndPaint(window, &ps);
}

}  // namespace

LRESULT CALLBACK listBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT common = 0;
    if (commonControlMessage(window, message, wParam, lParam, common)) return common;
    switch (message) {
    case WM_NCCREATE:
        makeControlState<ListBoxState>(window);
        break;
    case WM_NCDESTROY:
        deleteControlState<ListBoxState>(window);
        forgetFont(window);
        break;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(window);
        // The y coordinate is a signed short; a click above the client area is ignored.
        int y = static_cast<short>(HIWORD(lParam));
        if (y < 0) return 0;
        // An index past the last item is passed on, and choose ignores it.
        int index = stateOf(window).top + y / lineHeightOf(window);
        choose(window, index);
        // A double click on an item already chosen still sends LBN_DBLCLK, though choose sent
        // nothing.
        if (message == WM_LBUTTONDBLCLK && index < static_cast<int>(stateOf(window).items.size()) &&
            (styleOf(window) & LBS_NOTIFY))
            notifyParent(window, LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN: {
        ListBoxState& s = stateOf(window);
        // In an empty list last is -1, so every key below leaves the choice as it is.
        int last = static_cast<int>(s.items.size()) - 1;
        // With nothing chosen, both Up and Down choose the first item.
        if (wParam == VK_UP) choose(window, s.selected == LB_ERR ? 0 : std::max(0, s.selected - 1));
        else if (wParam == VK_DOWN) choose(window, s.selected == LB_ERR ? 0 : std::min(last, s.selected + 1));
        else if (wParam == VK_HOME) choose(window, 0);
        else if (wParam == VK_END) choose(window, last);
        return 0;
    }
    case LB_ADDSTRING:
        InvalidateRect(window, nullptr, TRUE);
        return stateOf(window).add(reinterpret_cast<LPCSTR>(lParam), (styleOf(window) & LBS_SORT) != 0);
    case LB_INSERTSTRING: {
        ListBoxState& s = stateOf(window);
        auto index = static_cast<int>(wParam);
        // -1 appends at the end.
        if (index == -1) index = static_cast<int>(s.items.size());
        if (index < 0 || static_cast<std::size_t>(index) > s.items.size()) return LB_ERR;
        InvalidateRect(window, nullptr, TRUE);
        return s.insertAt(static_cast<std::size_t>(index), reinterpret_cast<LPCSTR>(lParam));
    }
    case LB_DELETESTRING: {
        ListBoxState& s = stateOf(window);
        int left = s.remove(wParam);
        if (left == LB_ERR) return LB_ERR;
        // Pulls top back so it is not past the last remaining item: with 5 items left and top 7,
        // top becomes 4.
        s.top = std::min(s.top, std::max(0, left - 1));
        InvalidateRect(window, nullptr, TRUE);
        return left;
    }
    case LB_RESETCONTENT: {
        ListBoxState& s = stateOf(window);
        // clear also resets the choice to none.
        s.clear();
        s.top = 0;
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    case LB_GETCOUNT:
        return static_cast<LRESULT>(stateOf(window).items.size());
    case LB_GETCURSEL:
        return stateOf(window).selected;
    case LB_SETCURSEL: {
        ListBoxState& s = stateOf(window);
        auto index = static_cast<int>(wParam);
        // -1 cast to WPARAM is a huge value and fails valid as well, so it is tested first to
        // clear the choice.
        if (index == -1 || !s.valid(wParam)) {
            // -1 clears the selection and still answers LB_ERR, as does an index past the end.
            if (index == -1) s.selected = LB_ERR;
            InvalidateRect(window, nullptr, TRUE);
            return LB_ERR;
        }
        s.selected = index;
        keepSelectionInView(window);
        InvalidateRect(window, nullptr, TRUE);
        return index;
    }
    case LB_GETTEXT:
        return stateOf(window).copyText(wParam, lParam);
    case LB_GETTEXTLEN:
        return stateOf(window).textLength(wParam);
    case LB_GETTOPINDEX:
        return stateOf(window).top;
    case LB_SETTOPINDEX: {
        ListBoxState& s = stateOf(window);
        if (!s.valid(wParam)) return LB_ERR;
        // top can be any existing index, even one that leaves rows empty below the last item.
        s.top = static_cast<int>(wParam);
        InvalidateRect(window, nullptr, TRUE);
        return LB_OKAY;
    }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace platform::dialog
