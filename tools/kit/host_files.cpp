/*
 * Reads and writes host files for the kit's commands so that a failed write leaves the target as
 * it was. ReplacementFile writes a temporary beside the target and renames it over the target on
 * commit, unlinking it otherwise. Output feeds either such a file, or an existing device or
 * standard output, through WriteBehind, whose thread writes one block while the caller fills the
 * next. Input and readFileBelow read whole files; readFileBelow opens each level below a folder
 * without following links.
 */
#include "host_files.h"

#include "interruption.h"

#include "kernel/temporaries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kit {
namespace {

namespace fs = std::filesystem;

std::runtime_error fileError(const char* what, const fs::path& file, int error) {
    return std::runtime_error(std::string(what) + " '" + file.string() + "': " + std::strerror(error));
}

}  // namespace

ReplacementFile::ReplacementFile(const fs::path& target) : target_(target) {
    std::error_code error;
    if (!target.has_filename() || fs::is_directory(target, error))
        throw std::runtime_error("cannot write '" + target.string() + "': it is a folder");
    // A link to a file is kept: the file it points to is replaced.
    if (fs::is_symlink(target, error) && fs::is_regular_file(target, error)) target_ = fs::canonical(target);
    const fs::path whole = fs::absolute(target_);
    platform::files::removeLeftoverTemporaries(whole);
    // The guard is held from choosing the temporary's name until the name is registered with
    // removeOnInterruption.
    auto held = holdInterruptions();
    path_ = platform::files::temporaryBeside(whole);
    // O_EXCL makes open fail rather than reuse an existing file of that name; mode 0600 lasts
    // until commit widens it.
    fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0) throw fileError("cannot write", target_, errno);
    removeOnInterruption(path_);
}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0) close(fd_);
    auto held = holdInterruptions();
    // An uncommitted temporary is unlinked; after a commit, path_ no longer names a file because
    // rename moved it.
    if (!committed_) unlink(path_.c_str());
    keepOnInterruption(path_);
}

void ReplacementFile::write(std::span<const std::uint8_t> data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw fileError("cannot write", target_, errno);
        data = data.subspan(static_cast<std::size_t>(n));
    }
}

void ReplacementFile::commit() {
    // umask can only be read by setting it, so it is set to 0 and restored at once. 0666 & ~mask
    // gives what a newly created file would get, for example 0644 under mask 022.
    mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd_, 0666 & ~mask) != 0) throw fileError("cannot write", target_, errno);
    int fd = fd_;
    // fd_ is cleared before close so the destructor never closes it again, even when close fails.
    fd_ = -1;
    if (close(fd) != 0) throw fileError("cannot write", target_, errno);
    auto held = holdInterruptions();
    // committed_ is set only after the rename, so a failed rename still leaves the destructor to
    // remove the temporary.
    if (rename(path_.c_str(), target_.c_str()) != 0) throw fileError("cannot write", target_, errno);
    committed_ = true;
    keepOnInterruption(path_);
}

Input::Input(const std::string& name) : name_(name) {
    if (name == "-") {
        fd_ = 0;
        name_ = "standard input";
    } else {
        std::error_code error;
        if (fs::is_directory(name, error)) throw std::runtime_error("cannot read '" + name + "': it is a folder");
        fd_ = open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) throw fileError("cannot read", name, errno);
        name_ = "'" + name + "'";
    }
    struct stat status {};
    // length_ is set only for regular files.
    if (fstat(fd_, &status) == 0 && S_ISREG(status.st_mode)) length_ = static_cast<std::uint64_t>(status.st_size);
}

Input::~Input() {
    // Descriptor 0, standard input, is left open.
    if (fd_ > 0) close(fd_);
}

std::size_t Input::read(std::span<std::uint8_t> buffer) {
    for (;;) {
        ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) throw std::runtime_error("cannot read " + name_ + ": " + std::strerror(errno));
    }
}

