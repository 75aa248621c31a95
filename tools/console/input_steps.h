// The page's input as answer-file steps, noted in the PC's step journal so that a recording (the
// Record button, tvpc record) can replay it: a key or text as a key step for the window in front,
// a press and release of the left button on one control as a click on it, other presses as mouse
// steps at the place of the window, the remote's keys as remote steps (with the time held, when
// held long enough to repeat), what is pasted as a clipboard step. Moving the pointer alone does
// nothing a replay needs.
#pragma once

#include "answers/answer_line.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace console {

class InputSteps {
public:
    using Clock = std::chrono::steady_clock;

    // Before a key or text goes to the PC: the window it goes to.
    void beforeKeys();
    void keys(const std::vector<answers::Word>& words);
    // A mouse button (left, right, middle) down or up at a place of the screen, before it is given.
    void button(bool down, int x, int y, const std::string& name);
    void remoteDown(const std::string& key, Clock::time_point now);
    void remoteUp(const std::string& key, Clock::time_point now);
    // Text pasted, a line a word.
    void clipboard(const std::vector<std::string>& lines);

private:
    // Where a press landed: the window as a step names it, the place in it, the control there.
    struct Place {
        std::string window;
        int x = 0, y = 0;
        std::optional<int> control;
        std::string button;
    };
    std::optional<Place> placeAt(int x, int y) const;
    void note(const std::vector<answers::Word>& step) const;

    std::optional<std::string> keyWindow_;
    std::optional<Place> pressed_;
    std::optional<std::pair<std::string, Clock::time_point>> remoteHeld_;
};

}  // namespace console
