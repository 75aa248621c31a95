// Filling drive A: from a folder of this computer without ever following a link: every entry is
// opened from its folder's descriptor with links refused, so a file that turns into a link between
// a look and a read is refused instead of bringing an outside file onto the disk.
#pragma once

#include <cstddef>
#include <filesystem>

// Replaces drive A: of the PC folder PC with the files and folders of FOLDER and returns the number
// of files copied. The new disk is filled beside the drive and exchanged with it in one step; on any
// refusal (a link, anything but files and folders, FOLDER holding the PC or lying inside it) nothing
// is left behind and the old disk stays. Throws std::runtime_error naming the entry.
std::size_t replaceDiskOfDriveA(const std::filesystem::path& pc, const std::filesystem::path& folder);
