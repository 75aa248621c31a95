// The keyboard and the pointer of one PC, as the desktop service keeps them: which keys are
// down, where the pointer is, and the task switcher that Alt+Tab opens. Every injected event
// passes through here; the service then hands its messages to the programs.
#pragma once

#include "desktop/key_states.h"
#include "desktop/wire.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace platform::desktop {

// A key or button message for a program. For a key, `target` is the foreground window and the
// program gives the message to its focus window; for a button or a move, `target` is the
// top-level window under the pointer and the program finds the child there.
struct InputMessage {
    std::uint64_t target = 0;
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    std::int32_t x = 0, y = 0;  // the pointer, in screen coordinates
};

// What the task switcher shows while Alt is held after a Tab.
struct Switcher {
    std::vector<std::uint64_t> windows;  // the task list, in the order Tab walks it
    std::size_t chosen = 0;
    bool operator==(const Switcher&) const = default;
};

class InputState {
public:
    InputState(int screenWidth, int screenHeight);

    // A key press or release (keybd_event). WINDOWS are the top-level windows, topmost first.
    // The result: the message for the foreground window, if one gets it, and the window that
    // the switcher activates when Alt is let go.
    struct KeyOutcome {
        std::optional<InputMessage> message;
        std::uint64_t activate = 0;
    };
    // HOLDER names who pressed (0: nobody in particular), for releaseHeldBy().
    KeyOutcome key(std::uint8_t virtualKey, std::uint8_t scan, std::uint32_t flags,
                   const std::vector<WindowRecord>& windows, int holder = 0);

    // A mouse event (mouse_event): the move first, then each button change in flag order. A
    // message whose target is 0 found no window under the pointer: it is the desktop's own.
    std::vector<InputMessage> mouse(std::uint32_t flags, std::int32_t dx, std::int32_t dy,
                                    const std::vector<WindowRecord>& windows, int holder = 0);

    // The keys and buttons that HOLDER pressed and nobody has let go since, as (virtual key,
    // scan) pairs: a program that ends holding them down would leave them down for good.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> heldBy(int holder) const;

    // Bit 7: down; bit 0: toggled (Caps Lock on, say).
    std::uint8_t keyState(std::uint8_t virtualKey) const { return keys_.state(virtualKey); }
    int width() const { return width_; }
    int height() const { return height_; }
    std::int32_t x() const { return x_; }
    std::int32_t y() const { return y_; }
    // Puts the pointer at (X, Y), kept on the screen.
    void place(std::int32_t x, std::int32_t y);
    const std::optional<Switcher>& switcher() const { return switcher_; }

    // The window that keys go to: the topmost visible one that is enabled.
    static std::uint64_t foreground(const std::vector<WindowRecord>& windows);
    // Whether WINDOW may be that one (visible and enabled).
    static bool mayTakeKeys(const WindowRecord& window);

private:
    std::uint64_t windowAt(const std::vector<WindowRecord>& windows) const;
    std::uint16_t buttonFlags() const;

    int width_, height_;
    std::int32_t x_, y_;
    KeyStates keys_;
    struct Holder {
        int holder;
        std::uint8_t scan;
    };
    std::map<std::uint8_t, Holder> holders_;  // of the keys and buttons down
    std::optional<Switcher> switcher_;
};

}  // namespace platform::desktop
