// An answer file: the steps of a recording, as `tvpc play` replays them. Keys pressed one after
// another in the same window make one step, and text typed in a row one quoted word.
#pragma once

#include "answers/answer_line.h"

#include <optional>
#include <string>
#include <vector>

namespace answers {

// The comment that opens an answer file recorded from the PC in PC_FOLDER.
std::string answerFileHeader(const std::string& pcFolder);

class StepMerger {
public:
    // The lines that are final once the journal's line LINE comes (a key step waits for the next).
    std::vector<std::string> add(const std::string& line);
    // The line held back, if any, once nothing more comes.
    std::vector<std::string> finish();

private:
    std::optional<std::vector<Word>> keys_;  // the key step held back
};

}  // namespace answers
