/*
 * Finds a program file by following /proc/self/exe to the running tool's own folder. It then tries
 * two folders relative to it, the installed one before the build tree's, and returns the canonical
 * path of the first regular file of that name. Failing to read the link, or finding the file in
 * neither place, throws runtime_error.
 */
#include "program_images.h"

#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace tools {

fs::path programImage(std::string_view name) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) throw std::runtime_error("cannot tell where this program lies (/proc/self/exe): " + error.message());
    const fs::path folder = self.parent_path();
    // An installed tool in PREFIX/bin first, then a tool in its folder of the build tree.
    const fs::path places[] = {folder / KIT_INSTALLED_PROGRAMS, folder / KIT_BUILT_PROGRAMS};
    for (const fs::path& place : places) {
        fs::path image = (place / name).lexically_normal();
        // With an error_code, a missing or unreadable place counts as "not here" instead of
        // throwing. canonical also resolves symbolic links in the path.
        if (fs::is_regular_file(image, error)) return fs::canonical(image);
    }
    throw std::runtime_error("cannot find the program '" + std::string(name) + "' in " +
                             (places[0] / "").lexically_normal().string() + " or " +
                             (places[1] / "").lexically_normal().string());
}

}  // namespace tools
