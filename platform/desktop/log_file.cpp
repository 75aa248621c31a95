#include "desktop/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform::desktop {

namespace {

files::Descriptor openLog(const std::filesystem::path& file, int flags) {
    // Not blocking: a pipe in the log's place must not stop the opener until the other side comes.
    files::Descriptor log(::open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    struct stat st {};
    // A second name (a hard link) may lie anywhere on the host: what is appended would land there.
    if ((!log && errno == ELOOP) || (log && ::fstat(log.get(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_nlink > 1)))
        throw std::runtime_error(file.string() + " is a link or not a plain file; the PC's logs are files of its own");
    if (!log && !(errno == ENOENT && !(flags & O_CREAT))) throw std::runtime_error(file.string() + ": " + std::strerror(errno));
    return log;
}

}  // namespace

files::Descriptor openLogFile(const std::filesystem::path& file) { return openLog(file, O_WRONLY | O_APPEND | O_CREAT); }

files::Descriptor openLogForReading(const std::filesystem::path& file) { return openLog(file, O_RDONLY); }

void appendToLog(int log, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(log, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;  // a full disk loses the line, never the program
        done += static_cast<std::size_t>(put);
    }
}

}  // namespace platform::desktop
