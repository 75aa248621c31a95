// What the player makes of each input it receives: the agent's private messages and the keys
// that stand in for them when no player is registered. One table each, so that the window and
// its list of inputs agree on what every input means.
#pragma once

#include "win/types.h"

#include <string>

enum class PlayerAction {
    none,          // shown in the list, nothing else
    tuner,         // switch to the TV tuner
    mpeg,          // switch to the film
    digit,         // choose a channel
    volumeUp,
    volumeDown,
    back,          // earlier in the film, or the channel below
    forward,       // later in the film, or the channel above
    pause,         // pause or go on
    play,
    stop,
    mute,
    channelUp,
    channelDown,
    switchSource,  // tuner <-> film
    close,
};

// One input as the player understood it.
struct PlayerInput {
    std::string source;  // "message 7030" or "key NUMPAD3"
    std::string meaning;  // "digit 3"
    PlayerAction action = PlayerAction::none;
    int digit = 0;  // for PlayerAction::digit
};

// The first and last of the agent's private messages.
constexpr UINT kFirstPlayerMessage = 7026;
constexpr UINT kLastPlayerMessage = 7056;

// The meaning of private message NUMBER (kFirstPlayerMessage to kLastPlayerMessage).
PlayerInput messageInput(UINT number);
// The meaning of a pressed key; keys the player does not know are listed with their number.
PlayerInput keyInput(WPARAM virtualKey);

// What the window shows: the source, the channel or the film, the volume.
struct PlayerShow {
    bool tuner = true;
    int channel = 1;        // 1 to 99
    std::string film;       // the file being played
    int positionSeconds = 0;
    int volume = 10;        // 0 to 20
    bool muted = false;
    bool paused = false;
    bool stopped = false;
};

// Applies INPUT to SHOW; false when the input asks the player to close.
bool applyInput(PlayerShow& show, const PlayerInput& input);

// The two lines the window shows for SHOW.
std::string sourceLine(const PlayerShow& show);
std::string soundLine(const PlayerShow& show);
