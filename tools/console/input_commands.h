// Input that the page sends, one command a request, checked before anything reaches the PC:
//   key NAME           a key as tvpc key names it ("Enter", "Alt+F4", "Shift+Tab", "Ctrl+C")
//   text TEXT          characters typed (UTF-8), each one the PC's code page can show
//   move X Y           the pointer to a place of the screen
//   down X Y B         the pointer there and mouse button B (left, right, middle) pressed
//   up X Y B           ... released
//   remote down KEY    the remote's key (as tvpc remote names it) held on the receiver card;
//                      the page says it again while it holds the key, or the hold lapses
//   remote up KEY      ... let go
//   clipboard TEXT     text pasted on the page (UTF-8, lines and all) put on the PC's clipboard
// Keys and the mouse go through the PC's injected input, as a user's would.
#pragma once

#include "input_steps.h"
#include "remote_hold.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace console {

// Thrown for a command that is malformed, too long, or names what the PC has not.
class BadInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest text one command types, and the longest it puts on the clipboard (what a request's
// body holds beside the verb).
constexpr std::size_t kMaxTypedText = 256;
constexpr std::size_t kMaxClipboardText = 4000;

class InputCommands {
public:
    using Clock = RemoteHold::Clock;

    // For the current PC, whose receiver card keeps its presses in QUEUE_FILE.
    explicit InputCommands(const std::filesystem::path& queueFile) : remote_(queueFile) {}

    // Carries out COMMAND; throws BadInput when it is refused.
    void apply(const std::string& command, Clock::time_point now = Clock::now());
    // Keeps what is held going; the time to call again, none while nothing needs it.
    std::optional<Clock::time_point> tick(Clock::time_point now) { return remote_.tick(now); }
    // The page that held buttons or keys went away: they are let go.
    void releaseAll();

    // The remote's key held now, if any.
    std::optional<std::uint8_t> remoteHeld() const { return remote_.held(); }

private:
    void mouse(const std::string& verb, const std::string& rest);
    void remote(const std::string& rest, Clock::time_point now);
    void clipboard(const std::string& text);

    RemoteHold remote_;
    InputSteps steps_;
    unsigned heldButtons_ = 0;  // MOUSEEVENTF_*DOWN of the buttons the page pressed and has not let go
};

}  // namespace console
