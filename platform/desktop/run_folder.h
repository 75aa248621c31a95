// The PC's run folder, where its desktop keeps the socket, the start lock and the running state:
// a folder of this user's own (0700, whatever the umask), never reached through a link, and named
// from then on through its descriptor, so that a folder swapped in later is never used.
#pragma once

#include "kernel/descriptor.h"

#include <filesystem>
#include <string>

namespace platform::desktop {

// Opens ROOT's run folder, making it when MAKE and it is missing (an empty descriptor when it is
// missing and not made). Throws std::runtime_error naming the folder when it is a link, not a
// folder, or another user's.
files::Descriptor openRunFolder(const std::filesystem::path& root, bool make);

// A path of the folder open as FOLDER that never resolves the folder's own path again (for calls
// that take no folder descriptor, such as bind and connect).
std::filesystem::path folderPath(int folder);
inline std::string pathInFolder(int folder, const char* name) { return (folderPath(folder) / name).string(); }

}  // namespace platform::desktop
