// The PC's files reached without following a link at any step: a walk down from the PC's folder,
// one name at a time, each folder opened by its descriptor before the next name is looked up in it.
// A host process that swaps a folder of the PC for a link while a program works can then never make
// the program's call act outside the PC: the link is met by the walk and refused (ELOOP), and once a
// folder is open, what the call does happens in that folder whatever its name says meanwhile.
#pragma once

#include "kernel/descriptor.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace platform::files {

// A name in an open folder: where a call creates, opens, renames or deletes it.
struct Place {
    Descriptor folder;
    std::string name;  // empty for the PC's folder itself
    explicit operator bool() const { return static_cast<bool>(folder); }
};

// The folder that holds HOST (a host path inside the current PC's folder) and HOST's name in it.
// An empty Place with errno set when HOST lies outside the PC (EXDEV), or a folder on the way is
// missing (ENOENT), a link (ELOOP) or no folder (ENOTDIR).
Place placeOf(const std::filesystem::path& host);

// HOST opened with FLAGS and MODE; a link at its end is refused (ELOOP) as those on the way are.
// O_CLOEXEC and O_NOFOLLOW are added. An empty descriptor with errno set on failure.
Descriptor openBeneath(const std::filesystem::path& host, int flags, mode_t mode = 0644);

// The state of HOST itself (a link is reported as one); false with errno set on failure.
bool statBeneath(const std::filesystem::path& host, struct stat& status);

// PLACE's name opened with FLAGS (O_CLOEXEC and O_NOFOLLOW added).
Descriptor openAt(const Place& place, int flags, mode_t mode = 0644);

}  // namespace platform::files
