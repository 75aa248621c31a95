/*
 * Keeps the PC's registry text file parsed in memory and writes changes back to it. read returns
 * the cached tree unless the file's device, inode, size or modification time differ from those
 * recorded, in which case it parses the file again; a missing file reads as an empty registry.
 * modify takes an exclusive lock on a sibling ".lock" file, reloads, and lets the caller change
 * the tree. If the caller reports a change, the whole tree is written to a temporary beside the
 * file and renamed into place. Links, and anything that is not a plain file, are refused both for
 * the registry file and for the lock.
 */
#include "registry/registry_store.h"

#include "registry/regedit_text.h"

#include "kernel/descriptor.h"
#include "kernel/temporaries.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::registry {

namespace {

using files::Descriptor;

// Reads errno, so it must be built right after the call that failed.
std::string reason(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// Why a link is refused: through it, a registry from outside the PC would be read, and the
// PC's registry written elsewhere.
std::string notOwnFile(const std::filesystem::path& path) {
    return path.string() + " is a link or not a plain file; the PC's registry files are its own";
}

// Holds the PC's registry lock for as long as it lives.
class ExclusiveLock {
public:
    // O_NOFOLLOW turns a link into ELOOP, which is reported as not the PC's own file. flock then
    // waits until no other process holds the lock and retries when a signal interrupts it.
    explicit ExclusiveLock(const std::filesystem::path& lockFile)
        : fd_(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644)) {
        if (!fd_ && errno == ELOOP) throw RegistryIoError(notOwnFile(lockFile), true);
        if (!fd_) throw RegistryIoError(reason("cannot open the registry lock", lockFile), true);
        while (::flock(fd_.get(), LOCK_EX) != 0)
            if (errno != EINTR) throw RegistryIoError(reason("cannot lock", lockFile), true);
    }

private:
    Descriptor fd_;  // closing it releases the lock
};

// write may take only part of the data, so the loop resumes where it stopped. A write of zero
// bytes counts as a failure instead of looping forever.
void writeAll(int fd, std::string_view data, const std::filesystem::path& path) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw RegistryIoError(reason("cannot write", path), true);
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

Store::Store(std::filesystem::path file, int codePage) : file_(std::move(file)), codePage_(codePage) {}

const Tree& Store::read() { return load(); }

Tree& Store::load() {
    // Not blocking, so that a pipe in the file's place is refused rather than waited on.
    Descriptor fd(::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    // Stays default while the file is missing, so two loads of a missing file compare equal and
    // the empty tree is kept.
    Version now;
    struct stat st {};
    if (!fd) {
        if (errno == ELOOP) throw RegistryIoError(notOwnFile(file_), false);
        if (errno != ENOENT) throw RegistryIoError(reason("cannot open", file_), false);
    } else {
        if (::fstat(fd.get(), &st) != 0) throw RegistryIoError(reason("cannot read", file_), false);
        if (!S_ISREG(st.st_mode)) throw RegistryIoError(notOwnFile(file_), false);
        now = {true, st.st_dev, st.st_ino, static_cast<unsigned long long>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    }
    // A rename gives the file a new inode, so a rewrite by another process is noticed even if its
    // size and time match.
    if (tree_ && now == version_) return *tree_;

    std::string text;
    if (fd) {
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::read(fd.get(), text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw RegistryIoError(reason("cannot read", file_), false);
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        text.resize(done);
    }
    // Dropped first so that, if parsing throws, no tree of the old version remains to be returned;
    // the next call parses again.
    tree_.reset();
    tree_.emplace(parseRegistry(text, codePage_, file_));
    version_ = now;
    return *tree_;
}

void Store::modify(const std::function<bool(Tree&)>& change) {
    std::filesystem::path lockFile = file_;
    lockFile += ".lock";
    // Held across load, change and write, so changes from several processes are applied one after
    // another, each to the latest file.
    ExclusiveLock lock(lockFile);
    Tree& tree = load();
    bool changed = change(tree);
    if (!changed) return;
    try {
        write(tree);
    } catch (...) {
        tree_.reset();  // the copy in memory no longer matches the file
        throw;
    }
}

// The fsync before the rename and the folder sync after it keep a crash from leaving a partly
// written registry under the real name. On any failure before the rename, the temporary is
// removed.
void Store::write(const Tree& tree) {
    std::string text = formatRegistry(tree);
    files::removeLeftoverTemporaries(file_);
    const std::filesystem::path temporary = files::temporaryBeside(file_);
    try {
        {
            Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
            if (!fd) throw RegistryIoError(reason("cannot create", temporary), true);
            writeAll(fd.get(), text, temporary);
            if (::fsync(fd.get()) != 0) throw RegistryIoError(reason("cannot write", temporary), true);
        }
        if (::rename(temporary.c_str(), file_.c_str()) != 0)
            throw RegistryIoError(reason("cannot replace", file_), true);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    files::syncFolder(file_.parent_path());
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0) throw RegistryIoError(reason("cannot read", file_), false);
    // Recording the version of this write keeps the next read from parsing the file again.
    version_ = {true, st.st_dev, st.st_ino, static_cast<unsigned long long>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

}  // namespace platform::registry
