/*
 * Drives a PC's windows through its desktop. Window lists, tray icons and single window records
 * come from calls on the running desktop connection; dialog and menu layouts come from records in
 * the PC's run folder. Input goes out as posted messages, or as mouse and keyboard events and
 * desktop calls. findWindow polls the window list until a name matches. click, type and the menu
 * choice then act on the handles found, reading each window's current record again where place or
 * visibility matters. Texts pass between UTF-8 and the PC's code page through toUtf8 and fromUtf8
 * with codePage().
 */
#include "automation/automation.h"

#include "desktop/connection.h"
#include "desktop/input_state.h"
#include "desktop/tray.h"
#include "dialog/dialog_record.h"
#include "kernel/pc.h"
#include "kernel/text.h"
#include "paint/screen.h"
#include "paint/screen_overlays.h"
#include "time/clock.h"
#include "user/menu_record.h"
#include "win/codepage.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/user.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <cstdio>
#include <cstring>

namespace platform::automation {
namespace {

using desktop::Kind;
using desktop::WindowRecord;
using desktop::Writer;

// findWindow sleeps this many ticks between reads of the window list, or less when the deadline is
// nearer.
constexpr clock::Tick kPollInterval = 20;

// A record's 64-bit handle is narrowed to pointer width and reinterpreted as an HWND for the Win32
// calls.
HWND hwndOf(std::uint64_t handle) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle)); }
// Read again on each call, so conversions follow the settings of whichever PC is current at that
// moment.
int codePage() { return Pc::current().settings().codePage; }

// No desktop means no windows; a desktop that was killed or cannot be reached is said, not shown
// as an empty PC.
desktop::Connection* desktopOrNull() { return desktop::Connection::running(); }

// Without a desktop this is empty, so windows() reports none; findWindow checks for the desktop
// itself first, so it can say why.
std::vector<WindowRecord> topLevelRecords() {
    desktop::Connection* c = desktopOrNull();
    if (!c) return {};
    return c->topLevelWindows();
}

// The reply is a u32 count followed by that many icon records, which must be read in this order.
std::vector<desktop::TrayIcon> trayRecords() {
    std::vector<desktop::TrayIcon> list;
    desktop::Connection* c = desktopOrNull();
    if (!c) return list;
    desktop::Reader r = c->call(Kind::listTray);
    for (std::uint32_t n = r.u32(); n > 0; --n) list.push_back(desktop::TrayIcon::read(r));
    return list;
}

// The reply's first byte is zero when the handle names no window any more; only otherwise does a
// record follow.
std::optional<WindowRecord> recordOf(std::uint64_t handle) {
    desktop::Connection* c = desktopOrNull();
    if (!c) return std::nullopt;
    desktop::Reader r = c->call(Kind::queryWindow, Writer().u64(handle));
    if (!r.u8()) return std::nullopt;
    return WindowRecord::read(r);
}

// An error text from the dialog reader is thrown, and no record means the window is no dialog.
// Each dialog item whose handle still answers becomes a control, so a vanished item is skipped and
// controls can be fewer than items.
Window describe(const WindowRecord& record) {
    Window w{record, {}, {}, {}};
    std::string error;
    std::optional<dialog::DialogRecord> d = dialog::readDialogRecord(Pc::current().runFolder(), record.handle, error);
    if (!error.empty()) throw AutomationError(error);
    if (!d) return w;
    w.templateName = d->templateName;
    for (const auto& item : d->items)
        if (std::optional<WindowRecord> control = recordOf(item.handle)) w.controls.push_back({item.id, *control});
    return w;
}

