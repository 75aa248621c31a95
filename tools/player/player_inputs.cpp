/*
 * Turns the agent's private messages and the keys the player receives into PlayerInput values by
 * table lookup, applies them to a PlayerShow, and formats the two lines of text the window shows.
 * kMessages is indexed by message number minus kFirstPlayerMessage, while kKeys is searched by
 * virtual key. applyInput is the only function here that changes a PlayerShow; sourceLine and
 * soundLine only read it, so the window calls them after each input to show the result.
 */
#include "player_inputs.h"

#include <algorithm>
#include <cstdio>

namespace {

// text is the label listed for the input; digit matters only when action is PlayerAction::digit.
struct Meaning {
    const char* text;
    PlayerAction action;
    int digit;
};

// Messages 7026 to 7056 in order: each number belongs to one key of the remote.
const Meaning kMessages[] = {
    {"TV", PlayerAction::tuner, 0},          {"VCD", PlayerAction::mpeg, 0},
    {"digit 1", PlayerAction::digit, 1},     {"digit 2", PlayerAction::digit, 2},
    {"digit 3", PlayerAction::digit, 3},     {"digit 4", PlayerAction::digit, 4},
    {"digit 5", PlayerAction::digit, 5},     {"digit 6", PlayerAction::digit, 6},
    {"digit 7", PlayerAction::digit, 7},     {"digit 8", PlayerAction::digit, 8},
    {"digit 9", PlayerAction::digit, 9},     {"F16 mute", PlayerAction::mute, 0},
    {"digit 0", PlayerAction::digit, 0},     {"Select source", PlayerAction::switchSource, 0},
    {"F17 channel up", PlayerAction::channelUp, 0}, {"F18 channel down", PlayerAction::channelDown, 0},
    {"F19 stop", PlayerAction::stop, 0},     {"F20 play", PlayerAction::play, 0},
    {"F21 back", PlayerAction::back, 0},     {"F22 forward", PlayerAction::forward, 0},
    {"up volume", PlayerAction::volumeUp, 0}, {"left back", PlayerAction::back, 0},
    {"right forward", PlayerAction::forward, 0}, {"down volume", PlayerAction::volumeDown, 0},
    {"Tab", PlayerAction::none, 0},          {"Space pause", PlayerAction::pause, 0},
    {"Enter play", PlayerAction::play, 0},   {"Alt", PlayerAction::none, 0},
    {"task switch", PlayerAction::none, 0},  {"Windows key", PlayerAction::none, 0},
    {"close", PlayerAction::close, 0},
};
// 7056 - 7026 + 1 = 31 entries; adding or dropping one without changing the range stops the build.
static_assert(std::size(kMessages) == kLastPlayerMessage - kFirstPlayerMessage + 1);

struct Key {
    WPARAM virtualKey;
    const char* name;
    Meaning meaning;
};

// The keys that the agent taps when no player is registered, and what the player makes of them.
const Key kKeys[] = {
    {0x60, "NUMPAD0", {"digit 0", PlayerAction::digit, 0}},
    {0x61, "NUMPAD1", {"digit 1", PlayerAction::digit, 1}},
    {0x62, "NUMPAD2", {"digit 2", PlayerAction::digit, 2}},
    {0x63, "NUMPAD3", {"digit 3", PlayerAction::digit, 3}},
    {0x64, "NUMPAD4", {"digit 4", PlayerAction::digit, 4}},
    {0x65, "NUMPAD5", {"digit 5", PlayerAction::digit, 5}},
    {0x66, "NUMPAD6", {"digit 6", PlayerAction::digit, 6}},
    {0x67, "NUMPAD7", {"digit 7", PlayerAction::digit, 7}},
    {0x68, "NUMPAD8", {"digit 8", PlayerAction::digit, 8}},
    {0x69, "NUMPAD9", {"digit 9", PlayerAction::digit, 9}},
    {0x26, "UP", {"volume", PlayerAction::volumeUp, 0}},
    {0x28, "DOWN", {"volume", PlayerAction::volumeDown, 0}},
    {0x25, "LEFT", {"back", PlayerAction::back, 0}},
    {0x27, "RIGHT", {"forward", PlayerAction::forward, 0}},
    {0x20, "SPACE", {"pause", PlayerAction::pause, 0}},
    {0x0D, "RETURN", {"play", PlayerAction::play, 0}},
    {0x29, "SELECT", {"source", PlayerAction::switchSource, 0}},
    {0x7F, "F16", {"mute", PlayerAction::mute, 0}},
    {0x80, "F17", {"channel up", PlayerAction::channelUp, 0}},
    {0x81, "F18", {"channel down", PlayerAction::channelDown, 0}},
    {0x82, "F19", {"stop", PlayerAction::stop, 0}},
    {0x83, "F20", {"play", PlayerAction::play, 0}},
    {0x84, "F21", {"back", PlayerAction::back, 0}},
    {0x85, "F22", {"forward", PlayerAction::forward, 0}},
    {0x09, "TAB", {"", PlayerAction::none, 0}},
    {0x12, "MENU", {"", PlayerAction::none, 0}},
    {0x5B, "LWIN", {"", PlayerAction::none, 0}},
};

// Seconds that one step back or forward moves in the film.
constexpr int kSeekStep = 5;
// Volume stays within 0 to kLoudest.
constexpr int kLoudest = 20;
constexpr int kLastChannel = 99;

// Wraps a channel from 0 to 100 into 1 to 99: 100 gives (100 + 98) % 99 + 1 = 1, 0 gives 98 % 99 +
// 1 = 99, and 50 stays 50.
int wrappedChannel(int channel) { return (channel + kLastChannel - 1) % kLastChannel + 1; }

}  // namespace

