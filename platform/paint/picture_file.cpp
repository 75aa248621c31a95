/*
 * Stores window pictures as files, one per window number, in the run folder's pictures folder, and
 * reads them back. The format is eight magic bytes, then width and height as little-endian 32-bit
 * values, then each pixel's COLORREF as four little-endian bytes, row by row from the top.
 * PictureFile writes a complete new file beside the old one and renames it into place, so a reader
 * gets either the old or the new picture; it removes the file when destroyed. Every open goes
 * through a descriptor on the folder, itself opened with O_NOFOLLOW.
 */
#include "paint/picture_file.h"

#include "kernel/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace platform::paint {
namespace {

constexpr std::array<char, 8> kMagic{'K', 'I', 'T', 'P', 'I', 'C', '0', '1'};
constexpr std::size_t kHeader = 16;
// Larger than any screen the PC offers, so a broken header cannot ask for gigabytes.
constexpr std::uint32_t kMaxSide = 8192;

// Least significant byte first: 0x11223344 is stored as 44 33 22 11.
void putU32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t getU32(const unsigned char* at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(at[i]) << (8 * i);
    return v;
}

// Writes at an explicit offset with pwrite; a zero or failed write returns false, with no retry.
bool writeAll(int fd, const unsigned char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd, data, size, offset);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// The folder of FILE, opened without following a link in its place: pictures are written and
// removed only in the PC's own run folder.
files::Descriptor openFolderOf(const std::filesystem::path& file, bool make) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    // mkdir's result is not checked: an existing folder is fine, and any real failure shows when
    // the open fails.
    if (make) ::mkdir(folder.c_str(), 0700);
    return files::Descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Reads up to SIZE bytes at AT; false when the file ends first.
bool readAll(int fd, unsigned char* at, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, at, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

std::filesystem::path pictureFolder(const std::filesystem::path& runFolder) { return runFolder / "pictures"; }

std::filesystem::path pictureFile(const std::filesystem::path& runFolder, std::uint64_t window) {
    return pictureFolder(runFolder) / std::to_string(window);
}

PictureFile::PictureFile(std::filesystem::path file) : file_(std::move(file)) {}

PictureFile::~PictureFile() {
    // Removal is by name inside the folder descriptor; if the folder cannot be opened, nothing is
    // removed.
    if (files::Descriptor folder = openFolderOf(file_, false)) ::unlinkat(folder.get(), file_.filename().c_str(), 0);
}

bool PictureFile::write(const gdi::Framebuffer& frame) {
    auto width = static_cast<std::size_t>(frame.width());
    // A 2 by 1 frame needs 16 header bytes plus 8 pixel bytes, 24 in all.
    std::vector<unsigned char> bytes(kHeader + width * static_cast<std::size_t>(frame.height()) * 4);
    std::memcpy(bytes.data(), kMagic.data(), kMagic.size());
    putU32(bytes.data() + 8, static_cast<std::uint32_t>(frame.width()));
    putU32(bytes.data() + 12, static_cast<std::uint32_t>(frame.height()));
    unsigned char* out = bytes.data() + kHeader;
    for (int y = 0; y < frame.height(); ++y) {
        const COLORREF* row = frame.row(y);
        for (std::size_t x = 0; x < width; ++x, out += 4) putU32(out, row[x]);
    }
    files::Descriptor folder = openFolderOf(file_, true);
    if (!folder) return false;
    const std::string name = file_.filename().string(), temporary = name + ".new";
    files::Descriptor fd(::openat(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) return false;
    bool written = writeAll(fd.get(), bytes.data(), bytes.size(), 0);
    // The temporary file is closed before the rename, and it is unlinked on any failure.
    fd.reset();
    if (!written || ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return false;
    }
    return true;
}

std::optional<gdi::Framebuffer> readPicture(const std::filesystem::path& file, std::string& error) {
    files::Descriptor folder = openFolderOf(file, false);
    // O_NONBLOCK keeps the open from waiting on a FIFO; the fstat check below then rejects
    // anything that is not a regular file.
    files::Descriptor in(folder ? ::openat(folder.get(), file.filename().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1);
    struct stat st {};
    // ELOOP is what O_NOFOLLOW reports when the final path component is a symbolic link.
    if (!in && (errno == ELOOP || errno == ENOTDIR)) {
        error = file.string() + ": a link, not a window picture";
        return std::nullopt;
    }
    if (!in) {
        error = file.string() + ": no such picture";
        return std::nullopt;
    }
    if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = file.string() + ": not a window picture";
        return std::nullopt;
    }
    std::array<unsigned char, kHeader> head{};
    if (!readAll(in.get(), head.data(), head.size()) || std::memcmp(head.data(), kMagic.data(), kMagic.size()) != 0) {
        error = file.string() + ": not a window picture";
        return std::nullopt;
    }
    std::uint32_t width = getU32(head.data() + 8), height = getU32(head.data() + 12);
    // With both sides at most 8192, the pixel buffer is at most 256 MiB; zero sides give an empty
    // frame. Bytes past the last pixel are never read.
    if (width > kMaxSide || height > kMaxSide) {
        error = file.string() + ": picture size " + std::to_string(width) + "x" + std::to_string(height) +
                " is beyond any screen";
        return std::nullopt;
    }
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    if (!readAll(in.get(), pixels.data(), pixels.size())) {
        error = file.string() + ": picture ends early";
        return std::nullopt;
    }
    gdi::Framebuffer frame(static_cast<int>(width), static_cast<int>(height));
    const unsigned char* at = pixels.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        COLORREF* row = frame.row(static_cast<int>(y));
        for (std::uint32_t x = 0; x < width; ++x, at += 4) row[x] = getU32(at);
    }
    return frame;
}

}  // namespace platform::paint
