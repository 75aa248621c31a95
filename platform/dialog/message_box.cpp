// Message boxes: a modal dialog made on the spot with the text, an icon and the buttons of the
// box's type, laid out around the measured text.
#include "dialog/controls.h"
#include "dialog/dialog_create.h"
#include "dialog/dialog_state.h"
#include "gdi/dialog_units.h"
#include "gdi/display.h"
#include "user/window.h"
#include "win/kernel.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform::dialog {
namespace {

// Pairs the command id a button sends, which is also what the box returns when it is pressed, with
// its label; an "&" marks the letter underlined as the button's mnemonic.
struct ButtonSpec {
    int id;
    const char* text;
};

// Layout sizes in client pixels, used directly as the coordinates of the RECTs handed to
// makeControl below.
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kIconSize = 32;

// Masks with MB_TYPEMASK and gives the buttons left to right; any type outside the six cases gives
// an empty list, which MessageBoxA refuses with ERROR_INVALID_PARAMETER.
std::vector<ButtonSpec> buttonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OK: return {{IDOK, "OK"}};
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    }
    return {};
}

// A null result, for no icon bits or bits outside the four cases, removes the icon column from the
// layout entirely.
LPCSTR iconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    }
    return nullptr;
}

INT_PTR CALLBACK messageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // A child with that id means a button was pressed, and its id becomes the result. Escape
        // and the close box arrive as IDCANCEL; in a Yes/No or Abort/Retry/Ignore box, which has
        // no Cancel child, that branch finds IDNO or IDRETRY and ignores the command.
        if (GetDlgItem(box, id)) {
            EndDialog(box, id);
        } else if (id == IDCANCEL && GetDlgItem(box, IDOK) && !GetDlgItem(box, IDNO) &&
                   !GetDlgItem(box, IDRETRY)) {
            EndDialog(box, IDOK);  // Escape or closing a box with only OK answers OK
        }
        return TRUE;
    }
    }
    return FALSE;
}

// DT_CALCRECT only measures, wrapping words at maxWidth, so the result is the widest wrapped line
// and the total height. DT_NOPREFIX matches the label's SS_NOPREFIX, so the measured and painted
// text wrap alike.
SIZE measure(HFONT font, const char* text, int maxWidth) {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    RECT r{0, 0, maxWidth, 0};
    DrawTextA(dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    DeleteDC(dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace
}  // namespace platform::dialog

using namespace platform;
using namespace platform::dialog;

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::vector<ButtonSpec> buttons = buttonsOf(type);
    if (buttons.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    registerClasses();
    // A null text is shown as an empty label rather than passed on to measure and makeControl.
    if (!text) text = "";
    gdi::Display display = gdi::currentDisplay();
    // The font passes to the dialog state (ownsFont) once the box exists; it is deleted here only
    // when creating the box fails.
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    // Text wraps at 5/8 of the display width, e.g. 400 pixels on a 640-wide display.
    SIZE textSize = measure(font, text, display.width * 5 / 8);
    LPCSTR iconName = iconOf(type);
    // With an icon the text starts at 12 + 32 + 12 = 56; without one, at 12.
    int textLeft = kMargin + (iconName ? kIconSize + kMargin : 0);
    int contentHeight = std::max(static_cast<int>(textSize.cy), iconName ? kIconSize : 0);
    // Centres the text against the icon: 13-pixel text beside a 32-pixel icon gives contentHeight
    // 32 and textTop 12 + 19 / 2 = 21.
    int textTop = kMargin + (contentHeight - textSize.cy) / 2;
    // Three buttons take 3 * 81 - 6 = 237 pixels, so the client is at least 237 + 24 = 261 wide.
    int rowWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    int clientWidth = std::max(textLeft + static_cast<int>(textSize.cx) + kMargin, rowWidth + 2 * kMargin);
    int buttonTop = kMargin + contentHeight + kMargin;
    // With a 32-pixel content row: buttonTop 12 + 32 + 12 = 56, clientHeight 56 + 23 + 12 = 91.
    int clientHeight = buttonTop + kButtonHeight + kMargin;

    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    DWORD exStyle = WS_EX_DLGMODALFRAME | ((type & MB_TOPMOST) ? WS_EX_TOPMOST : 0);
    // Adds the frame around the computed client size, so the client area matches the layout
    // exactly.
    RECT insets = user::frameInsets(style, exStyle);
    int width = clientWidth + insets.left + insets.right;
    int height = clientHeight + insets.top + insets.bottom;
    // The box is centred on the display, not on its owner; a null caption shows "Error".
    HWND box = CreateWindowExA(exStyle, kDialogClass, caption ? caption : "Error", style, (display.width - width) / 2,
                               (display.height - height) / 2, width, height, owner, nullptr, nullptr, nullptr);
    if (!box) {
        DeleteObject(font);
        return 0;
    }
    auto state = std::make_unique<DialogState>();
    state->proc = messageBoxProc;
    state->font = font;
    state->ownsFont = true;
    state->baseUnits = gdi::dialogBaseUnits(font);
    // MB_DEFMASK bits shifted down by 8 give a button index: MB_DEFBUTTON2 gives 1. It is clamped
    // to the last button, so MB_DEFBUTTON3 on an OK/Cancel box picks Cancel.
    std::size_t defaultIndex = std::min<std::size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
    state->defaultId = buttons[defaultIndex].id;
    attachState(box, std::move(state));

    if (iconName) {
        // Made with empty text so WM_CREATE loads no icon; the stock icon is set just after
        // through STM_SETICON, addressed by the same id -1.
        makeControl(box, kStaticClass, "", SS_ICON, -1, RECT{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize}, font);
        SendDlgItemMessageA(box, -1, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, iconName)), 0);
    }
    makeControl(box, kStaticClass, text, SS_LEFT | SS_NOPREFIX, 0xFFFF,
          RECT{textLeft, textTop, textLeft + static_cast<int>(textSize.cx), textTop + static_cast<int>(textSize.cy)}, font);
    // Centres the button row; each button starts 81 pixels after the one before.
    int x = (clientWidth - rowWidth) / 2;
    for (std::size_t i = 0; i < buttons.size(); ++i, x += kButtonWidth + kButtonGap) {
        DWORD kind = i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        makeControl(box, kButtonClass, buttons[i].text, kind | WS_TABSTOP, buttons[i].id,
              RECT{x, buttonTop, x + kButtonWidth, buttonTop + kButtonHeight}, font);
    }
    finishDialog(box, 0, false);
    // Focus starts on the default button and is recorded as the state's lastFocus as well.
    if (HWND chosen = GetDlgItem(box, buttons[defaultIndex].id)) {
        SetFocus(chosen);
        if (DialogState* s = stateOf(box)) s->lastFocus = chosen;
    }
    // The result is the id that messageBoxProc handed to EndDialog.
    return static_cast<int>(runModal(box, owner));
}
