// The text files of a PC's snapshot folder: one list of entries per snapshot, and the index that
// remembers the digest of each file of the PC as it was last read, so that a file whose inode,
// size and times have not moved is not read again.
#pragma once

#include "snapshot/pc_tree.h"

#include <cstdint>
#include <map>
#include <string>

namespace tvpc {

// A change within this many nanoseconds before a file was read may share its time stamps with a
// later change (the clock of file times is coarse): such a file is read again next time.
inline constexpr std::int64_t kTimeStampGrainNs = 50'000'000;

struct Snapshot {
    std::int64_t takenAt = 0;  // seconds since 1970, UTC
    Tree tree;
};

std::string snapshotText(const Snapshot& snapshot);
// Throws std::runtime_error naming SHOWN and the line that is wrong.
Snapshot parseSnapshot(const std::string& text, const std::string& shown);

struct IndexEntry {
    ino_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    std::int64_t readAtNs = 0;  // when the file was looked at
    std::string digest;
};
using Index = std::map<std::string, IndexEntry>;

std::string indexText(const Index& index);
// A damaged index is only a cache: what cannot be read is dropped.
Index parseIndex(const std::string& text);

// The digest of ENTRY when INDEX knows it for certain, else empty.
std::string knownDigest(const Index& index, const std::string& path, const TreeEntry& entry);

}  // namespace tvpc
