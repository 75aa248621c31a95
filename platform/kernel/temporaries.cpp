#include "kernel/temporaries.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::files {
namespace {

// The process id of a temporary's NAME when it is PREFIX + id (+ "-" + counter); 0 otherwise.
pid_t writerOf(std::string_view name, std::string_view prefix) {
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

bool processGone(pid_t pid) { return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::filesystem::path temporaryBeside(const std::filesystem::path& host) {
    static std::atomic<unsigned> counter{0};
    return host.parent_path() /
           (host.filename().native() + ".~" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

void removeLeftoverTemporaries(const std::filesystem::path& host) {
    const std::string prefix = host.filename().native() + ".~";
    std::error_code error;
    for (std::filesystem::directory_iterator it(host.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().native();
        const pid_t writer = writerOf(name, prefix);
        if (writer <= 0 || !processGone(writer)) continue;
        // A folder is the drive that a killed `tvpc disk` was filling; links are never ours.
        const std::filesystem::file_type type = it->symlink_status(error).type();
        if (type == std::filesystem::file_type::regular) ::unlink(it->path().c_str());
        else if (type == std::filesystem::file_type::directory) std::filesystem::remove_all(it->path(), error);
    }
}

bool syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void replaceRecord(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const std::filesystem::path temporary = temporaryBeside(file);
    std::ofstream(temporary, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::rename(temporary, file, error);
    if (error) std::filesystem::remove(temporary, error);
}

}  // namespace platform::files
