/*
 * Turns the file name of a profile call into a path: a name with no backslash, slash or colon is
 * put in the Windows directory, and any other name goes to the PC's path rules as given.
 * profileFilePath only works out the full Windows path, while locateProfileFile maps it to a host
 * path and raises a thread-local flag during that mapping, which isLocatingProfileFile reports.
 */
#include "profile/profile_file.h"

#include "kernel/paths.h"
#include "win/kernel.h"

namespace platform::profile {

namespace {

thread_local bool locating = false;

bool isBareName(std::string_view name) {
    return name.find_first_of("\\/:") == std::string_view::npos;
}

std::string windowsDirectory() {
    char buffer[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryA(buffer, sizeof buffer);
    return std::string(buffer, length < sizeof buffer ? length : 0);
}

// The name as the path rules take it.
std::string pathOf(std::string_view fileName) {
    return isBareName(fileName) ? windowsDirectory() + "\\" + std::string(fileName) : std::string(fileName);
}

}  // namespace

std::optional<std::string> profileFilePath(std::string_view fileName, DWORD& error) {
    if (fileName.empty()) {
        error = ERROR_INVALID_PARAMETER;
        return std::nullopt;
    }
    return paths::fullPath(pathOf(fileName), error);
}

ProfileFile locateProfileFile(std::string_view fileName) {
    ProfileFile file;
    if (fileName.empty()) {
        file.error = ERROR_INVALID_PARAMETER;
        return file;
    }
    const std::string path = pathOf(fileName);
    // The store's file-use hook skips writing held edits while this is set.
    locating = true;
    const paths::Mapped mapped = paths::map(path);
    locating = false;
    file.windows = mapped.windows;
    file.host = mapped.host;
    file.error = mapped.error;
    return file;
}

bool isLocatingProfileFile() {
    return locating;
}

}  // namespace platform::profile
