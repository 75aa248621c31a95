// The desktop service's start-up and end: its run folder, its socket made private before anyone
// connects, the start lock that tells it whether a program is starting, and what it made there,
// removed at the end.
#include "desktop/service_state.h"

#include "desktop/log_file.h"
#include "desktop/places.h"
#include "desktop/run_folder.h"
#include "kernel/pc.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::desktop::serving {
namespace {

MadeFile identify(int folder, const char* name) {
    struct stat st {};
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return {st.st_dev, st.st_ino, true};
}

bool isStill(int folder, const char* name, const MadeFile& made) {
    MadeFile now = identify(folder, name);
    return made.known && now.known && now.device == made.device && now.inode == made.inode;
}

// Empties and removes the folder NAME inside FOLDER, all by descriptor: a link in its place or
// within it is removed itself, never followed.
void removeFolderIn(int folder, const char* name) {
    files::Descriptor inner(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!inner) {
        if (errno == ELOOP || errno == ENOTDIR) ::unlinkat(folder, name, 0);
        return;
    }
    if (DIR* listing = ::fdopendir(::dup(inner.get()))) {
        while (dirent* entry = ::readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            if (::unlinkat(inner.get(), entry->d_name, 0) != 0 && errno == EISDIR) removeFolderIn(inner.get(), entry->d_name);
        }
        ::closedir(listing);
    }
    ::unlinkat(folder, name, AT_REMOVEDIR);
}


}  // namespace

InputState Service::screenOf(const fs::path& runFolder) {
    PcSettings settings;
    try {
        settings = readPcSettings(runFolder.parent_path() / Pc::kSettingsFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "desktop: %s; the screen is %dx%d\n", e.what(), settings.screenWidth, settings.screenHeight);
    }
    return InputState(settings.screenWidth, settings.screenHeight);
}

std::chrono::milliseconds Service::linger() const {
    // While another program is starting, it holds the start lock: the service stays and
    // tries again a little later.
    return std::chrono::milliseconds(lockBusy_ ? std::max(options_.lingerMilliseconds, 20) : options_.lingerMilliseconds);
}

bool Service::listen() {
    try {
        runFolder_ = openRunFolder(options_.runFolder.parent_path(), true);
        if (!options_.eventLog.empty()) eventLog_ = openLogFile(options_.eventLog);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "desktop: %s\n", e.what());
        return false;
    }
    const int run = runFolder_.get();
    // A socket that a killed service left is taken away; anything else by that name is not
    // the service's to remove, and binding to it fails.
    struct stat left {};
    if (::fstatat(run, kSocketName, &left, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(left.st_mode))
        ::unlinkat(run, kSocketName, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, pathInFolder(run, kSocketName).c_str());  // short: named by the descriptor
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The socket is made with the umask's mode and made private before anyone may connect.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::fchmodat(run, kSocketName, 0600, 0) != 0 || !(socket_ = identify(run, kSocketName)).known ||
        ::listen(listener_, 64) != 0) {
        std::fprintf(stderr, "desktop: cannot listen on %s: %s\n", socketPath(options_.runFolder).c_str(), std::strerror(errno));
        return false;
    }
    lockFd_ = ::openat(run, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    try {
        windowTable_ = WindowTable::create(folderPath(run));
        windowTableMade_ = identify(run, kWindowTableName);
    } catch (const std::exception& e) {
        // Programs then ask the service for every window they look for.
        std::fprintf(stderr, "desktop: %s\n", e.what());
    }
    // The shared memory blocks of programs of an earlier desktop that was killed go with it.
    removeFolderIn(run, kSharedMemoryName);
    if (::mkdirat(run, kSharedMemoryName, 0700) == 0) sharedMemoryMade_ = identify(run, kSharedMemoryName);
    emptySince_ = Clock::now();
    return lockFd_ >= 0;
}

// The service may end when nobody is starting a program and nobody waits to be accepted.
bool Service::mayEnd() {
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        lockBusy_ = true;
        return false;
    }
    lockBusy_ = false;
    pollfd pending{listener_, POLLIN, 0};
    if (::poll(&pending, 1, 0) > 0) {
        ::flock(lockFd_, LOCK_UN);
        return false;
    }
    const int run = runFolder_.get();
    if (isStill(run, kSocketName, socket_)) ::unlinkat(run, kSocketName, 0);
    if (windowTable_) {
        windowTable_->close();
        if (isStill(run, kWindowTableName, windowTableMade_)) ::unlinkat(run, kWindowTableName, 0);
    }
    if (isStill(run, kSharedMemoryName, sharedMemoryMade_)) removeFolderIn(run, kSharedMemoryName);
    return true;  // the lock goes with the process
}

}  // namespace platform::desktop::serving
