/*
 * Reads a PC folder into a Tree keyed by path, walking it depth first through descriptors each
 * opened from its parent without following links, skipping the top-level run and snapshot folders
 * and refusing links and special files. Each entry gets its permission bits, the DOS attributes
 * byte kept in an extended attribute, inode and change time, and for files size and modification
 * time; digests are left to the caller. The other helpers open a path the same way, read a whole
 * file, convert stat times, and get or set the attributes byte.
 */
#include "snapshot/pc_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tvpc {

namespace {

using platform::files::Descriptor;

// Where the platform keeps the hidden, system and archive attributes of a file.
constexpr const char* kAttributesName = "user.dos.attributes";

std::runtime_error failure(const std::string& shown, const char* what) {
    return std::runtime_error(shown + ": " + what + ": " + std::strerror(errno));
}


}  // namespace

std::vector<std::string> namesIn(int folder, const std::string& shown) {
    // A description of its own: a copy of FOLDER would share how far it has been read.
    int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) throw failure(shown, "cannot list");
    DIR* listing = ::fdopendir(copy);
    if (!listing) {
        ::close(copy);
        throw failure(shown, "cannot list");
    }
    std::vector<std::string> names;
    // errno is cleared before each readdir, as a null return means either the end or an error and
    // only errno tells them apart.
    errno = 0;
    while (dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
        errno = 0;
    }
    // Saved across closedir, which may change errno, so that failure() reports the readdir error.
    const int error = errno;
    ::closedir(listing);
    errno = error;
    if (error) throw failure(shown, "cannot list");
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

void readFolder(int folder, const std::string& prefix, const std::string& shownPrefix, Tree& tree) {
    for (const std::string& name : namesIn(folder, shownPrefix)) {
        // The empty prefix marks the top level, the only place where "run" and the snapshot folder
        // are skipped.
        if (prefix.empty() && (name == "run" || name == kSnapshotFolder)) continue;
        const std::string path = prefix + name;
        const std::string shown = shownPrefix + "/" + name;
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) throw failure(shown, "cannot read");
        if (S_ISLNK(st.st_mode)) throw std::runtime_error(shown + " is a link, which a PC does not hold");
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            throw std::runtime_error(shown + " is neither a file nor a folder, which a PC does not hold");
        // O_NOFOLLOW, and O_DIRECTORY for folders, make the open fail if the name became a link or
        // another kind after fstatat; O_NONBLOCK keeps it from blocking on a special file put
        // there meanwhile.
        const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (S_ISDIR(st.st_mode) ? O_DIRECTORY : 0);
        Descriptor fd(::openat(folder, name.c_str(), flags));
        if (!fd) throw failure(shown, "cannot open");
        // The entry is filled from this stat of what was actually opened, not from the lookup by
        // name above.
        if (::fstat(fd.get(), &st) != 0) throw failure(shown, "cannot read");
        TreeEntry entry;
        entry.folder = S_ISDIR(st.st_mode);
        entry.mode = st.st_mode & 07777;
        entry.attributes = storedAttributes(fd.get());
        entry.inode = st.st_ino;
        entry.changedNs = nanoseconds(st.st_ctim);
        if (!entry.folder) {
            entry.size = static_cast<std::uint64_t>(st.st_size);
            entry.modifiedNs = nanoseconds(st.st_mtim);
        }
        tree[path] = entry;
        // Descends through the open child descriptor, so no path is resolved from the root again;
        // a folder's entry goes in before what it holds.
        if (entry.folder) readFolder(fd.get(), path + "/", shown, tree);
    }
}

}  // namespace

Descriptor openFolder(int parent, const std::string& folder, const std::string& shown) {
    Descriptor fd(::openat(parent, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        if (errno == ELOOP || errno == ENOTDIR) throw std::runtime_error(shown + " is a link or not a folder");
        throw failure(shown, "cannot open");
    }
    return fd;
}

Tree readTree(int root, const std::string& rootName) {
    Tree tree;
    readFolder(root, "", rootName, tree);
    return tree;
}

Descriptor openTreeFile(int root, const std::string& path, const std::string& rootName) {
    Descriptor folder;
    int at = root;
    std::size_t start = 0;
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
        // Each part is opened from the folder before it: for "c/WINDOWS/WIN.INI" that is "c", then
        // "WINDOWS" from it, then WIN.INI from there, and folder holds only the latest step's
        // descriptor.
        folder = openFolder(at, path.substr(start, slash - start), rootName + "/" + path.substr(0, slash));
        at = folder.get();
    }
    Descriptor fd(::openat(at, path.c_str() + start, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd) throw failure(rootName + "/" + path, "cannot open");
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw std::runtime_error(rootName + "/" + path + " is not a plain file");
    return fd;
}

std::string readAll(int fd, const std::string& shown) {
    std::string text;
    char buffer[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw failure(shown, "cannot read");
        if (got == 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
}

// tv_sec 2 with tv_nsec 5 gives 2000000005.
std::int64_t nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

int storedAttributes(int fd) {
    unsigned char stored = 0;
    // Only a one-byte value counts; a missing attribute, a longer one or any other failure gives
    // -1.
    return ::fgetxattr(fd, kAttributesName, &stored, 1) == 1 ? stored : -1;
}

void setStoredAttributes(int fd, int attributes, const std::string& shown) {
    // Nothing is written when the stored value already matches, including both being absent.
    if (attributes == storedAttributes(fd)) return;
    if (attributes < 0) {
        if (::fremovexattr(fd, kAttributesName) != 0 && errno != ENODATA) throw failure(shown, "cannot set its attributes");
        return;
    }
    const unsigned char stored = static_cast<unsigned char>(attributes);
    if (::fsetxattr(fd, kAttributesName, &stored, 1, 0) != 0) throw failure(shown, "cannot set its attributes");
}

}  // namespace tvpc
