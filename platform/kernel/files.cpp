// CreateFileA and the calls on its handles; DeleteFileA.
#include "kernel/attributes.h"
#include "kernel/file_object.h"
#include "kernel/hooks.h"
#include "kernel/host_walk.h"
#include "kernel/paths.h"
#include "kernel/share_locks.h"
#include "kernel/temporaries.h"
#include "win/kernel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace platform::files {
namespace {

// The hook stays empty until the program layer installs it; while it is empty no file counts as a
// running image.
bool runningImage(const std::filesystem::path& host) {
    return hooks::isRunningImage() && hooks::isRunningImage()(host);
}

// Any errno not listed becomes access denied.
DWORD errorFromErrno(int e) {
    switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    default: return ERROR_ACCESS_DENIED;
    }
}

HANDLE fail(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

// The object owns its descriptor and closes it when destroyed.
FileObject::~FileObject() { ::close(fd_); }
bool FileObject::canRead() const { return access_ & GENERIC_READ; }
bool FileObject::canWrite() const { return access_ & GENERIC_WRITE; }

// Whenever the lookup gives null, the last error is set to ERROR_INVALID_HANDLE before returning.
FileObject* find(HANDLE handle) {
    FileObject* f = handles::findAs<FileObject>(handle);
    if (!f) SetLastError(ERROR_INVALID_HANDLE);
    return f;
}

HANDLE open(const char* path, DWORD access, DWORD shareMode, DWORD disposition, DWORD attributes) {
    if (!path) return fail(ERROR_INVALID_PARAMETER);
    // The five dispositions are numbered in sequence from CREATE_NEW to TRUNCATE_EXISTING, so one
    // range check covers them.
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return fail(ERROR_INVALID_PARAMETER);
    const bool writes = access & GENERIC_WRITE;
    if (disposition == TRUNCATE_EXISTING && !writes) return fail(ERROR_INVALID_PARAMETER);
    paths::Mapped m = paths::map(path);
    if (!m) return fail(m.error);
    // Every look and the open itself go through the folder found by a walk that follows no link.
    const Place place = placeOf(m.host);
    if (!place) return fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);

    struct stat st {};
    // Existence is checked again on the walk's folder, because the mapping looked the name up by
    // path before the walk.
    const bool existed = m.exists && ::fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed && S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
    if (existed && disposition == CREATE_NEW) return fail(ERROR_FILE_EXISTS);
    if (!existed && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING))
        return fail(ERROR_FILE_NOT_FOUND);
    // CREATE_ALWAYS and TRUNCATE_EXISTING empty an existing file; OPEN_ALWAYS and OPEN_EXISTING
    // keep its data.
    const bool truncates = existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
    // A write-protected file or a running image refuses writing or truncating, but may still be
    // opened for reading only.
    if (existed && (writes || truncates)) {
        if (!(st.st_mode & S_IWUSR)) return fail(ERROR_ACCESS_DENIED);
        if (runningImage(m.host)) return fail(ERROR_SHARING_VIOLATION);
    }

    // A truncating open needs a writable descriptor for ftruncate even when GENERIC_WRITE was not
    // asked for.
    int flags = (writes || truncates) ? O_RDWR : O_RDONLY;
    // O_EXCL makes a file that appeared after the check fail with EEXIST, which becomes
    // ERROR_FILE_EXISTS, instead of being opened.
    if (!existed) flags |= O_CREAT | O_EXCL;
    Descriptor fd = openAt(place, flags);
    // When the owner's bit allowed writing but the host still refused it, the file is opened for
    // reading; the object keeps the requested access, so a later write reaches the host and is
    // refused there.
    if (!fd && (flags & O_RDWR) && (errno == EACCES)) fd = openAt(place, flags & ~O_RDWR);
    if (!fd) return fail(errorFromErrno(errno));
    // Share locks are taken before any truncation, so a refused share leaves the file's data as it
    // was; the descriptor is closed on return.
    if (!takeShareLocks(fd.get(), access, shareMode)) return fail(ERROR_SHARING_VIOLATION);
    if (truncates && ::ftruncate(fd.get(), 0) != 0) return fail(ERROR_ACCESS_DENIED);
    // Attributes apply only to a file created here; an existing file keeps its own even under
    // CREATE_ALWAYS. The mask drops the flag bits, and a failure to set them does not fail the
    // open.
    if (!existed) setAttributesOfOpen(fd.get(), attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE));
    // release passes the descriptor to the FileObject, which closes it from then on.
    HANDLE h = handles::add(std::make_unique<FileObject>(fd.release(), m.windows, m.host, access));
    // On success ERROR_ALREADY_EXISTS tells the caller that CREATE_ALWAYS or OPEN_ALWAYS found the
    // file already there.
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                         : ERROR_SUCCESS);
    return h;
}

bool remove(const char* path) {
    std::optional<paths::Mapped> mapped = paths::mapForCall(path, true);
    if (!mapped) return false;
    const paths::Mapped& m = *mapped;
    const Place place = placeOf(m.host);
    // O_NONBLOCK keeps a pipe in the file's place from blocking; the descriptor is used only to
    // inspect the file.
    const Descriptor fd = place ? openAt(place, O_RDONLY | O_NONBLOCK) : Descriptor();
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0) {
        // A failed walk or a missing name is reported as not found, any other failure as denied.
        SetLastError(!place || errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return false;
    }
    // Directories, write-protected files and running images cannot be deleted.
    if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR) || runningImage(m.host)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (deletionRefused(fd.get())) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return false;
    }
    if (::unlinkat(place.folder.get(), place.name.c_str(), 0) != 0) {
        SetLastError(errorFromErrno(errno));
        return false;
    }
    SetLastError(ERROR_SUCCESS);
    return true;
}

}  // namespace platform::files