// An empty name never matches, so a window without a title or template is not found by an empty
// name.
bool sameName(const std::string& a, const std::string& b) {
    return !a.empty() && a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string titleOf(const WindowRecord& record) { return ::platform::text::toUtf8(record.title, codePage()); }

// The handle matches only in handleText's form, without regard to case: "0x0000002a" or
// "0X0000002A".
bool isCalled(const Window& w, const std::string& name) {
    return sameName(titleOf(w.record), name) || sameName(w.record.className, name) || sameName(w.templateName, name) ||
           sameName(handleText(w.record.handle), name);
}

// The window as the user named it, for messages about it.
std::string called(const Window& window) {
    // The name the window was found by comes first, then its title, then its handle.
    if (!window.calledBy.empty()) return "\"" + window.calledBy + "\"";
    std::string t = titleOf(window.record);
    return t.empty() ? "window " + handleText(window.record.handle) : "\"" + t + "\"";
}

// Every name each window can be called by, one window a line.
std::string namesOf(const std::vector<Window>& list) {
    if (list.empty()) return "no window is open";
    std::string text = "the windows are:";
    for (const Window& w : list) {
        text += "\n  " + handleText(w.record.handle);
        if (!w.record.title.empty()) text += ", title \"" + titleOf(w.record) + "\"";
        text += ", class \"" + w.record.className + "\"";
        if (!w.templateName.empty()) text += ", template \"" + w.templateName + "\"";
        if (!w.record.visible) text += " (hidden)";
    }
    return text;
}

// Returns the first control with that identifier; throws, naming the window, when there is none.
const Control& controlOf(const Window& window, int id) {
    for (const Control& c : window.controls)
        if (c.id == id) return c;
    throw AutomationError(called(window) + " has no control " + std::to_string(id));
}

// A refused post is reported as the window being gone.
void post(std::uint64_t handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!PostMessageA(hwndOf(handle), message, wParam, lParam))
        throw AutomationError("window " + std::to_string(handle) + " is gone");
}

// A key with the modifiers held around it ("Alt+F4", "Shift+Tab").
struct Key {
    WPARAM code;
    std::vector<WPARAM> modifiers;
};

// Key message parameters: a release has the previous-state and transition bits, and a key
// pressed with Alt down carries the context bit.
constexpr LPARAM kReleased = static_cast<LPARAM>(0xC0000001u);
constexpr LPARAM kPressed = 1;
constexpr LPARAM kWithAlt = 1L << 29;

struct KeyName {
    const char* name;
    WPARAM code;
};

// Aliases (Enter and Return, Escape and Esc) map to one code. keyNames lists every entry here,
// aliases included, in this order.
const KeyName kKeyNames[] = {
    {"Enter", VK_RETURN}, {"Return", VK_RETURN}, {"Escape", VK_ESCAPE},  {"Esc", VK_ESCAPE},
    {"Tab", VK_TAB},      {"Space", VK_SPACE},   {"Backspace", VK_BACK}, {"Delete", VK_DELETE},
    {"Home", VK_HOME},    {"End", VK_END},       {"Left", VK_LEFT},      {"Right", VK_RIGHT},
    {"Up", VK_UP},        {"Down", VK_DOWN},     {"Alt", VK_MENU},       {"Windows", VK_LWIN},
    {"F1", VK_F1},        {"F2", VK_F2},         {"F3", VK_F3},          {"F4", VK_F4},
    {"F5", VK_F5},        {"F6", VK_F6},         {"F7", VK_F7},          {"F8", VK_F8},
    {"F9", VK_F9},        {"F10", VK_F10},       {"F11", VK_F11},        {"F12", VK_F12},
    {"F13", VK_F13},      {"F14", VK_F14},       {"F15", VK_F15},        {"F16", VK_F16},
    {"F17", VK_F17},      {"F18", VK_F18},       {"F19", VK_F19},        {"F20", VK_F20},
    {"F21", VK_F21},      {"F22", VK_F22},       {"F23", VK_F23},        {"F24", VK_F24}};

// Matched as prefixes, trailing plus included, without regard to case.
const KeyName kModifiers[] = {{"Shift+", VK_SHIFT}, {"Ctrl+", VK_CONTROL}, {"Alt+", VK_MENU}};