// The number must lie within kFirstPlayerMessage to kLastPlayerMessage, as playerProc checks; 7030
// gives index 4, "digit 3".
PlayerInput messageInput(UINT number) {
    const Meaning& m = kMessages[number - kFirstPlayerMessage];
    return {"message " + std::to_string(number), m.text, m.action, m.digit};
}

// The first matching entry wins. An unknown key is named by its low byte, e.g. "key 0x41" for
// 0x41, with an empty meaning, so the list shows its source alone.
PlayerInput keyInput(WPARAM virtualKey) {
    for (const Key& k : kKeys)
        if (k.virtualKey == virtualKey)
            return {std::string("key ") + k.name, k.meaning.text, k.meaning.action, k.meaning.digit};
    char name[32];
    std::snprintf(name, sizeof name, "key 0x%02X", static_cast<unsigned>(virtualKey & 0xFF));
    return {name, "", PlayerAction::none, 0};
}

// Only PlayerAction::close returns false, and it leaves SHOW unchanged.
bool applyInput(PlayerShow& show, const PlayerInput& input) {
    switch (input.action) {
    case PlayerAction::none: break;
    case PlayerAction::tuner: show.tuner = true; break;
    case PlayerAction::mpeg: show.tuner = false; break;
    case PlayerAction::switchSource: show.tuner = !show.tuner; break;
    // The digit is ignored while the film is shown, so the channel is kept for the return to the
    // tuner.
    case PlayerAction::digit:
        // The remote has no tens key: 0 chooses channel 10, as on the set.
        if (show.tuner) show.channel = input.digit == 0 ? 10 : input.digit;
        break;
    // Channel up and down change the channel even while the film is shown; 99 goes up to 1 and 1
    // goes down to 99.
    case PlayerAction::channelUp: show.channel = wrappedChannel(show.channel + 1); break;
    case PlayerAction::channelDown: show.channel = wrappedChannel(show.channel - 1); break;
    case PlayerAction::volumeUp: show.volume = std::min(show.volume + 1, kLoudest); break;
    case PlayerAction::volumeDown: show.volume = std::max(show.volume - 1, 0); break;
    case PlayerAction::mute: show.muted = !show.muted; break;
    case PlayerAction::back:
        if (show.tuner) show.channel = wrappedChannel(show.channel - 1);
        else show.positionSeconds = std::max(show.positionSeconds - kSeekStep, 0);
        break;
    case PlayerAction::forward:
        if (show.tuner) show.channel = wrappedChannel(show.channel + 1);
        else show.positionSeconds += kSeekStep;
        break;
    case PlayerAction::pause: show.paused = !show.paused; break;
    // Play clears both pause and stop, and keeps the position.
    case PlayerAction::play: show.paused = show.stopped = false; break;
    case PlayerAction::stop:
        show.stopped = true;
        show.positionSeconds = 0;
        break;
    case PlayerAction::close: return false;
    }
    return true;
}

// Stopped takes precedence over paused: 125 seconds paused gives "MPEG  NAME  paused 2:05".
std::string sourceLine(const PlayerShow& show) {
    if (show.tuner) return "TUNER  channel " + std::to_string(show.channel);
    char position[16];
    std::snprintf(position, sizeof position, "%d:%02d", show.positionSeconds / 60, show.positionSeconds % 60);
    std::string state = show.stopped ? "stopped" : show.paused ? "paused" : "playing";
    return "MPEG  " + (show.film.empty() ? std::string("(no file)") : show.film) + "  " + state + " " + position;
}

std::string soundLine(const PlayerShow& show) {
    // Volume 10 while muted gives "volume 10  muted".
    return "volume " + std::to_string(show.volume) + (show.muted ? "  muted" : "");
}
