/*
 * Names temporaries as a file's name plus ".~", the writer's process id, "-" and a counter, and
 * cleans up those left by dead processes. Cleanup lists the folder, reads the writer's id back out
 * of each matching name, probes whether that process still exists, and deletes files and whole
 * folders without following links. replaceRecord writes a temporary and renames it without any
 * flush.
 */
#include "kernel/temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform::files {
namespace {

// The process id of a temporary's NAME when it is PREFIX + id (+ "-" + counter); 0 otherwise.
pid_t writerOf(std::string_view name, std::string_view prefix) {
    // A name must be longer than the prefix to carry an id.
    if (name.size() <= prefix.size()) return 0;
    // Names inside the PC match whatever their case.
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return 0;
    }
    std::string_view rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    std::string_view id = rest.substr(0, dash);
    std::string_view counter = dash == std::string_view::npos ? std::string_view() : rest.substr(dash + 1);
    // Digits after the prefix are capped at 9, so the value fits a pid_t, and a trailing "-"
    // without a counter is rejected. With prefix "pc.ini.~", "pc.ini.~1234-7" and "pc.ini.~1234"
    // give 1234 and "pc.ini.~12a" gives 0.
    if (id.empty() || id.size() > 9 || (dash != std::string_view::npos && counter.empty())) return 0;
    long value = 0;
    for (char c : id) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    for (char c : counter) {
        if (c < '0' || c > '9') return 0;
    }
    return static_cast<pid_t>(value);
}

// This process is never gone. Signal 0 only probes; EPERM means the process exists under another
// user, so only ESRCH counts.
bool processGone(pid_t pid) { return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string temporaryName(const std::string& name) {
    // The atomic counter keeps names distinct across threads, and the process id keeps them
    // distinct across processes.
    static std::atomic<unsigned> counter{0};
    return name + ".~" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

std::filesystem::path temporaryBeside(const std::filesystem::path& host) {
    return host.parent_path() / temporaryName(host.filename().native());
}

namespace {

// Empties and removes the folder NAME of FOLDER, never leaving it through a link.
void removeTreeAt(int folder, const char* name) {
    // O_NOFOLLOW on the folder itself: a link in its place is left untouched.
    Descriptor tree(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!tree) return;
    // A duplicate is given to the listing because closedir closes its descriptor while tree is
    // still needed for fstatat and unlinkat.
    DIR* listing = ::fdopendir(::dup(tree.get()));
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view inner = entry->d_name;
        if (inner == "." || inner == "..") continue;
        struct stat st {};
        // Not following links means a link inside the tree is unlinked itself, never descended
        // into.
        if (::fstatat(tree.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) removeTreeAt(tree.get(), entry->d_name);
        else ::unlinkat(tree.get(), entry->d_name, 0);
    }
    ::closedir(listing);
    ::unlinkat(folder, name, AT_REMOVEDIR);
}

}  // namespace

void removeLeftoverTemporaries(const Place& place) {
    const std::string prefix = place.name + ".~";
    DIR* listing = ::fdopendir(::dup(place.folder.get()));
    if (!listing) return;
    std::vector<std::string> leftovers;
    // Names are collected first and deleted after the listing closes, so the folder is not changed
    // while it is being read.
    while (const dirent* entry = ::readdir(listing)) {
        const pid_t writer = writerOf(entry->d_name, prefix);
        // writer > 0 drops names that are not temporaries, including an id of 0.
        if (writer > 0 && processGone(writer)) leftovers.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    for (const std::string& name : leftovers) {
        // A folder is the drive that a killed `tvpc disk` was filling; links are never ours.
        struct stat st {};
        if (::fstatat(place.folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Only plain files and folders are removed; links and other entries stay.
        if (S_ISREG(st.st_mode)) ::unlinkat(place.folder.get(), name.c_str(), 0);
        else if (S_ISDIR(st.st_mode)) removeTreeAt(place.folder.get(), name.c_str());
    }
}

void removeLeftoverTemporaries(const std::filesystem::path& host) {
    const std::filesystem::path folder = host.parent_path();
    // A bare file name has an empty parent, which means the working directory.
    Place place{Descriptor(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
                host.filename().native()};
    if (place) removeLeftoverTemporaries(place);
}

bool syncFolder(const std::filesystem::path& folder) {
    // Opens, flushes and closes the folder; false when the open or the flush fails.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void replaceRecord(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    // Errors are ignored; an existing folder is not an error.
    std::filesystem::create_directories(file.parent_path(), error);
    const std::filesystem::path temporary = temporaryBeside(file);
    // The temporary stream is closed at the end of this statement, so its text is in the file
    // before the rename.
    std::ofstream(temporary, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::rename(temporary, file, error);
    // On a failed rename the temporary is removed so it does not linger beside the record.
    if (error) std::filesystem::remove(temporary, error);
}

}  // namespace platform::files
