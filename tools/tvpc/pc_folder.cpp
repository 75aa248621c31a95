#include "pc_folder.h"

#include "kernel/descriptor.h"
#include "kernel/pc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

void requirePcFolder(const std::string& dir) {
    if (!platform::Pc::isPcFolder(dir)) throw std::runtime_error(dir + " is not a PC folder (make one with tvpc init)");
}

void attachPc(const std::string& dir) {
    requirePcFolder(dir);
    platform::Pc::attach(dir);
}

void printPcLog(const std::filesystem::path& file) {
    const std::string name = file.string();
    platform::files::Descriptor log(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (!log && errno == ENOENT) return;
    if ((!log && errno == ELOOP) || (log && ::fstat(log.get(), &st) == 0 && !S_ISREG(st.st_mode)))
        throw std::runtime_error(name + " is a link or not a plain file; the PC's logs are files of its own");
    if (!log) throw std::runtime_error(name + ": " + std::strerror(errno));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(log.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error(name + ": " + std::strerror(errno));
        if (got == 0) break;
        std::fwrite(buffer, 1, static_cast<std::size_t>(got), stdout);
    }
}