std::vector<std::uint8_t> Input::readAll() {
    std::vector<std::uint8_t> data;
    // A known length reads the file in one call: a 10-byte file gives an 11-byte chunk and read
    // returns 10, then a 64 KiB chunk gets 0 and the loop ends. An empty file gives a chunk of 1,
    // and an unknown length reads 64 KiB at a time.
    std::size_t chunk = length_ ? static_cast<std::size_t>(*length_) + 1 : std::size_t{1} << 16;
    for (;;) {
        std::size_t have = data.size();
        data.resize(have + chunk);
        std::size_t n = read(std::span(data).subspan(have));
        data.resize(have + n);
        if (n == 0) return data;
        chunk = std::max<std::size_t>(chunk, std::size_t{1} << 16);
    }
}

// thread_ is the last member, so put_, the buffers, the lock and the condition variable exist
// before run starts.
WriteBehind::WriteBehind(Put put) : put_(std::move(put)), thread_([this] { run(); }) {}

WriteBehind::~WriteBehind() {
    {
        std::lock_guard guard(lock_);
        // stopping_ is set under the lock so that run cannot miss it between testing its condition
        // and waiting.
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void WriteBehind::write(std::span<const std::uint8_t> data) {
    while (!data.empty()) {
        if (filling_.capacity() < kBlockSize) filling_.reserve(kBlockSize);
        // Example: 300000 bytes written into an empty block hand off 131072, then another 131072
        // once the first is written, leaving 37856 in filling_.
        const std::size_t n = std::min(data.size(), kBlockSize - filling_.size());
        filling_.insert(filling_.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
        data = data.subspan(n);
        if (filling_.size() == kBlockSize) handOff();
    }
}

void WriteBehind::flush() {
    if (!filling_.empty()) handOff();
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return !busy_; });
    // failure_ is never cleared, so every later flush or handOff throws it again.
    if (failure_) std::rethrow_exception(failure_);
}

// Gives the filled block to the thread once it has written the one before.
void WriteBehind::handOff() {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return !busy_; });
    if (failure_) std::rethrow_exception(failure_);
    // Swapping lets the next block reuse the written block's capacity instead of allocating.
    std::swap(filling_, writing_);
    filling_.clear();
    busy_ = true;
    guard.unlock();
    changed_.notify_all();
}

void WriteBehind::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return busy_ || stopping_; });
        // A block handed off before stopping is still written; only the bytes left in filling_ are
        // dropped.
        if (!busy_) return;
        guard.unlock();
        std::exception_ptr failure;
        try {
            // put_ runs without the lock so the caller can fill the other block meanwhile;
            // writing_ is touched only by this thread while busy_ is set.
            put_(writing_);
        } catch (...) {
            failure = std::current_exception();
        }
        guard.lock();
        // A block that succeeds leaves an earlier failure in place, so flush still reports it.
        failure_ = failure ? failure : failure_;
        busy_ = false;
        changed_.notify_all();
    }
}

namespace {

void writeAll(int fd, const std::string& name, std::span<const std::uint8_t> data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error("cannot write " + name + ": " + std::strerror(errno));
        data = data.subspan(static_cast<std::size_t>(n));
    }
}

// A file that is there and is no regular file or folder (a device, a pipe, a terminal, also by a
// link) is written into: replacing it would put a plain file where the device or pipe was.
bool writtenInto(const std::string& name) {
    struct stat status {};
    // stat follows links, so a link to a device counts too.
    return name != "-" && stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

std::unique_ptr<ReplacementFile> replacementFor(const std::string& name) {
    return name == "-" || writtenInto(name) ? nullptr : std::make_unique<ReplacementFile>(name);
}

int descriptorFor(const std::string& name, const std::unique_ptr<ReplacementFile>& file) {
    if (file) return -1;
    if (name == "-") return 1;
    // There is no O_CREAT because the device or pipe already exists; O_NOCTTY keeps a terminal
    // from becoming the controlling terminal.
    int fd = open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw fileError("cannot write", name, errno);
    return fd;
}

}  // namespace

