// Which keys (and mouse buttons) are down and which are toggled on. The desktop keeps one for the
// keyboard itself, and each program one for the key messages it has taken from its queue.
#pragma once

#include <array>
#include <cstdint>

namespace platform::desktop {

class KeyStates {
public:
    static constexpr std::uint8_t kDown = 0x80;
    static constexpr std::uint8_t kToggled = 0x01;

    // A press toggles the key when it was up; a left or right Shift, Ctrl or Alt also counts as
    // the generic key, and the generic one as the left one.
    void press(std::uint8_t key, bool down) {
        set(key, down);
        if (std::uint8_t twin = twinOf(key)) set(twin, down);
    }
    std::uint8_t state(std::uint8_t key) const { return keys_[key]; }
    bool down(std::uint8_t key) const { return (keys_[key] & kDown) != 0; }

private:
    static std::uint8_t twinOf(std::uint8_t key) {
        switch (key) {
        case 0xA0: case 0xA1: return 0x10;  // left, right Shift
        case 0xA2: case 0xA3: return 0x11;  // left, right Ctrl
        case 0xA4: case 0xA5: return 0x12;  // left, right Alt
        case 0x10: return 0xA0;
        case 0x11: return 0xA2;
        case 0x12: return 0xA4;
        }
        return 0;
    }
    void set(std::uint8_t key, bool down) {
        std::uint8_t& k = keys_[key];
        if (!down) k = static_cast<std::uint8_t>(k & ~kDown);
        else if (!(k & kDown)) k = static_cast<std::uint8_t>((k ^ kToggled) | kDown);
    }
    std::array<std::uint8_t, 256> keys_{};
};

}  // namespace platform::desktop
