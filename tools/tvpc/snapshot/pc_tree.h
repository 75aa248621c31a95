// What a PC folder holds, as snapshots keep it and compare it: every folder and plain file below
// the PC folder except its run folder and its snapshots, read through descriptors from the PC
// folder down, never through a link.
#pragma once

#include "kernel/descriptor.h"

#include <sys/types.h>

#include <ctime>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tvpc {

// The PC folder's own folder of snapshots, beside the drives.
inline constexpr const char* kSnapshotFolder = ".snapshots";

struct TreeEntry {
    bool folder = false;
    mode_t mode = 0;                 // the permission bits (read-only is the owner's write bit gone)
    int attributes = -1;             // the stored DOS attributes byte, -1 when there is none
    std::uint64_t size = 0;          // files only
    std::int64_t modifiedNs = 0;     // files only
    std::string digest;              // files only: SHA-256 in hex, when known
    // As the PC folder holds it now (not kept in a snapshot).
    ino_t inode = 0;
    std::int64_t changedNs = 0;
};

// Entries by their path below the PC folder ("c/WINDOWS/WIN.INI"), folders before what they hold.
using Tree = std::map<std::string, TreeEntry>;

// Opens FOLDER (a relative path of PARENT, or an absolute path when PARENT is AT_FDCWD) as a
// folder, refusing a link. Throws std::runtime_error naming SHOWN.
platform::files::Descriptor openFolder(int parent, const std::string& folder, const std::string& shown);

// The names in the open folder FOLDER, sorted, without "." and "..".
std::vector<std::string> namesIn(int folder, const std::string& shown);

// Reads the PC folder open as ROOT without the digests of its files. Throws std::runtime_error
// naming the first entry that is a link, or neither a plain file nor a folder.
Tree readTree(int root, const std::string& rootName);

// Opens the file PATH of the PC folder ROOT for reading, refusing a link on the way.
platform::files::Descriptor openTreeFile(int root, const std::string& path, const std::string& rootName);

// The whole content of the open file FD. Throws std::runtime_error naming SHOWN.
std::string readAll(int fd, const std::string& shown);

// A time of stat in nanoseconds since 1970.
std::int64_t nanoseconds(const timespec& t);

// The DOS attributes byte stored with the open file or folder FD, -1 when there is none.
int storedAttributes(int fd);
// Stores or removes it. Throws std::runtime_error naming SHOWN.
void setStoredAttributes(int fd, int attributes, const std::string& shown);

}  // namespace tvpc