// Members are built in declaration order: file_ first so descriptorFor can test it, and writer_
// last. They are destroyed in reverse, so the writer's thread ends before name_ and fd_, which its
// lambda uses, are gone.
Output::Output(const std::string& name)
    : file_(replacementFor(name)),
      fd_{descriptorFor(name, file_)},
      name_(name == "-" ? "standard output" : "'" + name + "'"),
      writer_(file_ ? WriteBehind::Put([file = file_.get()](std::span<const std::uint8_t> data) { file->write(data); })
                    : WriteBehind::Put([this](std::span<const std::uint8_t> data) { writeAll(fd_.fd, name_, data); })) {}

Output::Descriptor::~Descriptor() {
    // Descriptors 0 to 2 and the -1 used with a replacement file are never closed.
    if (fd > 2) close(fd);
}

void Output::write(std::span<const std::uint8_t> data) { writer_.write(data); }

void Output::commit() {
    // flush rethrows any writing failure before the rename, so the target is replaced only once
    // every byte is written.
    writer_.flush();
    if (file_) file_->commit();
}

std::vector<std::uint8_t> readInput(const std::string& name) { return Input(name).readAll(); }

void writeOutput(const std::string& name, std::span<const std::uint8_t> data) {
    Output output(name);
    output.write(data);
    output.commit();
}

void refuseSameFile(const std::string& in, const std::string& out) {
    struct stat a {}, b {};
    bool inIsFile = in == "-" ? fstat(0, &a) == 0 : stat(in.c_str(), &a) == 0;
    bool outIsFile = out == "-" ? fstat(1, &b) == 0 : stat(out.c_str(), &b) == 0;
    // Terminals and pipes may be one device on both sides without being a file.
    if (!inIsFile || !outIsFile || !S_ISREG(a.st_mode)) return;
    // Device and inode identify the file whatever path or link reached it; an output that does not
    // exist fails stat and passes.
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        throw std::runtime_error("'" + in + "' and '" + out + "' are the same file; the output would replace the input");
}

std::vector<std::uint8_t> readHostFile(const fs::path& file) { return Input(file.string()).readAll(); }

std::vector<std::uint8_t> readFileBelow(const fs::path& folder, const fs::path& file) {
    const fs::path relative = file.lexically_relative(folder);
    int at = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) throw fileError("cannot read", folder, errno);
    std::vector<fs::path> levels(relative.begin(), relative.end());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        bool last = i + 1 == levels.size();
        // Folder levels are opened with O_DIRECTORY, and the last level with O_NONBLOCK so that a
        // pipe there does not block the open; the fstat below then refuses it. O_NOFOLLOW makes a
        // link at any level fail.
        int next = openat(at, levels[i].c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY));
        // errno is saved before close can change it.
        int error = errno;
        close(at);
        if (next < 0 && (error == ELOOP || error == ENOTDIR))
            throw std::runtime_error("'" + file.string() + "' is reached through a link: a kit's files are taken only as they are in its folder");
        if (next < 0) throw fileError("cannot read", file, error);
        at = next;
    }
    struct stat status {};
    if (fstat(at, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(at);
        throw std::runtime_error("cannot read '" + file.string() + "': it is not a plain file");
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(status.st_size));
    std::size_t got = 0;
    while (got < data.size()) {
        ssize_t n = read(at, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // Only the size reported by fstat is read; a read that returns 0 before that size is
        // reported as EIO.
        if (n <= 0) {
            int error = n < 0 ? errno : EIO;
            close(at);
            throw fileError("cannot read", file, error);
        }
        got += static_cast<std::size_t>(n);
    }
    close(at);
    return data;
}

void writeHostFileAtomically(const fs::path& file, std::span<const std::uint8_t> data) {
    // If write throws, the destructor unlinks the temporary and FILE is left as it was.
    ReplacementFile temporary(file);
    temporary.write(data);
    temporary.commit();
}

}  // namespace kit