// Strips modifier prefixes in any order until none is left. For "Ctrl+Shift+Tab", the first pass
// takes Ctrl+ and the second takes Shift+, leaving "Tab" with modifiers Control then Shift. A
// prefix is stripped only when something follows it, so "Ctrl+" alone fails. A repeated prefix is
// pushed twice.
std::optional<Key> namedKey(const std::string& name) {
    Key key{0, {}};
    std::string bare = name;
    for (bool found = true; found;) {
        found = false;
        for (const KeyName& m : kModifiers) {
            std::size_t n = std::strlen(m.name);
            if (bare.size() > n && ::strncasecmp(bare.c_str(), m.name, n) == 0) {
                key.modifiers.push_back(m.code);
                bare.erase(0, n);
                found = true;
            }
        }
    }
    // The whole remainder must match a name without regard to case, so "f4" is F4; a bare name
    // with no modifier is accepted.
    for (const KeyName& k : kKeyNames)
        if (::strcasecmp(bare.c_str(), k.name) == 0) {
            key.code = k.code;
            return key;
        }
    // A chord of a letter or digit key ("Ctrl+C", "Alt+F", "Ctrl+Shift+1"): its key code is the
    // letter's capital or the digit.
    if (!key.modifiers.empty() && bare.size() == 1 && std::isalnum(static_cast<unsigned char>(bare[0]))) {
        // "Ctrl+c" gives 'C', which is also the key code of the C key; digits keep their own
        // value.
        key.code = static_cast<WPARAM>(std::toupper(static_cast<unsigned char>(bare[0])));
        return key;
    }
    // A lone letter without a modifier is no named key here; checkKeys and keys take it as a
    // character through isCharacter.
    return std::nullopt;
}

// One character of the PC's code page, typed as such.
bool isCharacter(const std::string& utf8) {
    // Empty text converts to no bytes and fails. Two bytes pass only when the first is a lead byte
    // of the PC's code page.
    std::string bytes = ::platform::text::fromUtf8(utf8, codePage());
    return bytes.size() == 1 || (bytes.size() == 2 && ::IsDBCSLeadByteEx(static_cast<UINT>(codePage()), static_cast<BYTE>(bytes[0])));
}

}  // namespace

// Can throw when a dialog record cannot be read.
std::vector<Window> windows() {
    std::vector<Window> list;
    for (const WindowRecord& r : topLevelRecords()) list.push_back(describe(r));
    return list;
}

// A timeout of zero reads the list once and throws at once if nothing matches.
Window findWindow(const std::string& name, std::uint64_t timeoutMilliseconds, Shown shown) {
    // Without a desktop no window can be open, and none comes while nobody starts a program.
    if (!desktopOrNull())
        throw AutomationError("the desktop of PC " + Pc::current().root().string() +
                              " is not running: no program of the PC runs");
    clock::Tick deadline = clock::now() + timeoutMilliseconds;
    for (;;) {
        // Holds the first hidden match of this pass, in list order.
        std::optional<Window> hidden;
        std::vector<Window> list = windows();
        for (Window& w : list) {
            if (!isCalled(w, name)) continue;
            w.calledBy = name;
            // The first visible match, topmost first, is returned at once.
            if (w.record.visible) return w;
            if (!hidden) hidden = w;
        }
        // A hidden match is taken only after the whole list has shown no visible one; with
        // Shown::required the loop keeps waiting for a visible one.
        if (hidden && shown == Shown::preferred) return *hidden;
        if (clock::now() >= deadline) {
            char waited[32];
            // Seconds in three significant digits: 1500 ms gives "1.5".
            std::snprintf(waited, sizeof waited, "%.3g", static_cast<double>(timeoutMilliseconds) / 1000);
            std::string what = hidden ? "window \"" + name + "\" is hidden and was not shown within "
                                      : "no window \"" + name + "\" appeared within ";
            throw WindowNotFound(what + waited + " s; " + namesOf(list));
        }
        // The remaining time is positive here because the deadline check just failed.
        clock::sleep(std::min<clock::Tick>(kPollInterval, deadline - clock::now()));
    }
}

