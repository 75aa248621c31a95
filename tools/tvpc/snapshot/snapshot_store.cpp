/*
 * Keeps named snapshots of a PC folder in its own snapshot folder: each snapshot is a text file
 * listing the tree, and each distinct file content is kept once under objects, named by its
 * SHA-256. liveTree reads the PC, taking digests from the index or by hashing, and when asked also
 * copies new contents into objects; take, read, list, remove and restore build on it, and those
 * that change the index write it back at the end. New files are written under a temporary name and
 * renamed into place whole.
 */
#include "snapshot/snapshot_store.h"

#include "snapshot/file_digest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <stdexcept>

namespace tvpc {

namespace {

using platform::files::Descriptor;

constexpr const char* kObjectsFolder = "objects";
constexpr const char* kIndexFile = "index";
constexpr const char* kSnapshotSuffix = ".snapshot";

std::runtime_error failure(const std::string& shown, const char* what) {
    return std::runtime_error(shown + ": " + what + ": " + std::strerror(errno));
}

std::int64_t nowNs() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void writeAll(int fd, const std::string& text, const std::string& shown) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        // A zero return is taken as a failure, so the loop cannot go round without progress.
        if (put <= 0) throw failure(shown, "cannot write");
        done += static_cast<std::size_t>(put);
    }
}

// A new file beside NAME in FOLDER, to be renamed into its place once whole.
std::string newName(const std::string& name) { return ".new-" + std::to_string(::getpid()) + "-" + name; }

Descriptor createNew(int folder, const std::string& name, const std::string& shown) {
    ::unlinkat(folder, name.c_str(), 0);
    Descriptor fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) throw failure(shown, "cannot create");
    return fd;
}

void replaceFile(int folder, const std::string& name, const std::string& text, const std::string& shown) {
    const std::string temporary = newName(name);
    Descriptor fd = createNew(folder, temporary, shown);
    writeAll(fd.get(), text, shown);
    // The descriptor is closed before the rename, and a failed close counts as a failed write; on
    // either failure the temporary file goes and the old file stays.
    if (!fd.reset() || ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        ::unlinkat(folder, temporary.c_str(), 0);
        throw failure(shown, "cannot write");
    }
}

void copyContent(int from, int to, const std::string& shown) {
    loff_t in = 0;
    for (;;) {
        // copy_file_range advances in itself, so the buffered loop below resumes where the kernel
        // copy stopped, and writes continue at to's own position.
        const ssize_t done = ::copy_file_range(from, &in, to, nullptr, 1 << 30, 0);
        if (done < 0 && errno == EINTR) continue;
        // These errors say the kernel cannot copy between these two files, so the copy falls back
        // to the buffer.
        if (done < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) break;
        if (done < 0) throw failure(shown, "cannot copy");
        if (done == 0) return;
    }
    // A file system that cannot copy in the kernel: through a buffer.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::pread(from, buffer, sizeof buffer, in);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw failure(shown, "cannot read");
        if (got == 0) return;
        writeAll(to, std::string(buffer, static_cast<std::size_t>(got)), shown);
        in += got;
    }
}

// The folders open while a restore walks the PC, by their path.
class Folders {
public:
    Folders(int root, std::string rootName) : root_(root), rootName_(std::move(rootName)) {}
    // For "c/WINDOWS", at opens "c" from the root, keeps it, then opens "WINDOWS" from it; later
    // calls reuse the kept descriptors, and openFolder never follows a link on the way.
    int at(const std::string& folder) {
        if (folder.empty()) return root_;
        auto it = open_.find(folder);
        if (it != open_.end()) return it->second.get();
        const std::size_t slash = folder.rfind('/');
        const int parent = at(slash == std::string::npos ? std::string() : folder.substr(0, slash));
        const std::string leaf = slash == std::string::npos ? folder : folder.substr(slash + 1);
        return open_.emplace(folder, openFolder(parent, leaf, rootName_ + "/" + folder)).first->second.get();
    }
    // Called once a folder has been removed, so that a later at for the same path opens it afresh
    // rather than using the removed one.
    void forget(const std::string& folder) { open_.erase(folder); }

private:
    int root_;
    std::string rootName_;
    std::map<std::string, Descriptor> open_;
};

// parentOf("c/WINDOWS/WIN.INI") is "c/WINDOWS" and leafOf gives "WIN.INI"; a top-level name has
// the parent "", which Folders::at takes as the root.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
std::string leafOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

