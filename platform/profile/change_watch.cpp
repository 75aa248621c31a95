#include "profile/change_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace platform::profile {

namespace {

// A file's content, and its own removal or renaming (also when it has names in other folders).
constexpr std::uint32_t kFileChanges = IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// The names a folder holds, and its own removal or renaming.
constexpr std::uint32_t kFolderChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

ChangeWatch::~ChangeWatch() {
    close();
}

bool ChangeWatch::open() {
    if (fd_ >= 0) {
        return true;
    }
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    watches_ = 0;
    ++generation_;
    return fd_ >= 0;
}

void ChangeWatch::close() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = -1;
    ++generation_;
}

void ChangeWatch::leaveParent() {
    close();
}

bool ChangeWatch::add(const std::filesystem::path& path, std::uint32_t changes) {
    const int watch = ::inotify_add_watch(fd_, path.c_str(), changes | IN_DONT_FOLLOW);
    // Watch numbers count up from 1 as new files and folders are watched; watching one again
    // gives its number again.
    if (watch > 0 && static_cast<std::size_t>(watch) > watches_) {
        watches_ = static_cast<std::size_t>(watch);
    }
    return watch > 0;
}

bool ChangeWatch::watch(const std::filesystem::path& file, const std::filesystem::path& top) {
    if (watches_ >= kMaxWatches) {
        close();
    }
    if (!open() || !add(file, kFileChanges)) {
        return false;
    }
    for (std::filesystem::path folder = file.parent_path();; folder = folder.parent_path()) {
        if (!add(folder, kFolderChanges)) {
            return false;
        }
        if (folder == top || !folder.has_relative_path()) {
            return true;
        }
    }
}

std::uint64_t ChangeWatch::generation() {
    if (fd_ < 0) {
        return generation_;
    }
    alignas(inotify_event) char reports[4096];
    for (;;) {
        const ssize_t got = ::read(fd_, reports, sizeof reports);
        if (got > 0) {
            ++generation_;
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && errno == EAGAIN) {
            return generation_;
        }
        // The queue cannot be read: nothing it watched can be trusted any more.
        close();
        return generation_;
    }
}

}  // namespace platform::profile
