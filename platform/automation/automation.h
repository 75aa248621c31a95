// Driving the windows of a PC from outside, as a user would: find a window, press its buttons,
// type into its edits, read its texts, send keys, close it, take a picture of the screen.
// Tests and the `tvpc` tool use it alike; windows of this process and of other programs of the
// PC are reached the same way, through the desktop.
//
// A window is named by its title, its class name or, for a dialog, the name of the template it
// was made from (compared without regard to case), or by its handle as handleText writes it.
// Texts are UTF-8 here and the PC's code page in the programs.
#pragma once

#include "desktop/wire.h"
#include "gdi/framebuffer.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::automation {

class AutomationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No window of the name appeared in the time given.
class WindowNotFound : public AutomationError {
public:
    using AutomationError::AutomationError;
};

struct Control {
    int id;
    desktop::WindowRecord record;
};

struct Window {
    desktop::WindowRecord record;
    std::string templateName;       // empty unless the window is a dialog from a template
    std::vector<Control> controls;  // a dialog's controls in their tab order (empty otherwise)
    std::string calledBy;           // the name it was found by, which messages about it use
};

// The top-level windows of the PC, topmost first.
std::vector<Window> windows();

// The window that NAME names, waiting for it up to TIMEOUT milliseconds of the process's clock;
// visible windows are preferred. Throws WindowNotFound when none appears, with the windows that
// there are and every name each can be called by.
Window findWindow(const std::string& name, std::uint64_t timeoutMilliseconds);

// A window handle as the user sees and gives it: "0x0000002a".
std::string handleText(std::uint64_t handle);

// Presses control ID of WINDOW (BM_CLICK).
void click(const Window& window, int id);
// Replaces the text of edit control ID as if typed: all of it selected, then the characters.
void type(const Window& window, int id, const std::string& utf8);
// The text of control ID (the first of that identifier), of one control, or the title of the
// window itself.
std::string text(const Window& window, int id);
std::string text(const Control& control);
std::string title(const Window& window);
// Sends keys to the foreground window: names (Enter, Escape, Tab, Space, Backspace, Delete,
// Home, End, Left, Right, Up, Down, F4, each also with "Shift+" or "Alt+": "Alt+F4") or single
// characters. Any other word is refused, with the names known, before a key is sent.
void keys(const std::vector<std::string>& keys);
// The key names that keys() knows, as the user writes them.
std::vector<std::string> keyNames();
// The items of WINDOW's menu bar, depth first (texts in UTF-8, with their '&' marks).
struct MenuEntry {
    int depth;
    UINT flags;  // MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED
    UINT id;
    std::string text;
};
std::vector<MenuEntry> menu(const Window& window);
// Chooses an item of WINDOW's menu bar with the keyboard, as a user would: ITEM is its
// identifier or its path "Popup/Item", the texts without their '&' marks.
void chooseMenuItem(const Window& window, const std::string& item);

// Closes WINDOW as its system menu does (SC_CLOSE).
void close(const Window& window);

// The screen as the PC shows it now.
gdi::Framebuffer screenShot();

}  // namespace platform::automation
