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

// Whether findWindow may answer with a hidden window: one that its program has made but not yet
// shown, or keeps out of sight. A window that is to be clicked must be shown.
enum class Shown { preferred, required };

// The window that NAME names, waiting for it up to TIMEOUT milliseconds of the process's clock.
// Visible windows are preferred; a hidden one is the answer at once when no visible one is there,
// unless SHOWN is required, which waits for a visible one. Throws WindowNotFound when none appears,
// with the windows that there are and every name each can be called by.
Window findWindow(const std::string& name, std::uint64_t timeoutMilliseconds, Shown shown = Shown::preferred);

// The window that has the keyboard (the foreground window), if any.
std::optional<Window> foregroundWindow();

// The name by which WINDOW is found again in another run of the same programs, where its handle
// differs: the name of its dialog template; else its class, when no other window of the PC has
// that class; else its title.
std::string lastingName(const Window& window);

// A window handle as the user sees and gives it: "0x0000002a".
std::string handleText(std::uint64_t handle);

// Clicks control ID of WINDOW with the mouse: the pointer goes to its middle and the left
// button goes down and up there. Throws when the window is hidden or gone, or another window
// covers that place.
void click(const Window& window, int id);
// Replaces the text of edit control ID as if typed: all of it selected, then the characters.
void type(const Window& window, int id, const std::string& utf8);
// The text of control ID (the first of that identifier), of one control, or the title of the
// window itself.
std::string text(const Window& window, int id);
std::string text(const Control& control);
std::string title(const Window& window);
// Types on the PC's keyboard, for the focus window of the foreground window: names (Enter,
// Escape, Tab, Space, Backspace, Delete, Home, End, Left, Right, Up, Down, Alt, Windows, F1 to
// F24, each also with Shift+, Ctrl+ and Alt+ before it: "Shift+Tab", "Alt+F4"; letters and digits
// with one of those before them: "Ctrl+C", "Alt+F") are pressed and released as keys; single
// characters are typed as such. Any other word is refused, with the
// names known, before a key is sent.
void keys(const std::vector<std::string>& keys);
// Puts TEXT (UTF-8) on the PC's clipboard, in the PC's code page, for its programs to paste.
void setClipboard(const std::string& utf8);
// Throws AutomationError naming the first of KEYS that is no key, and the keys there are.
void checkKeys(const std::vector<std::string>& keys);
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
// A menu text as the user reads it, and as chooseMenuItem takes it: without its '&' marks and its
// accelerator.
std::string menuShownText(const std::string& text);
// Chooses an item of WINDOW's menu bar with the keyboard, as a user would: ITEM is its
// identifier or its path "Popup/Item", the texts without their '&' marks.
void chooseMenuItem(const Window& window, const std::string& item);

// A mouse button as the user names it (left, right, middle), with the MOUSEEVENTF_ flags of its
// press and release.
struct MouseButton {
    const char* name;
    std::uint32_t down, up;
};
extern const MouseButton kMouseButtons[3];
// The button of that name; nullptr when there is none.
const MouseButton* mouseButton(const std::string& name);

// Closes WINDOW as its system menu does (SC_CLOSE).
void close(const Window& window);

// Waits until the program of WINDOW (of the window in front when null) has taken everything that
// this process sent or posted to it and the input that reached it before, and waits for more
// input, as WaitForInputIdle tells of a program that has just started. Real time, up to TIMEOUT
// milliseconds; false when it runs out. A window or program that has gone has nothing left to take.
bool awaitInputIdle(const Window* window, std::uint64_t timeoutMilliseconds);

// The screen as the PC shows it now (with the task switcher while Alt+Tab holds it open), and
// the mouse pointer when WITH_POINTER.
gdi::Framebuffer screenShot(bool withPointer = false);

// An icon of the taskbar's notification area.
struct TrayIcon {
    std::uint64_t owner;  // the window told of its clicks
    std::uint32_t id;
    std::int64_t pid;     // the program that put it there
    std::string tip;
    std::string image;    // the resource name of its image ("RCV707"), "unnamed" or "none"
    RECT place;           // on the screen
};
std::vector<TrayIcon> trayIcons();

enum class TrayClick { click, doubleClick, rightClick };
// Clicks the icon ID of the window that OWNER_OR_TIP names (as findWindow does) or whose tip it
// is, with the mouse, as a user does. Throws when there is no such icon or a window covers it.
void clickTrayIcon(const std::string& ownerOrTip, std::uint32_t id, TrayClick how);

}  // namespace platform::automation
