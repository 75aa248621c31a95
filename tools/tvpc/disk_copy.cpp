/*
 * Replaces the PC folder's "a", its drive A disk, with a copy of a folder the user chose. The
 * source must not be the PC folder, lie inside it or hold it; each of these is checked through
 * device and inode numbers, going up through real parents. The copy is made through descriptors
 * into a temporary folder beside "a". It never follows a link below the chosen folder and refuses
 * links and anything that is not a file or folder, and each file and folder is synced. The filled
 * folder is then exchanged with "a" in one rename, the old disk is removed, and the number of
 * files copied is returned.
 */
#include "disk_copy.h"

#include "kernel/descriptor.h"
#include "kernel/temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using platform::files::Descriptor;

namespace {

[[noreturn]] void fail(const fs::path& what, const std::string& why) {
    throw std::runtime_error(what.string() + ": " + why);
}
[[noreturn]] void failErrno(const fs::path& what) { fail(what, std::strerror(errno)); }
[[noreturn]] void failLink(const fs::path& what) {
    throw std::runtime_error(what.string() + " is a link; a disk holds files and folders only");
}

struct stat statOf(int fd, const fs::path& shown) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) failErrno(shown);
    return st;
}

bool sameFolder(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when the folder open as FD is FOLDER or lies somewhere beneath it: the walk goes up through
// the real parents, whatever links the names on the way were reached through.
bool liesWithin(int fd, const struct stat& folder) {
    // The walk uses its own duplicate, so the caller's descriptor is never moved; each step
    // replaces here with its parent.
    Descriptor here(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    struct stat st {};
    if (!here || ::fstat(here.get(), &st) != 0) return false;
    while (!sameFolder(st, folder)) {
        Descriptor parent(::openat(here.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat up {};
        // The ".." of the file system's root is the root itself, so reaching it without meeting
        // FOLDER ends the walk with false.
        if (!parent || ::fstat(parent.get(), &up) != 0 || sameFolder(up, st)) return false;
        here = std::move(parent);
        st = up;
    }
    return true;
}

std::vector<std::string> namesIn(int folderFd, const fs::path& shown) {
    // "." is opened anew, so the DIR has a descriptor of its own and the caller's descriptor stays
    // open and unread.
    Descriptor listing(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* dir = listing ? ::fdopendir(listing.get()) : nullptr;
    if (!dir) failErrno(shown);
    // fdopendir now owns the descriptor and closedir closes it, so the Descriptor must not close
    // it too.
    listing.release();  // closed with the listing
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

class DiskFiller {
public:
    // Every subfolder is compared with the PC folder's stat, so a copy never goes down into the PC
    // itself.
    explicit DiskFiller(const struct stat& pc, const fs::path& pcShown) : pc_(pc), pcShown_(pcShown) {}

    std::size_t files() const { return files_; }

    void copyFolder(int from, const fs::path& shown, int to) {
        for (const std::string& name : namesIn(from, shown)) {
            const fs::path entry = shown / name;
            struct stat st {};
            // AT_SYMLINK_NOFOLLOW makes a link show as a link rather than as what it points to.
            if (::fstatat(from, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) failErrno(entry);
            if (S_ISLNK(st.st_mode)) failLink(entry);
            if (S_ISDIR(st.st_mode)) copySubfolder(from, name, entry, to);
            else if (S_ISREG(st.st_mode)) copyFile(from, name, entry, to);
            else fail(entry, "not a file or folder");
        }
        // The folder is synced after all its entries are made, so their names are on the disk as
        // well.
        if (::fsync(to) != 0) failErrno(shown);
    }

private:
    // Opens NAME in FROM without following a link: one put there since the look is refused here.
    static Descriptor openEntry(int from, const std::string& name, const fs::path& shown, int flags) {
        Descriptor fd(::openat(from, name.c_str(), flags | O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (fd) return fd;
        // O_NOFOLLOW fails with ELOOP when the entry is a link.
        if (errno == ELOOP) failLink(shown);
        failErrno(shown);
    }

    void copySubfolder(int from, const std::string& name, const fs::path& shown, int to) {
        Descriptor source = openEntry(from, name, shown, O_DIRECTORY);
        if (sameFolder(statOf(source.get(), shown), pc_)) fail(shown, "holds the PC folder " + pcShown_.string());
        if (::mkdirat(to, name.c_str(), 0755) != 0) failErrno(shown);
        Descriptor target(::openat(to, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!target) failErrno(shown);
        copyFolder(source.get(), shown, target.get());
    }

    void copyFile(int from, const std::string& name, const fs::path& shown, int to) {
        // Non-blocking, so that a pipe put in the file's place cannot hold the copy.
        Descriptor source = openEntry(from, name, shown, O_NONBLOCK);
        const struct stat st = statOf(source.get(), shown);
        // Something other than a file put in the name's place between fstatat and open is refused
        // here.
        if (!S_ISREG(st.st_mode)) fail(shown, "not a file or folder");
        Descriptor target(::openat(to, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                   (st.st_mode & 0777) | 0600));
        if (!target) failErrno(shown);
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(source.get(), buffer, sizeof buffer);
            // A read cut short by a signal is tried again; a write is handled the same way below,
            // and a short write goes on from where it stopped.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) failErrno(shown);
            if (got == 0) break;
            for (ssize_t done = 0; done < got;) {
                const ssize_t put = ::write(target.get(), buffer + done, static_cast<std::size_t>(got - done));
                if (put < 0 && errno == EINTR) continue;
                if (put < 0) failErrno(shown);
                done += put;
            }
        }
        if (::fsync(target.get()) != 0) failErrno(shown);
        ++files_;
    }

    struct stat pc_;
    fs::path pcShown_;
    std::size_t files_ = 0;
};

}  // namespace

std::size_t replaceDiskOfDriveA(const fs::path& pc, const fs::path& folder) {
    Descriptor pcFd(::open(pc.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!pcFd) failErrno(pc);
    // FOLDER itself is the one name taken as given, links and all: the user chose it.
    Descriptor source(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!source) {
        // A missing path or one that is not a folder gives the plain "is not a folder" message.
        if (errno == ENOTDIR || errno == ENOENT) throw std::runtime_error(folder.string() + " is not a folder");
        failErrno(folder);
    }
    const struct stat pcStat = statOf(pcFd.get(), pc);
    const struct stat sourceStat = statOf(source.get(), folder);
    if (sameFolder(sourceStat, pcStat)) fail(folder, "is the PC folder itself; a disk comes from outside the PC");
    if (liesWithin(source.get(), pcStat))
        fail(folder, "lies inside the PC folder " + pc.string() + "; a disk comes from outside the PC");
    // The second test runs the other way round: it walks up from the PC folder to see whether the
    // chosen folder holds it.
    if (liesWithin(pcFd.get(), sourceStat))
        fail(folder, "holds the PC folder " + pc.string() + "; a disk cannot hold the PC it goes into");

    const fs::path drive = pc / "a";
    // Leftovers of an earlier copy that stopped are removed before a new temporary name is taken.
    platform::files::removeLeftoverTemporaries(drive);
    const fs::path incoming = platform::files::temporaryBeside(drive);
    const std::string incomingName = incoming.filename().string();
    // The temporary folder is made through the PC folder's descriptor, beside "a".
    if (::mkdirat(pcFd.get(), incomingName.c_str(), 0755) != 0) failErrno(incoming);
    std::error_code ignored;
    DiskFiller filler(pcStat, pc);
    try {
        Descriptor target(::openat(pcFd.get(), incomingName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!target) failErrno(incoming);
        filler.copyFolder(source.get(), folder, target.get());
        // Exchanged in one step, so that a program of the PC sees the old disk or the new one.
        if (::renameat2(pcFd.get(), incomingName.c_str(), pcFd.get(), "a", RENAME_EXCHANGE) == 0) {
            // After the exchange the old disk has the temporary name, so removing incoming removes
            // the old disk.
            fs::remove_all(incoming, ignored);
        } else if (errno != ENOENT || ::renameat(pcFd.get(), incomingName.c_str(), pcFd.get(), "a") != 0) {
            failErrno(drive);
        }
    } catch (...) {
        // On any failure the partly filled folder is removed and "a" is left as it was.
        fs::remove_all(incoming, ignored);
        throw;
    }
    ::fsync(pcFd.get());
    return filler.files();
}
