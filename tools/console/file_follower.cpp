/*
 * Reads the lines a log file gained since the last look, and wraps an inotify descriptor that
 * becomes readable when a file in a watched folder changes. newLines opens the file afresh on
 * every call and keeps only a byte offset and an unfinished last line between calls. A refusal to
 * open is reported once, and then again only after an open has succeeded in between. A
 * FolderWatch's fd can be waited on, and drain empties it before the next wait.
 */
#include "file_follower.h"

#include "desktop/log_file.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace console {

// More than a page ever shows at once: a log that grew by more is read from its last part.
constexpr std::uintmax_t kMaxRead = 1 << 20;

std::vector<std::string> FileFollower::newLines() {
    // The PC's own file only: a link in its place is said once, never followed.
    platform::files::Descriptor log;
    // A refused open comes back as a single line holding the error's text, and only the first time
    // it happens in a row.
    try {
        log = platform::desktop::openLogForReading(file_);
    } catch (const std::runtime_error& refused) {
        if (refused_) return {};
        refused_ = true;
        return {refused.what()};
    }
    refused_ = false;
    struct stat st {};
    if (!log || ::fstat(log.get(), &st) != 0) return {};
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size < offset_) {
        offset_ = 0;
        partial_.clear();
    }
    // Example: with offset 0 and a 3 MiB file, the offset jumps to 2 MiB and only the last 1 MiB
    // is read. The partial line is dropped because the skipped bytes cut it off.
    if (size - offset_ > kMaxRead) {
        offset_ = size - kMaxRead;
        partial_.clear();
    }
    std::string added(static_cast<std::size_t>(size - offset_), '\0');
    const ssize_t got = ::pread(log.get(), added.data(), added.size(), static_cast<off_t>(offset_));
    // A failed pread (-1) counts as nothing read. The offset advances only by the bytes actually
    // got, so anything not read is tried again next call.
    added.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    offset_ += added.size();
    partial_ += added;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t newline; (newline = partial_.find('\n', start)) != std::string::npos; start = newline + 1)
        lines.push_back(partial_.substr(start, newline - start));
    partial_.erase(0, start);
    return lines;
}

FolderWatch::FolderWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error(std::string("inotify: ") + std::strerror(errno));
}

FolderWatch::~FolderWatch() { ::close(fd_); }

void FolderWatch::add(const std::filesystem::path& folder) {
    if (::inotify_add_watch(fd_, folder.c_str(), IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
        throw std::runtime_error("cannot watch " + folder.string() + ": " + std::strerror(errno));
}

void FolderWatch::drain() {
    char buffer[4096];
    // The descriptor is non-blocking, so once it is empty read returns -1 and the loop ends.
    while (::read(fd_, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace console
