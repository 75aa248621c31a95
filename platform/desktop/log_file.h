// The PC's logs (events.log, input.log) opened for appending or reading: a plain file of the PC's own, never
// a link to a file elsewhere nor a pipe that would hold the writer up.
#pragma once

#include "kernel/descriptor.h"

#include <filesystem>
#include <string>

namespace platform::desktop {

// Opens FILE for appending, making it when missing. Throws std::runtime_error naming FILE when
// it is a link or not a plain file, or cannot be opened.
files::Descriptor openLogFile(const std::filesystem::path& file);

// Opens FILE for reading; an empty descriptor when there is none yet. Throws as openLogFile does.
files::Descriptor openLogForReading(const std::filesystem::path& file);

// Appends TEXT in one write, so that the lines of the PC's processes do not mix.
void appendToLog(int log, const std::string& text);

}  // namespace platform::desktop
