// What was done to a PC's programs, step by step, as answer-file lines: every tvpc command and
// console input that acts on the PC adds its step to the journal in the PC's run folder, and a
// recording takes the steps added while it runs. Steps name windows as they are found again in
// another run (automation::lastingName) and controls by identifier.
#pragma once

#include "answers/answer_line.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace answers {

inline constexpr const char* kStepJournal = "steps.log";

// Adds STEP to the journal of the PC in PC_ROOT. Throws std::runtime_error naming the journal when
// it cannot be written, or is a link.
void journalStep(const std::filesystem::path& pcRoot, const std::vector<Word>& step);

// The journal's length now: where a recording that begins now begins.
std::uint64_t journalEnd(const std::filesystem::path& pcRoot);

// The whole lines added since OFFSET, which then stands after them; a line still being written
// waits for the next call.
std::vector<std::string> journalLinesSince(const std::filesystem::path& pcRoot, std::uint64_t& offset);

}  // namespace answers
