// Where the file named in a profile call lies on the host.
#pragma once

#include "win/types.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::profile {

struct ProfileFile {
    std::string windows;          // full Windows path
    std::filesystem::path host;   // host path (the file may not exist yet)
    DWORD error = 0;              // platform error code when the name leads nowhere
    explicit operator bool() const { return error == 0; }
};

// A bare file name means the Windows directory; any other name goes through the PC's path rules
// (relative to the current directory when it is not full).
ProfileFile locateProfileFile(std::string_view fileName);

// The full Windows path that FILE_NAME names, found without looking at the host's files; the
// platform error in `error` when it names none.
std::optional<std::string> profileFilePath(std::string_view fileName, DWORD& error);

// True while this thread maps the file name of a profile call: the profile layer's own use of a
// path, which does not put its held writes on disk.
bool isLocatingProfileFile();

}  // namespace platform::profile