using platform::files::FileObject;

HANDLE WINAPI CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD disposition,
                          DWORD flagsAndAttributes, HANDLE) {
    return platform::files::open(path, access, shareMode, disposition, flagsAndAttributes);
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, void*) {
    // The count is zeroed first so that a failing call reports no bytes.
    if (read) *read = 0;
    FileObject* f = platform::files::find(file);
    if (!f) return FALSE;
    if (!f->canRead() || (!buffer && toRead)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD total = 0;
    // Reads until TOREAD bytes arrive, retrying on EINTR; a zero read is end of file and ends the
    // call with TRUE and a short count.
    while (total < toRead) {
        ssize_t n = ::read(f->fd(), static_cast<char*>(buffer) + total, toRead - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetLastError(ERROR_READ_FAULT);
            return FALSE;
        }
        if (n == 0) break;
        total += static_cast<DWORD>(n);
    }
    if (read) *read = total;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, void*) {
    if (written) *written = 0;
    FileObject* f = platform::files::find(file);
    if (!f) return FALSE;
    if (!f->canWrite() || (!buffer && toWrite)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD total = 0;
    while (total < toWrite) {
        ssize_t n = ::write(f->fd(), static_cast<const char*>(buffer) + total, toWrite - total);
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write also fails, so the loop cannot spin; WRITTEN then reports the bytes
        // already written.
        if (n <= 0) {
            SetLastError(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
            if (written) *written = total;
            return FALSE;
        }
        total += static_cast<DWORD>(n);
    }
    if (written) *written = total;
    return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD method) {
    FileObject* f = platform::files::find(file);
    if (!f) return INVALID_SET_FILE_POINTER;
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // With DISTANCEHIGH the two halves form one 64-bit signed offset: high -1 and low 0xFFFFFFFE
    // give -2. Without it DISTANCE alone is sign-extended.
    off_t offset = distanceHigh ? static_cast<off_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                                     static_cast<DWORD>(distance))
                                : static_cast<off_t>(distance);
    // FILE_CURRENT and FILE_END take their base from lseek; the target is then set absolutely, so
    // a negative target is refused before it reaches lseek.
    off_t base = whence == SEEK_SET ? 0 : ::lseek(f->fd(), 0, whence);
    if (base + offset < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    off_t pos = ::lseek(f->fd(), base + offset, SEEK_SET);
    if (!distanceHigh && pos > LONG_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // The high half goes back through DISTANCEHIGH; the low half is the return value.
    if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(pos) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(pos);
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    FileObject* f = platform::files::find(file);
    if (!f) return INVALID_FILE_SIZE;
    struct stat st {};
    if (::fstat(f->fd(), &st) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    // Sizes from 4 GiB up are split: 5 GiB gives high 1 and low 1 GiB.
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_size) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(st.st_size);
}

BOOL WINAPI SetEndOfFile(HANDLE file) {
    FileObject* f = platform::files::find(file);
    if (!f) return FALSE;
    if (!f->canWrite()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The file is cut or extended to the current position that lseek reports.
    return ::ftruncate(f->fd(), ::lseek(f->fd(), 0, SEEK_CUR)) == 0;
}

BOOL WINAPI FlushFileBuffers(HANDLE file) {
    FileObject* f = platform::files::find(file);
    return f && ::fsync(f->fd()) == 0;
}

BOOL WINAPI CloseHandle(HANDLE object) {
    // Goes through the shared handle table, so any kind of handle is closed here, not only files.
    if (!platform::handles::close(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR path) { return platform::files::remove(path); }

BOOL WINAPI MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    using platform::files::Descriptor;
    using platform::files::Place;
    // The source must exist, the target need not.
    std::optional<platform::paths::Mapped> source = platform::paths::mapForCall(from, true);
    if (!source) return FALSE;
    std::optional<platform::paths::Mapped> target = platform::paths::mapForCall(to, false);
    if (!target) return FALSE;
    const Place from_ = platform::files::placeOf(source->host);
    const Place to_ = platform::files::placeOf(target->host);
    struct stat st {};
    // Only regular files move; a directory, a link or a missing source is denied.
    if (!from_ || !to_ || ::fstatat(from_.folder.get(), from_.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // An existing target is held to the same checks as a file that DeleteFileA removes, because
    // renameat replaces it.
    if (::fstatat(to_.folder.get(), to_.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR) || platform::files::runningImage(target->host)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // The refusal check is skipped when the target cannot be opened.
        const Descriptor fd = platform::files::openAt(to_, O_RDONLY | O_NONBLOCK);
        if (fd && platform::files::deletionRefused(fd.get())) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
    }
    if (::renameat(from_.folder.get(), from_.name.c_str(), to_.folder.get(), to_.name.c_str()) != 0) {
        SetLastError(platform::files::errorFromErrno(errno));
        return FALSE;
    }
    if (flags & MOVEFILE_REPLACE_EXISTING) platform::files::removeLeftoverTemporaries(to_);
    // WRITE_THROUGH syncs the target's folder so the new entry reaches the disk; a failure there
    // does not undo the rename.
    if ((flags & MOVEFILE_WRITE_THROUGH) && ::fsync(to_.folder.get()) != 0) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

DWORD WINAPI GetFileAttributesA(LPCSTR path) {
    std::optional<platform::paths::Mapped> mapped = platform::paths::mapForCall(path, true);
    if (!mapped) return INVALID_FILE_ATTRIBUTES;
    return platform::files::attributesOf(mapped->host);
}

BOOL WINAPI SetFileAttributesA(LPCSTR path, DWORD attributes) {
    std::optional<platform::paths::Mapped> mapped = platform::paths::mapForCall(path, true);
    if (!mapped) return FALSE;
    return platform::files::setAttributesOf(mapped->host, attributes);
}
