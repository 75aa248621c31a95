// The folder a disk is built into. kit disk replaces only what it made itself: an empty folder, or
// a disk that carries its mark, the list of the files kit disk put there. Anything else, the
// kit's own folder and a folder that holds it above all, is refused by name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kit {

// Throws std::runtime_error naming OUTDIR, and what in it is not a disk's, when a disk must not
// replace it. OUTDIR need not exist.
void refuseUnlessReplaceable(const std::filesystem::path& outdir, const std::filesystem::path& kitFolder);

// Writes the mark into the disk being built in FOLDER: DISK_NAMES are its files, backslashes
// between levels.
void markDisk(const std::filesystem::path& folder, const std::vector<std::string>& diskNames);

}  // namespace kit
