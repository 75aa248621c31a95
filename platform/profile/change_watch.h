// Changes on the host to the files and folders that this process looks at, as the host's kernel
// reports them (inotify). The kernel puts the report of a change in the queue before the call that
// made it returns, so a change made by any process of the host, ours or not (an editor, a copy,
// a script), is in the queue for the next look at it. Not reported: changes written into a file
// through a memory mapping, and changes made by another machine to a shared network folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace platform::profile {

class ChangeWatch {
public:
    ChangeWatch() = default;
    ~ChangeWatch();
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    // Watches FILE's content and name, and the names in every folder from FILE's up to TOP,
    // which holds FILE. False when the host gives no watch: nothing may then be trusted.
    bool watch(const std::filesystem::path& file, const std::filesystem::path& top);

    // A number that moves on whenever something watched changed since the last look, or the
    // watch started over; reading the reports never waits.
    std::uint64_t generation();

    // Drops the descriptor that a forked process shares with its parent: the reports read in one
    // would be lost to the other. The watch starts over at its next use.
    void leaveParent();

private:
    bool open();
    void close();
    bool add(const std::filesystem::path& path, std::uint32_t changes);

    // Watches kept at once: more start the watch over, so that it never grows without bound.
    static constexpr std::size_t kMaxWatches = 256;
    int fd_ = -1;
    std::size_t watches_ = 0;  // the highest watch number given out
    std::uint64_t generation_ = 0;
};

}  // namespace platform::profile