const MouseButton kMouseButtons[3] = {{"left", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
                                      {"right", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP},
                                      {"middle", MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP}};

const MouseButton* mouseButton(const std::string& name) {
    for (const MouseButton& b : kMouseButtons)
        if (name == b.name) return &b;
    return nullptr;
}

std::optional<Window> foregroundWindow() {
    std::vector<WindowRecord> list = topLevelRecords();
    // foreground returns 0 when no window has the keyboard, and 0 matches no record.
    std::uint64_t front = desktop::InputState::foreground(list);
    for (const WindowRecord& r : list)
        if (front != 0 && r.handle == front) return describe(r);
    return std::nullopt;
}

// The class counts as shared when another top-level window has the same class name without regard
// to case. For two windows of one class titled "a.txt" and "b.txt", the title is used. An untitled
// window uses its class even when shared. With no class name, the title is used, then the handle
// text.
std::string lastingName(const Window& window) {
    if (!window.templateName.empty()) return window.templateName;
    const std::string& className = window.record.className;
    std::vector<WindowRecord> list = topLevelRecords();
    bool shared = std::any_of(list.begin(), list.end(), [&](const WindowRecord& r) {
        return r.handle != window.record.handle && sameName(r.className, className);
    });
    std::string title = titleOf(window.record);
    if ((!shared || title.empty()) && !className.empty()) return className;
    return title.empty() ? handleText(window.record.handle) : title;
}

std::string handleText(std::uint64_t handle) {
    char text[24];
    // Zero-padded to at least eight lowercase hex digits: 42 gives "0x0000002a". The 24 bytes hold
    // "0x", sixteen digits and the terminator.
    std::snprintf(text, sizeof text, "0x%08llx", static_cast<unsigned long long>(handle));
    return text;
}

void click(const Window& window, int id) {
    // The record is read again, since the Window may be stale.
    std::optional<WindowRecord> now = recordOf(window.record.handle);
    if (!now) throw AutomationError(called(window) + " is gone");
    if (!now->visible) throw AutomationError(called(window) + " is hidden: its controls cannot be clicked");
    // Where the control is now: its dialog may have moved since it was found.
    std::optional<WindowRecord> control = recordOf(controlOf(window, id).record.handle);
    if (!control) throw AutomationError("control " + std::to_string(id) + " of " + called(window) + " is gone");
    // The middle of the control's current rectangle, halved in integers.
    POINT at{(control->left + control->right) / 2, (control->top + control->bottom) / 2};
    // A click lands on whatever is in front there; a covered control cannot be clicked.
    for (const WindowRecord& r : topLevelRecords()) {
        if (!r.visible || at.x < r.left || at.x >= r.right || at.y < r.top || at.y >= r.bottom) continue;
        if (r.handle != window.record.handle)
            throw AutomationError("control " + std::to_string(id) + " of " + called(window) + " is covered by window " +
                                  handleText(r.handle) + " \"" + ::platform::text::toUtf8(r.title, codePage()) + "\"");
        break;
    }
    // A failed SetCursorPos is taken to mean the PC has no desktop.
    if (!SetCursorPos(at.x, at.y)) throw AutomationError("the PC has no desktop");
    // Always the left button.
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

void type(const Window& window, int id, const std::string& utf8) {
    const Control& c = controlOf(window, id);
    // Only controls of class "Edit", compared without regard to case.
    if (!sameName(c.record.className, "Edit"))
        throw AutomationError("control " + std::to_string(id) + " of " + called(window) + " is a " + c.record.className + ", not an edit");
    // Selects the whole text (start 0, end -1), so the characters that follow replace it.
    post(c.record.handle, EM_SETSEL, 0, -1);
    std::string bytes = ::platform::text::fromUtf8(utf8, codePage());
    // Empty text gets a Delete key-down to erase the selection, since no characters follow.
    if (bytes.empty()) post(c.record.handle, WM_KEYDOWN, VK_DELETE, 0);
    // Each code-page byte goes as its own WM_CHAR, so a double-byte character arrives as its lead
    // byte then its trail byte.
    for (unsigned char ch : bytes) post(c.record.handle, WM_CHAR, ch, 0);
}

std::string text(const Window& window, int id) { return text(controlOf(window, id)); }

// The control's text is the title of its current record; a vanished control throws.
std::string text(const Control& control) {
    std::optional<WindowRecord> now = recordOf(control.record.handle);
    if (!now) throw AutomationError("control " + std::to_string(control.id) + " is gone");
    return ::platform::text::toUtf8(now->title, codePage());
}

// A window that is gone keeps the title it was found with, instead of throwing.
std::string title(const Window& window) {
    std::optional<WindowRecord> now = recordOf(window.record.handle);
    return ::platform::text::toUtf8(now ? now->title : window.record.title, codePage());
}

std::vector<std::string> keyNames() {
    std::vector<std::string> names;
    for (const KeyName& k : kKeyNames) names.emplace_back(k.name);
    return names;
}

// Stops at the first word that is no key; the message lists every key name.
void checkKeys(const std::vector<std::string>& keyList) {
    for (const std::string& k : keyList) {
        if (namedKey(k) || isCharacter(k)) continue;
        std::string known;
        for (const std::string& n : keyNames()) known += (known.empty() ? "" : ", ") + n;
        throw AutomationError("\"" + k + "\" is not a key; keys are " + known +
                              ", each also with Shift+, Ctrl+ and Alt+, letters and digits with them, and single characters");
    }
}

void keys(const std::vector<std::string>& keyList) {
    // Every word is checked before any key is sent, so a bad word sends nothing.
    checkKeys(keyList);
    // Requires a foreground window before sending.
    if (!desktop::InputState::foreground(topLevelRecords())) throw AutomationError("no window has the keyboard");
    auto press = [](WPARAM key, DWORD flags) {
        // The scan code comes from MapVirtualKeyA for the key code.
        keybd_event(static_cast<BYTE>(key), static_cast<BYTE>(MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC)), flags, 0);
    };
    for (const std::string& k : keyList) {
        if (std::optional<Key> key = namedKey(k)) {
            // Modifiers go down in order, the key goes down and up, then the modifiers come up in
            // reverse. "Ctrl+Shift+1" gives Ctrl down, Shift down, 1 down and up, Shift up, Ctrl
            // up.
            for (WPARAM m : key->modifiers) press(m, 0);
            press(key->code, 0);
            press(key->code, KEYEVENTF_KEYUP);
            for (auto m = key->modifiers.rbegin(); m != key->modifiers.rend(); ++m) press(*m, KEYEVENTF_KEYUP);
            continue;
        }
        // A character is typed as such, in the PC's code page, whatever key would make it.
        desktop::Connection* c = desktopOrNull();
        if (!c) throw AutomationError("the PC has no desktop");
        // The desktop gets the current clock cut to 32 bits and the code-page bytes of the
        // character.
        c->call(Kind::textInput, Writer().u32(static_cast<std::uint32_t>(clock::now())).text(::platform::text::fromUtf8(k, codePage())));
    }
}

void setClipboard(const std::string& utf8) {
    desktop::Connection* c = desktopOrNull();
    if (!c) throw AutomationError("the PC has no desktop");
    c->call(Kind::setClipboard, Writer().text(::platform::text::fromUtf8(utf8, codePage())));
}

std::vector<MenuEntry> menu(const Window& window) {
    std::string error;
    // An error from the record reader is thrown; no record means the window has no menu bar.
    auto record = user::readMenuRecord(Pc::current().runFolder(), window.record.handle, error);
    if (!error.empty()) throw AutomationError(error);
    if (!record) throw AutomationError(called(window) + " has no menu bar");
    std::vector<MenuEntry> entries;
    for (const user::MenuRecordItem& item : *record)
        entries.push_back({item.depth, item.flags, item.id, ::platform::text::toUtf8(item.text, codePage())});
    return entries;
}

// Stops at the first tab and drops each '&' while keeping the character after it. "Save
// &As...\tCtrl+S" gives "Save As...", "&&" gives "&", and a final '&' stays.
std::string menuShownText(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

namespace {

// Base 0 reads "0x10" as hex, "010" as octal, anything else as decimal. The whole text must be
// used and the value must be at most 0xFFFF; non-numbers and overflow give nullopt.
std::optional<UINT> numberOf(const std::string& text) {
    std::size_t used = 0;
    try {
        unsigned long n = std::stoul(text, &used, 0);
        if (used == text.size() && n <= 0xFFFF) return static_cast<UINT>(n);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

void chooseMenuItem(const Window& window, const std::string& item) {
    std::vector<MenuEntry> entries = menu(window);
    std::optional<UINT> id = numberOf(item);
    // The first slash splits pop-up from item, so an item text may hold a slash but a pop-up text
    // may not.
    std::size_t slash = item.find('/');
    // Find the item: its place on the bar, and among the items of its pop-up that the
    // selection can stop on (separators are passed over).
    int barIndex = -1, stops = -1;
    const MenuEntry* found = nullptr;
    std::string popupText;
    for (const MenuEntry& e : entries) {
        if (e.depth == 0) {
            ++barIndex;
            stops = -1;
            popupText = menuShownText(e.text);
        } else if (!(e.flags & MF_SEPARATOR)) {
            ++stops;
        }
        // A pop-up or separator can never be chosen; a command on the bar itself can.
        bool isCommand = !(e.flags & (MF_POPUP | MF_SEPARATOR));
        // A numeric ITEM matches by identifier only, never by text. A bar entry matches only a
        // name without a slash, and an entry below the bar only "Popup/Item".
        bool matches = id ? e.id == *id
                          : e.depth == 0 ? slash == std::string::npos && menuShownText(e.text) == item
                                         : slash != std::string::npos && popupText == item.substr(0, slash) &&
                                               menuShownText(e.text) == item.substr(slash + 1);
        // Only the bar and its pop-ups' first level are reachable by these keys.
        if (isCommand && matches && e.depth <= 1) {
            found = &e;
            break;
        }
    }
    if (!found) throw AutomationError("the menu of " + called(window) + " has no item \"" + item + "\"");
    // Refused before any key is posted.
    if (found->flags & (MF_GRAYED | MF_DISABLED)) throw AutomationError("menu item \"" + item + "\" is greyed");
    std::uint64_t target = window.record.handle;
    // System key messages carry the Alt context bit, and key-up messages carry the release bits.
    auto key = [&](UINT message, WPARAM code) {
        bool system = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
        LPARAM state = (message == WM_KEYUP || message == WM_SYSKEYUP) ? kReleased : kPressed;
        post(target, message, code, state | (system ? kWithAlt : 0));
    };
    // Alt alone selects the bar's first item; Right walks along the bar; Down opens the pop-up
    // on its first item and walks down it; Enter chooses.
    key(WM_SYSKEYDOWN, VK_MENU);
    key(WM_SYSKEYUP, VK_MENU);
    // For Cut above, this posts Right once; the Down after it lands on Undo, one more Down reaches
    // Cut, then Enter.
    for (int i = 0; i < barIndex; ++i) key(WM_KEYDOWN, VK_RIGHT);
    if (found->depth == 1) {
        key(WM_KEYDOWN, VK_DOWN);
        for (int i = 0; i < stops; ++i) key(WM_KEYDOWN, VK_DOWN);
    }
    key(WM_KEYDOWN, VK_RETURN);
}

// Posts and returns without waiting for the window to close.
void close(const Window& window) { post(window.record.handle, WM_SYSCOMMAND, SC_CLOSE, 0); }

bool awaitInputIdle(const Window* window, std::uint64_t timeoutMilliseconds) {
    // Without an existing connection there is nothing to wait for, so the answer is true at once.
    desktop::Connection* c = desktop::Connection::existing();
    if (!c) return true;
    // Set before the send, so time spent there comes out of the same budget.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    if (window) {
        // What this process posted to the window is in its program's queue once a message sent
        // after it on the same road is answered; a window gone with them answers no more.
        DWORD_PTR ignored = 0;
        // Its result is ignored; a gone window simply returns.
        SendMessageTimeoutA(hwndOf(window->record.handle), WM_NULL, 0, 0, SMTO_NORMAL,
                            static_cast<UINT>(timeoutMilliseconds), &ignored);
    }
    // The desktop's probe reaches the program behind the input that the desktop gave it.
    const std::uint64_t call = c->startCall(Kind::awaitInputIdle, Writer().u64(window ? window->record.handle : 0));
    std::optional<desktop::Reader> answer;
    // Only a call still waiting at the deadline counts as a timeout; it is abandoned so its late
    // answer is dropped. Any other outcome returns true.
    if (c->waitAnswer(call, deadline, nullptr, answer) == desktop::Connection::State::waiting) {
        c->abandon(call);
        return false;
    }
    return true;
}

gdi::Framebuffer screenShot(bool withPointer) {
    const PcSettings& s = Pc::current().settings();
    std::vector<WindowRecord> records = topLevelRecords();
    // Held in a shared_ptr because drawSwitcher takes the pointer, while the other drawing calls
    // take the framebuffer itself.
    auto screen = std::make_shared<gdi::Framebuffer>(
        paint::composeScreen(records, trayRecords(), Pc::current().runFolder(), s.screenWidth, s.screenHeight));
    desktop::Connection* c = desktopOrNull();
    // Without a desktop, the screen composed from the empty window and tray lists is returned.
    if (!c) return *screen;
    desktop::Reader r = c->call(Kind::switcherState);
    // The reply is a flag byte, then a count, that many handles and the chosen index. The switcher
    // is drawn only when the index is in range.
    if (r.u8()) {
        desktop::Switcher switcher;
        for (std::uint32_t n = r.u32(); n > 0; --n) switcher.windows.push_back(r.u64());
        switcher.chosen = r.u32();
        if (switcher.chosen < switcher.windows.size()) paint::drawSwitcher(screen, switcher, records);
    }
    if (withPointer) {
        desktop::Reader p = c->call(Kind::cursorPos);
        // x is read before y, in the order the reply holds them.
        POINT at{static_cast<LONG>(p.u32()), 0};
        at.y = static_cast<LONG>(p.u32());
        paint::drawPointer(*screen, at);
    }
    return *screen;
}

std::vector<TrayIcon> trayIcons() {
    std::vector<desktop::TrayIcon> tray = trayRecords();
    const PcSettings& s = Pc::current().settings();
    std::vector<TrayIcon> list;
    for (std::size_t i = 0; i < tray.size(); ++i) {
        const desktop::TrayIcon& t = tray[i];
        // "none" when the icon has no image, "unnamed" when its image has no name.
        std::string image = !t.hasImage ? "none" : t.image.name.empty() ? "unnamed" : t.image.name;
        // The place comes from the icon count and index, so each position depends on the order of
        // the list.
        list.push_back({t.owner, t.id, t.pid, ::platform::text::toUtf8(t.tip, codePage()), image,
                        desktop::trayIconRect(s.screenWidth, s.screenHeight, tray.size(), i)});
    }
    return list;
}

void clickTrayIcon(const std::string& ownerOrTip, std::uint32_t id, TrayClick how) {
    std::vector<TrayIcon> tray = trayIcons();
    const TrayIcon* icon = nullptr;
    // Without a break, the last icon whose tip matches wins.
    for (const TrayIcon& t : tray)
        if (t.id == id && t.tip == ownerOrTip) icon = &t;
    if (!icon) {
        std::uint64_t owner = 0;
        try {
            // A zero timeout looks once; a failed lookup leaves the owner at 0.
            owner = findWindow(ownerOrTip, 0).record.handle;
        } catch (const AutomationError&) {
        }
        for (const TrayIcon& t : tray)
            if (t.id == id && t.owner == owner) icon = &t;
    }
    if (!icon)
        throw AutomationError("the notification area has no icon " + std::to_string(id) + " of a window or with a tip \"" +
                              ownerOrTip + "\" (" + std::to_string(tray.size()) + " icons there)");
    POINT at{(icon->place.left + icon->place.right) / 2, (icon->place.top + icon->place.bottom) / 2};
    // Any visible top-level window over the point counts as covering.
    for (const WindowRecord& r : topLevelRecords())
        if (r.visible && at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom)
            throw AutomationError("notification icon " + std::to_string(id) + " is covered by window " + handleText(r.handle) +
                                  " \"" + ::platform::text::toUtf8(r.title, codePage()) + "\"");
    if (!SetCursorPos(at.x, at.y)) throw AutomationError("the PC has no desktop");
    DWORD down = how == TrayClick::rightClick ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    DWORD up = how == TrayClick::rightClick ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    // A double click is two press-and-release pairs sent back to back.
    for (int n = how == TrayClick::doubleClick ? 2 : 1; n > 0; --n) {
        mouse_event(down, 0, 0, 0, 0);
        mouse_event(up, 0, 0, 0, 0);
    }
}

}  // namespace platform::automation
