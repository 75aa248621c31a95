// The temporary files through which the kit replaces a file whole: written beside the target,
// flushed, then renamed over it, so that a reader sees the old file or the new one and a name
// reached through a hard link gets a new file instead of changing the one shared.
#pragma once

#include "kernel/host_walk.h"

#include <filesystem>
#include <string>

namespace platform::files {

// A new name beside HOST for its next text: HOST's name, ".~", this process's id, "-" and a
// counter, unique among the writers of all processes.
std::filesystem::path temporaryBeside(const std::filesystem::path& host);
std::string temporaryName(const std::string& name);

// Removes what killed writers left beside HOST: files named HOST's name + ".~" + a process id
// (with or without "-" and a counter) whose process is gone, files and whole folders alike. Those of
// live processes stay.
// The path form opens HOST's folder as named; the place form works in a folder already reached.
void removeLeftoverTemporaries(const std::filesystem::path& host);
void removeLeftoverTemporaries(const Place& place);

// Replaces FILE, a record of the PC's running state that others read, with TEXT through a
// temporary beside it, making FILE's folder when missing. Running state needs no flush: it does not
// outlive the programs. Failures are silent; readers then see the old record or none.
void replaceRecord(const std::filesystem::path& file, const std::string& text);

// Makes a rename inside FOLDER survive a crash. False when the folder cannot be flushed.
bool syncFolder(const std::filesystem::path& folder);

}  // namespace platform::files
