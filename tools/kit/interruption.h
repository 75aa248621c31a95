// What the kit's commands make under temporary names (a disk being built, a file being written)
// never outlives them: SIGINT, SIGTERM and SIGHUP remove it before the process ends. Temporaries
// are named by platform::files::temporaryBeside, so that what a SIGKILL left is removed by the next
// run that makes the same thing (platform::files::removeLeftoverTemporaries).
#pragma once

#include <filesystem>
#include <mutex>
#include <string>

namespace kit {

// Takes SIGINT, SIGTERM and SIGHUP on a thread of its own from now on. Call before any other
// thread starts, so that every thread leaves those signals to it.
void catchInterruptions();

// While held, an interruption waits: make a temporary and register it, or give it its final name
// and drop it, under it.
std::unique_lock<std::recursive_mutex> holdInterruptions();

// Registers PATH (a file or a folder) for removal on an interruption; hold the interruptions.
void removeOnInterruption(const std::filesystem::path& path);
// PATH is no longer the command's to remove; hold the interruptions.
void keepOnInterruption(const std::filesystem::path& path);

}  // namespace kit
