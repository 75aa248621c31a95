// The steps an answer file holds, each read and checked before any of them runs: what tvpc play
// does for it, and the tvpc command that does it with the PC's folder put first.
#pragma once

#include "answers/answer_line.h"
#include "command_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace answers {

enum class StepAction {
    command,    // a tvpc command does it (after its window, if any, is shown)
    keys,       // keys pressed once the window is in front
    mouse,      // the mouse at a place of the window
    clipboard,  // text put on the PC's clipboard
};

struct Step {
    std::size_t line = 0;  // in the answer file
    std::string verb;
    StepAction action = StepAction::command;
    std::optional<std::string> window;  // what it waits for to be shown
    std::optional<tools::Invocation> invocation;  // for a command and keys: the tvpc command's
    const tools::Command* command = nullptr;
    // mouse
    int x = 0, y = 0;
    std::string button, how;
    // clipboard
    std::string text;
};

// The step that WORDS of line LINE make for the PC in DIR, its commands those of TOOL. Throws
// BadLine or tools::UsageError saying what is wrong.
Step readStep(const tools::Tool& tool, const std::string& dir, std::size_t line, const std::vector<Word>& words);

}  // namespace answers
