#include "host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kit {
namespace {

namespace fs = std::filesystem;

std::runtime_error fileError(const char* what, const fs::path& file, int error) {
    return std::runtime_error(std::string(what) + " '" + file.string() + "': " + std::strerror(error));
}

// A temporary file beside the target, removed again unless committed.
class TemporaryFile {
public:
    explicit TemporaryFile(const fs::path& target) : target_(target) {
        fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
        fd_ = mkstemp(pattern.data());
        if (fd_ < 0) throw fileError("cannot write", target_, errno);
        path_ = pattern;
    }
    ~TemporaryFile() {
        if (fd_ >= 0) close(fd_);
        if (!committed_) unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write(std::span<const std::uint8_t> data) {
        while (!data.empty()) {
            ssize_t n = ::write(fd_, data.data(), data.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw fileError("cannot write", target_, errno);
            data = data.subspan(static_cast<std::size_t>(n));
        }
    }

    // Gives the file the usual permissions, and its content the target's name.
    void commit() {
        mode_t mask = umask(0);
        umask(mask);
        if (fchmod(fd_, 0666 & ~mask) != 0 || fsync(fd_) != 0) throw fileError("cannot write", target_, errno);
        int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) throw fileError("cannot write", target_, errno);
        if (rename(path_.c_str(), target_.c_str()) != 0) throw fileError("cannot write", target_, errno);
        committed_ = true;
    }

private:
    fs::path target_;
    fs::path path_;
    int fd_ = -1;
    bool committed_ = false;
};

std::vector<std::uint8_t> readStream(std::FILE* in, const char* name) {
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[64 * 1024];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, in)) data.insert(data.end(), buffer, buffer + n);
    if (std::ferror(in)) throw std::runtime_error(std::string("cannot read ") + name + ": " + std::strerror(errno));
    return data;
}

void writeStream(std::FILE* out, const char* name, std::span<const std::uint8_t> data) {
    if (std::fwrite(data.data(), 1, data.size(), out) != data.size() || std::fflush(out) != 0)
        throw std::runtime_error(std::string("cannot write ") + name + ": " + std::strerror(errno));
}

}  // namespace

std::vector<std::uint8_t> readInput(const std::string& name) {
    return name == "-" ? readStream(stdin, "standard input") : readHostFile(name);
}

void writeOutput(const std::string& name, std::span<const std::uint8_t> data) {
    if (name == "-") writeStream(stdout, "standard output", data);
    else writeHostFileAtomically(name, data);
}

void refuseSameFile(const std::string& in, const std::string& out) {
    struct stat a {}, b {};
    bool inIsFile = in == "-" ? fstat(0, &a) == 0 : stat(in.c_str(), &a) == 0;
    bool outIsFile = out == "-" ? fstat(1, &b) == 0 : stat(out.c_str(), &b) == 0;
    // Terminals and pipes may be one device on both sides without being a file.
    if (!inIsFile || !outIsFile || !S_ISREG(a.st_mode)) return;
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        throw std::runtime_error("'" + in + "' and '" + out + "' are the same file; the output would replace the input");
}

std::vector<std::uint8_t> readHostFile(const fs::path& file) {
    std::error_code error;
    if (fs::is_directory(file, error)) throw std::runtime_error("cannot read '" + file.string() + "': it is a folder");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw fileError("cannot read", file, errno);
    std::vector<std::uint8_t> data;
    char buffer[64 * 1024];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        data.insert(data.end(), buffer, buffer + in.gcount());
    if (in.bad()) throw fileError("cannot read", file, errno);
    return data;
}

void writeHostFileAtomically(const fs::path& file, std::span<const std::uint8_t> data) {
    TemporaryFile temporary(file);
    temporary.write(data);
    temporary.commit();
}

}  // namespace kit