SnapshotStore::SnapshotStore(const std::filesystem::path& root)
    : rootName_(root.string()), root_(openFolder(AT_FDCWD, root.string(), root.string())) {
    // Constructing never makes the snapshot folder; without it, or without an index file in it,
    // the index starts empty.
    if (openStore(false)) {
        Descriptor index(::openat(store_.get(), kIndexFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (index) index_ = parseIndex(readAll(index.get(), rootName_ + "/" + kSnapshotFolder + "/" + kIndexFile));
    }
}

void SnapshotStore::checkName(const std::string& name) {
    // A leading '.' is refused, so a snapshot file never looks like a ".new-" temporary file,
    // which list skips.
    const bool plain = !name.empty() && name.size() <= 64 && name.front() != '.' &&
                       std::all_of(name.begin(), name.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                  c == '-' || c == '_' || c == '.';
                       });
    if (!plain)
        throw std::runtime_error("'" + name + "' cannot name a snapshot: up to 64 letters, digits, '-', '_' and '.', "
                                 "not '.' first");
}

bool SnapshotStore::openStore(bool make) {
    if (store_) return true;
    const std::string shown = rootName_ + "/" + kSnapshotFolder;
    // 0700 keeps it to its owner; EEXIST is accepted, as the folder may be there already.
    if (make && ::mkdirat(root_.get(), kSnapshotFolder, 0700) != 0 && errno != EEXIST) throw failure(shown, "cannot make");
    Descriptor store(::openat(root_.get(), kSnapshotFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!store) {
        if (errno == ENOENT) return false;
        throw failure(shown, "cannot open (a link or not a folder?)");
    }
    struct stat st {};
    // Refused unless owned by the effective user; group and other bits are then taken away.
    if (::fstat(store.get(), &st) != 0 || st.st_uid != ::geteuid())
        throw std::runtime_error(shown + " is not this user's own folder");
    if ((st.st_mode & 077) && ::fchmod(store.get(), 0700) != 0) throw failure(shown, "cannot keep it to its owner");
    store_ = std::move(store);
    return true;
}

int SnapshotStore::objects() {
    if (objects_) return objects_.get();
    // Making objects also makes the snapshot folder if it is missing.
    openStore(true);
    const std::string shown = rootName_ + "/" + kSnapshotFolder + "/" + kObjectsFolder;
    if (::mkdirat(store_.get(), kObjectsFolder, 0700) != 0 && errno != EEXIST) throw failure(shown, "cannot make");
    objects_ = openFolder(store_.get(), kObjectsFolder, shown);
    return objects_.get();
}

std::string SnapshotStore::snapshotFile(const std::string& name) {
    checkName(name);
    return name + kSnapshotSuffix;
}

Tree SnapshotStore::liveTree(bool keep) {
    // Taken before the tree is read, so it is no later than any actual read; knownDigest compares
    // it with change times, and an early value only makes a file be hashed again sooner.
    const std::int64_t readAt = nowNs();
    Tree tree = readTree(root_.get(), rootName_);
    for (auto& [path, e] : tree) {
        if (e.folder) continue;
        e.digest = knownDigest(index_, path, e);
        const std::string shown = rootName_ + "/" + path;
        // When keeping, a known digest is enough only if its content already lies in objects;
        // otherwise the file is opened to copy it.
        const bool kept = !keep || (!e.digest.empty() && ::faccessat(objects(), e.digest.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0);
        if (!e.digest.empty() && kept) continue;
        Descriptor fd = openTreeFile(root_.get(), path, rootName_);
        struct stat before {};
        // The inode must be the one readTree saw, so a file replaced under the same name since is
        // refused.
        if (::fstat(fd.get(), &before) != 0 || before.st_ino != e.inode) throw std::runtime_error(shown + " changed while it was read");
        e.digest = fileDigest(fd.get(), shown);
        struct stat after {};
        // Change time and size must still be those of readTree's stat, so the digest belongs to
        // the state the entry records; a write during hashing moves the change time.
        if (::fstat(fd.get(), &after) != 0 || nanoseconds(after.st_ctim) != e.changedNs ||
            static_cast<std::uint64_t>(after.st_size) != e.size)
            throw std::runtime_error(shown + " changed while it was read");
        index_[path] = {e.inode, e.size, e.modifiedNs, e.changedNs, readAt, e.digest};
        if (!keep || ::faccessat(objects(), e.digest.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) continue;
        const std::string temporary = newName(e.digest);
        Descriptor copy = createNew(objects(), temporary, shown);
        copyContent(fd.get(), copy.get(), shown);
        // Kept read-only; the copy is closed and then renamed under its digest, so an object name
        // only appears for a whole copy.
        if (::fchmod(copy.get(), 0400) != 0 || !copy.reset() ||
            ::renameat(objects(), temporary.c_str(), objects(), e.digest.c_str()) != 0) {
            ::unlinkat(objects(), temporary.c_str(), 0);
            throw failure(shown, "cannot keep a copy");
        }
    }
    // Files that are gone are forgotten.
    std::erase_if(index_, [&](const auto& item) { return !tree.contains(item.first); });
    return tree;
}

void SnapshotStore::saveIndex() {
    // Without a snapshot folder nothing is written, so live on a PC without snapshots creates
    // nothing.
    if (!store_) return;
    replaceFile(store_.get(), kIndexFile, indexText(index_), rootName_ + "/" + kSnapshotFolder + "/" + kIndexFile);
}

Tree SnapshotStore::live() {
    Tree tree = liveTree(false);
    saveIndex();
    return tree;
}

void SnapshotStore::take(const std::string& name) {
    const std::string file = snapshotFile(name);
    openStore(true);
    if (::faccessat(store_.get(), file.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0)
        throw std::runtime_error("there is a snapshot " + name + " already (tvpc snapshot DIR " + name + " --delete removes it)");
    Snapshot snapshot;
    snapshot.takenAt = static_cast<std::int64_t>(std::time(nullptr));
    // Contents are kept before the list is written, so a snapshot file never names content missing
    // from objects.
    snapshot.tree = liveTree(true);
    replaceFile(store_.get(), file, snapshotText(snapshot), rootName_ + "/" + kSnapshotFolder + "/" + file);
    saveIndex();
}

Snapshot SnapshotStore::read(const std::string& name) {
    const std::string file = snapshotFile(name);
    const std::string shown = rootName_ + "/" + kSnapshotFolder + "/" + file;
    Descriptor fd;
    // Only an existing snapshot folder is opened; without one the message below says there is no
    // such snapshot.
    if (openStore(false)) fd = Descriptor(::openat(store_.get(), file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        if (!store_ || errno == ENOENT) throw std::runtime_error("there is no snapshot " + name + " (tvpc snapshots lists them)");
        throw failure(shown, "cannot open");
    }
    return parseSnapshot(readAll(fd.get(), shown), shown);
}

std::vector<SnapshotSummary> SnapshotStore::list() {
    std::vector<SnapshotSummary> all;
    if (!openStore(false)) return all;
    std::vector<std::string> names;
    for (const std::string& file : namesIn(store_.get(), rootName_ + "/" + kSnapshotFolder)) {
        const std::size_t suffix = std::strlen(kSnapshotSuffix);
        // The '.' test leaves out temporary files such as ".new-123-a.snapshot", which also end in
        // the suffix.
        if (file.size() > suffix && file.front() != '.' && file.compare(file.size() - suffix, suffix, kSnapshotSuffix) == 0)
            names.push_back(file.substr(0, file.size() - suffix));
    }
    for (const std::string& name : names) {
        // Each snapshot is parsed whole to count its files and bytes, so a damaged one makes list
        // throw.
        Snapshot snapshot = read(name);
        SnapshotSummary summary{name, snapshot.takenAt, 0, 0};
        for (const auto& [path, e] : snapshot.tree)
            if (!e.folder) {
                ++summary.files;
                summary.bytes += e.size;
            }
        all.push_back(summary);
    }
    return all;
}

Descriptor SnapshotStore::openContent(const std::string& digest) {
    Descriptor fd(::openat(objects(), digest.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) throw failure(rootName_ + "/" + kSnapshotFolder + "/" + kObjectsFolder + "/" + digest, "the kept content is missing");
    return fd;
}

void SnapshotStore::remove(const std::string& name) {
    // Reading first gives the "no snapshot" message for an unknown name, and leaves store_ open
    // for the unlink below.
    read(name);
    const std::string file = snapshotFile(name);
    if (::unlinkat(store_.get(), file.c_str(), 0) != 0) throw failure(rootName_ + "/" + kSnapshotFolder + "/" + file, "cannot remove");
    // Contents that no snapshot holds any more go with it.
    std::set<std::string> held;
    // Once the file is gone, list holds only the other snapshots; any name in objects that none of
    // them holds, temporary ".new-" files included, is then removed.
    for (const SnapshotSummary& other : list())
        for (const auto& [path, e] : read(other.name).tree)
            if (!e.folder) held.insert(e.digest);
    std::vector<std::string> unheld;
    for (const std::string& object : namesIn(objects(), rootName_ + "/" + kSnapshotFolder + "/" + kObjectsFolder))
        if (!held.contains(object)) unheld.push_back(object);
    for (const std::string& object : unheld) ::unlinkat(objects(), object.c_str(), 0);
}

void SnapshotStore::restore(const std::string& name) {
    const Snapshot snapshot = read(name);
    for (const auto& [path, e] : snapshot.tree)
        if (!e.folder) openContent(e.digest);  // all there before anything changes
    // Digests of the present files, taken without keeping, decide below which files already hold
    // the snapshot's content.
    const Tree now = liveTree(false);
    Folders folders(root_.get(), rootName_);
    // What the snapshot does not hold goes first, what a folder holds before the folder.
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        auto kept = snapshot.tree.find(it->first);
        // An entry of the same kind stays; a file where the snapshot has a folder, or the reverse,
        // is removed here and made again below.
        if (kept != snapshot.tree.end() && kept->second.folder == it->second.folder) continue;
        const std::string shown = rootName_ + "/" + it->first;
        if (::unlinkat(folders.at(parentOf(it->first)), leafOf(it->first).c_str(), it->second.folder ? AT_REMOVEDIR : 0) != 0)
            throw failure(shown, "cannot remove");
        if (it->second.folder) folders.forget(it->first);
        index_.erase(it->first);
    }
    for (const auto& [path, e] : snapshot.tree) {
        const std::string shown = rootName_ + "/" + path;
        const int parent = folders.at(parentOf(path));
        const std::string leaf = leafOf(path);
        auto live = now.find(path);
        const bool there = live != now.end() && live->second.folder == e.folder;
        if (e.folder) {
            // 0700 lets files be created in it whatever mode the snapshot gives it.
            if (!there && ::mkdirat(parent, leaf.c_str(), 0700) != 0) throw failure(shown, "cannot make");
            continue;  // its mode once it is filled
        }
        Descriptor fd;
        // Same content: the file stays, and when its mode, attributes and modification time also
        // match, nothing is done.
        if (there && live->second.digest == e.digest) {
            if (live->second.mode == e.mode && live->second.attributes == e.attributes &&
                live->second.modifiedNs == e.modifiedNs)
                continue;
            fd = openTreeFile(root_.get(), path, rootName_);
        } else {
            const std::string temporary = newName(leaf);
            // Different or missing content goes to a new 0600 file, renamed over the old name, so
            // the content is in place before any read-only mode is set.
            fd = createNew(parent, temporary, shown);
            Descriptor content = openContent(e.digest);
            copyContent(content.get(), fd.get(), shown);
            if (::renameat(parent, temporary.c_str(), parent, leaf.c_str()) != 0) {
                ::unlinkat(parent, temporary.c_str(), 0);
                throw failure(shown, "cannot put back");
            }
        }
        setStoredAttributes(fd.get(), e.attributes, shown);
        // UTIME_OMIT leaves the access time; 1500000000 ns splits into {1, 500000000}.
        const timespec times[2] = {{0, UTIME_OMIT}, {e.modifiedNs / 1000000000, e.modifiedNs % 1000000000}};
        if (::fchmod(fd.get(), e.mode) != 0 || ::futimens(fd.get(), times) != 0) throw failure(shown, "cannot set its mode or time");
        struct stat st {};
        // The index takes the file as it is now, with its current inode and change time and the
        // snapshot's digest.
        if (::fstat(fd.get(), &st) == 0)
            index_[path] = {st.st_ino, e.size, e.modifiedNs, nanoseconds(st.st_ctim), nowNs(), e.digest};
    }
    // Folders last, what a folder holds before the folder, so a read-only folder is filled first.
    for (auto it = snapshot.tree.rbegin(); it != snapshot.tree.rend(); ++it) {
        if (!it->second.folder) continue;
        auto live = now.find(it->first);
        // A folder that was there with the same mode and attributes is left as it is.
        if (live != now.end() && live->second.folder && live->second.mode == it->second.mode &&
            live->second.attributes == it->second.attributes)
            continue;
        const int fd = folders.at(it->first);
        setStoredAttributes(fd, it->second.attributes, rootName_ + "/" + it->first);
        if (::fchmod(fd, it->second.mode) != 0) throw failure(rootName_ + "/" + it->first, "cannot set its mode");
    }
    saveIndex();
}

}  // namespace tvpc
