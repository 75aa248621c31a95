// The snapshots of one PC, kept in its folder: each snapshot is a list of the PC's folders and
// files, and each content is kept once, named by its digest, however many snapshots hold it.
// A file is read again only when its inode, size or times have moved since it was last read
// (snapshot_files.h), so a snapshot or a restore of a PC that has not changed reads no file.
// The live PC never shares a file with the store: a restore writes its own copy of each content
// that differs, under a new name first, then in the file's place.
#pragma once

#include "kernel/descriptor.h"
#include "snapshot/pc_tree.h"
#include "snapshot/snapshot_files.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tvpc {

struct SnapshotSummary {
    std::string name;
    std::int64_t takenAt = 0;
    std::size_t files = 0;
    std::uint64_t bytes = 0;
};

class SnapshotStore {
public:
    // The store of the PC folder ROOT; its folder is made on the first snapshot.
    explicit SnapshotStore(const std::filesystem::path& root);

    // Keeps the PC as it is now under NAME. Throws std::runtime_error when NAME is taken or not a
    // plain name, or when the PC holds a link or something else that is no file or folder.
    void take(const std::string& name);
    std::vector<SnapshotSummary> list();
    Snapshot read(const std::string& name);
    // Makes the PC what the snapshot NAME holds, byte for byte: files, folders, their read-only
    // and other attributes and the files' times. Nothing is changed when the PC holds a link.
    void restore(const std::string& name);
    void remove(const std::string& name);

    // The PC as it is now, with the digest of every file.
    Tree live();
    // The kept content of DIGEST, open for reading.
    platform::files::Descriptor openContent(const std::string& digest);
    int root() const { return root_.get(); }
    const std::string& rootName() const { return rootName_; }

    // Throws std::runtime_error unless NAME can name a snapshot.
    static void checkName(const std::string& name);

private:
    bool openStore(bool make);
    int objects();
    Tree liveTree(bool keep);
    void saveIndex();
    std::string snapshotFile(const std::string& name);

    std::string rootName_;
    platform::files::Descriptor root_;
    platform::files::Descriptor store_;
    platform::files::Descriptor objects_;
    Index index_;
};

}  // namespace tvpc
