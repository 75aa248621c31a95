// Follows a log file that other processes append to: the lines added since the last look.
// A file that shrank was begun anew, and is read from its start again. A link or a pipe in the
// file's place is not followed: one line says so.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace console {

class FileFollower {
public:
    explicit FileFollower(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& file() const { return file_; }
    // The whole lines added since the last call (all of them on the first); a last line without
    // its line break waits for it.
    std::vector<std::string> newLines();

private:
    std::filesystem::path file_;
    std::uintmax_t offset_ = 0;
    std::string partial_;
    bool refused_ = false;  // the refusal has been said
};

// Readable when a file in one of the folders watched changes (inotify).
class FolderWatch {
public:
    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    void add(const std::filesystem::path& folder);
    int fd() const { return fd_; }
    // Clears the readiness.
    void drain();

private:
    int fd_;
};

}  // namespace console
