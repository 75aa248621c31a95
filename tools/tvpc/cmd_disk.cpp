/*
 * Replaces the disk in the PC's drive A: and prints how many files it holds, "file" for exactly
 * one.
 */
#include "commands.h"
#include "disk_copy.h"
#include "pc_folder.h"

#include <cstdio>

int cmdDisk(const Invocation& in) {
    requirePcFolder(in.arg(0));
    const std::size_t files = replaceDiskOfDriveA(in.arg(0), in.arg(1));
    std::printf("%zu %s on drive A: of %s\n", files, files == 1 ? "file" : "files", in.arg(0).c_str());
    return 0;
}
