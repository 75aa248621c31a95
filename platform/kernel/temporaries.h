// The temporary files through which the kit replaces a file whole: written beside the target,
// flushed, then renamed over it, so that a reader sees the old file or the new one and a name
// reached through a hard link gets a new file instead of changing the one shared.
#pragma once

#include <filesystem>

namespace platform::files {

// A new name beside HOST for its next text: HOST's name, ".~", this process's id, "-" and a
// counter, unique among the writers of all processes.
std::filesystem::path temporaryBeside(const std::filesystem::path& host);

// Removes what killed writers left beside HOST: files named HOST's name + ".~" + a process id
// (with or without "-" and a counter) whose process is gone. Those of live processes stay.
void removeLeftoverTemporaries(const std::filesystem::path& host);

// Makes a rename inside FOLDER survive a crash. False when the folder cannot be flushed.
bool syncFolder(const std::filesystem::path& folder);

}  // namespace platform::files
