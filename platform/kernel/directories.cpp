// Directory calls: the Windows and system directories, current directories, create and remove.
#include "kernel/host_walk.h"
#include "kernel/paths.h"
#include "win/kernel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kWindowsDirectory = "C:\\WINDOWS";
constexpr const char* kSystemDirectory = "C:\\WINDOWS\\SYSTEM";
// CreateDirectoryA leaves room for an 8.3 name below the new directory.
constexpr std::size_t kMaxDirectoryPath = 248;

// The platform's convention for string results: the length copied without the zero, or the size
// needed with the zero when BUFFER is too small.
UINT copyResult(const std::string& value, LPSTR buffer, UINT size) {
    // Example: a 10-character value with SIZE 10 returns 11 and copies nothing; with SIZE 11 it
    // copies 11 bytes and returns 10. A null BUFFER always gets the needed size.
    if (!buffer || size < value.size() + 1) return static_cast<UINT>(value.size() + 1);
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return static_cast<UINT>(value.size());
}

}  // namespace

UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) { return copyResult(kWindowsDirectory, buffer, size); }

UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size) { return copyResult(kSystemDirectory, buffer, size); }

// The result is the current drive's directory, in the case that SetCurrentDirectoryA stored; SIZE
// comes first here, unlike the other two calls.
DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    return copyResult(platform::paths::currentDirectory(), buffer, size);
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD error = 0;
    if (!platform::paths::setCurrentDirectory(path, error)) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetFullPathNameA(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* filePart) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD error = 0;
    std::optional<std::string> full = platform::paths::fullPath(path, error);
    if (!full) {
        SetLastError(error);
        return 0;
    }
    // A path that names a directory with a trailing backslash keeps it.
    std::string_view p(path);
    if (!p.empty() && (p.back() == '\\' || p.back() == '/') && full->size() > 3) *full += '\\';
    UINT r = copyResult(*full, buffer, size);
    // r < size only when the copy happened. The full path always holds a backslash after the
    // drive, so FILEPART points just past the last one, or is null when the path ends in one.
    if (filePart && r < size) {
        std::size_t slash = full->find_last_of('\\');
        *filePart = slash + 1 < full->size() ? buffer + slash + 1 : nullptr;
    }
    return r;
}

BOOL WINAPI CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    std::optional<platform::paths::Mapped> mapped = platform::paths::mapForCall(path, false);
    if (!mapped) return FALSE;
    const platform::paths::Mapped& m = *mapped;
    // The length is checked before existence, so a too-long path fails with the range error even
    // when it exists.
    if (m.windows.size() > kMaxDirectoryPath) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    if (m.exists) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    const platform::files::Place place = platform::files::placeOf(m.host);
    // mkdirat works in the folder found by the walk; when the walk itself fails, errno comes from
    // placeOf and is mapped below.
    if (!place || ::mkdirat(place.folder.get(), place.name.c_str(), 0755) != 0) {
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WINAPI RemoveDirectoryA(LPCSTR path) {
    std::optional<platform::paths::Mapped> mapped = platform::paths::mapForCall(path, true);
    if (!mapped) return FALSE;
    const platform::paths::Mapped& m = *mapped;
    const platform::files::Place place = platform::files::placeOf(m.host);
    struct stat st {};
    // With AT_SYMLINK_NOFOLLOW a link in the directory's place is reported as not a directory.
    if (!place || ::fstatat(place.folder.get(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    // A three-character Windows path is a drive root such as "C:\".
    if (m.windows.size() == 3 || !(st.st_mode & S_IWUSR)) {  // a drive root, or protected
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlinkat(place.folder.get(), place.name.c_str(), AT_REMOVEDIR) != 0) {
        // Hosts report a non-empty directory as ENOTEMPTY or EEXIST; both become the same error.
        SetLastError(errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
