/*
 * Checks and carries out the page's input commands. apply() splits the verb from its argument,
 * checks it, and sends keys, text, mouse actions, remote holds or clipboard text to the PC,
 * recording each in InputSteps so that a recording can replay it. Malformed input is refused with
 * BadInput before anything is sent, and automation errors are rethrown as BadInput too. The
 * remote's key stays down between commands through RemoteHold and tick(). releaseAll() lets go of
 * the remote key and of every mouse button the page left down.
 */
#include "input_commands.h"

#include "automation/automation.h"
#include "kernel/pc.h"
#include "remote_keys.h"
#include "win/input.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace console {
namespace {

// The UTF-8 characters of TEXT, one string each; BadInput when TEXT is not UTF-8.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four; any other lead is refused. Example: "é" is C3 A9, and 0xC3 >> 5 is 6, so
        // it takes two bytes.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) throw BadInput("the text is not UTF-8");
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) throw BadInput("the text is not UTF-8");
        // Only the lead byte is tested, and a multi-byte lead is never below 0x20. This refuses
        // the ASCII controls and DEL, tab and line breaks among them.
        if (lead < 0x20 || lead == 0x7F) throw BadInput("control characters are sent as keys, not text");
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

void keys(const std::vector<std::string>& list) {
    try {
        platform::automation::keys(list);
    } catch (const platform::automation::AutomationError& e) {
        throw BadInput(e.what());
    }
}

// "X Y" of a place on the screen.
POINT place(std::istringstream& words) {
    const platform::PcSettings& screen = platform::Pc::current().settings();
    long x = -1, y = -1;
    // A missing or non-numeric word fails the extraction. On a 1024-wide screen X runs from 0 to
    // 1023.
    if (!(words >> x >> y) || x < 0 || y < 0 || x >= screen.screenWidth || y >= screen.screenHeight)
        throw BadInput("a place on the screen is wanted: X from 0 to " + std::to_string(screen.screenWidth - 1) +
                       ", Y from 0 to " + std::to_string(screen.screenHeight - 1));
    return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}

void noMoreWords(std::istringstream& words, const char* after) {
    std::string extra;
    // Any further word is refused, and it is echoed at most 32 bytes long so the error stays
    // short.
    if (words >> extra) throw BadInput("\"" + extra.substr(0, 32) + "\" after " + after);
}

}  // namespace

void InputCommands::apply(const std::string& command, Clock::time_point now) {
    std::size_t blank = command.find(' ');
    std::string verb = command.substr(0, blank);
    std::string rest = blank == std::string::npos ? std::string() : command.substr(blank + 1);
    // Clipboard is handled before the line-break check because pasted text may hold several lines;
    // every other verb takes one line.
    if (verb == "clipboard") {
        clipboard(rest);
        return;
    }
    if (command.find_first_of("\r\n") != std::string::npos) throw BadInput("one command a request");
    if (verb == "key") {
        if (rest.empty() || rest.size() > 32) throw BadInput("key wants a key's name");
        // The window in front is noted before the keys go, since the keys may change which window
        // is in front.
        steps_.beforeKeys();
        keys({rest});
        // This runs only after keys() returns, so a refused key leaves no step.
        steps_.keys({{rest}});
    } else if (verb == "text") {
        if (rest.empty() || rest.size() > kMaxTypedText)
            throw BadInput("text wants 1 to " + std::to_string(kMaxTypedText) + " bytes");
        steps_.beforeKeys();
        // characters() refuses bad UTF-8 and control characters before anything is typed.
        keys(characters(rest));
        steps_.keys({{rest, true}});
    } else if (verb == "move" || verb == "down" || verb == "up") {
        mouse(verb, rest);
    } else if (verb == "remote") {
        remote(rest, now);
    } else {
        throw BadInput("unknown input \"" + verb.substr(0, 32) + "\"");
    }
}

// Text pasted on the page goes onto the PC's clipboard, its lines ended as the PC ends them.
void InputCommands::clipboard(const std::string& text) {
    if (text.empty() || text.size() > kMaxClipboardText)
        throw BadInput("clipboard wants 1 to " + std::to_string(kMaxClipboardText) + " bytes");
    std::string lines;
    std::vector<std::string> each;
    // at runs up to the size inclusive, so text ending in a line break gives a last empty line.
    // Example: "a\r\nb\n" gives lines a, b and an empty one, and the clipboard gets "a\r\nb\r\n".
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Called only to check the line; its result is dropped.
        characters(line);  // UTF-8, and no other control characters
        lines += (at ? "\r\n" : "") + line;
        each.push_back(line);
        at = end + 1;
    }
    try {
        platform::automation::setClipboard(lines);
    } catch (const platform::automation::AutomationError& e) {
        throw BadInput(e.what());
    }
    steps_.clipboard(each);
}

// The pointer goes to the place, then the button (if any) goes down or up there.
void InputCommands::mouse(const std::string& verb, const std::string& rest) {
    std::istringstream words(rest);
    POINT at = place(words);
    const platform::automation::MouseButton* button = nullptr;
    if (verb != "move") {
        std::string name;
        words >> name;
        button = platform::automation::mouseButton(name);
        if (!button) throw BadInput("the button is left, right or middle");
    }
    noMoreWords(words, "the place");
    // The pointer moves first, so the button event below, which carries no position, happens at
    // the new place.
    if (!SetCursorPos(at.x, at.y)) throw std::runtime_error("the PC has no desktop");
    if (!button) return;
    // Noted before the press, so placeAt() sees the screen as it was when the button went down.
    steps_.button(verb == "down", at.x, at.y, button->name);
    if (verb == "down") {
        mouse_event(button->down, 0, 0, 0, 0);
        // heldButtons_ keeps the button's DOWN flag, and an up clears the same bit; releaseAll()
        // reads these bits.
        heldButtons_ |= button->down;
    } else {
        mouse_event(button->up, 0, 0, 0, 0);
        heldButtons_ &= ~button->down;
    }
}

void InputCommands::remote(const std::string& rest, Clock::time_point now) {
    std::istringstream words(rest);
    std::string way, name;
    words >> way >> name;
    if (way != "down" && way != "up") throw BadInput("remote wants down or up and a key");
    std::optional<std::uint8_t> code = remoteKeyCode(name);
    if (!code) throw BadInput("the remote has no key \"" + name.substr(0, 32) + "\"");
    noMoreWords(words, "the remote's key");
    // An up for a key other than the one held changes nothing in either RemoteHold or InputSteps.
    if (way == "up") {
        remote_.release(*code);
        steps_.remoteUp(name, now);
        return;
    }
    // A repeated down for the held key only renews its lease; a new key puts a fresh press on the
    // card.
    remote_.hold(*code, now);
    steps_.remoteDown(name, now);
}

void InputCommands::releaseAll() {
    remote_.releaseAll();
    // An up event goes only to buttons whose down bit is still set, so buttons the page already
    // let go get none.
    for (const platform::automation::MouseButton& b : platform::automation::kMouseButtons)
        if (heldButtons_ & b.down) mouse_event(b.up, 0, 0, 0, 0);
    heldButtons_ = 0;
}

}  // namespace console
