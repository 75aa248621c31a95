/*
 * Keeps the platform's attributes on a host file: read-only as the owner's write bit; hidden,
 * system and archive as one byte in an extended attribute. The path calls open the file through
 * the link-refusing walk and pass its descriptor on, so the stat and the xattr read or write act
 * on one open file.
 */
#include "kernel/attributes.h"

#include "kernel/host_walk.h"
#include "win/kernel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace platform::files {
namespace {

constexpr const char* kXattr = "user.dos.attributes";
constexpr DWORD kKeptInXattr = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
// Any bit besides these and the directory bit makes setAttributesOfOpen refuse the whole call.
constexpr DWORD kSettable = kKeptInXattr | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL;

// HOST opened for its attributes: not blocking, so that a pipe in a file's place holds nobody up.
Descriptor openForAttributes(const std::filesystem::path& host) { return openBeneath(host, O_RDONLY | O_NONBLOCK); }

}  // namespace

bool isReadOnly(const std::filesystem::path& host) {
    struct stat st {};
    return statBeneath(host, st) && !(st.st_mode & S_IWUSR);
}

DWORD attributesOf(const std::filesystem::path& host) {
    const Descriptor file = openForAttributes(host);
    return file ? attributesOfOpen(file.get()) : INVALID_FILE_ATTRIBUTES;
}

DWORD attributesOfOpen(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return INVALID_FILE_ATTRIBUTES;
    const bool dir = S_ISDIR(st.st_mode);
    DWORD a = dir ? FILE_ATTRIBUTE_DIRECTORY : 0;
    if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
    unsigned char stored = 0;
    // Only a value exactly one byte long counts as stored; any other result leaves a file reported
    // as archive.
    if (::fgetxattr(fd, kXattr, &stored, 1) == 1)
        a |= stored & kKeptInXattr;
    else if (!dir)
        a |= FILE_ATTRIBUTE_ARCHIVE;  // a file never marked otherwise is new, so not yet backed up
    // A directory already carries its bit, so only a writable file with a stored zero byte reaches
    // 0 here, and it is reported as NORMAL.
    if (a == 0) a = dir ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    return a;
}

bool setAttributesOf(const std::filesystem::path& host, DWORD attributes) {
    const Descriptor file = openForAttributes(host);
    if (!file) {
        // A link met on the walk is reported as access denied.
        SetLastError(errno == ELOOP ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        return false;
    }
    return setAttributesOfOpen(file.get(), attributes);
}

bool setAttributesOfOpen(int fd, DWORD attributes) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    if (attributes & ~(kSettable | FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const unsigned char stored = static_cast<unsigned char>(attributes & kKeptInXattr);
    // A file always gets the byte, even a zero one, so a cleared archive bit outlasts the default
    // applied when reading.
    const bool wantStored = stored != 0 || !S_ISDIR(st.st_mode);
    // A failure to store the byte is tolerated when only archive would be lost.
    if (wantStored && ::fsetxattr(fd, kXattr, &stored, 1, 0) != 0 &&
        (stored & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))) {
        SetLastError(ERROR_ACCESS_DENIED);  // the host folder cannot keep them
        return false;
    }
    mode_t mode = st.st_mode & 07777;
    // Read-only clears all three write bits; clearing read-only restores only the owner's.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
    if (::fchmod(fd, mode) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

}  // namespace platform::files
