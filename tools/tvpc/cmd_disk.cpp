#include "commands.h"
#include "pc_folder.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

int cmdDisk(const Invocation& in) {
    const fs::path pcDir = in.arg(0);
    const fs::path folder = in.arg(1);
    requirePcFolder(in.arg(0));
    if (!fs::is_directory(folder)) throw std::runtime_error(folder.string() + " is not a folder");

    // Check everything first, so that a refused folder leaves the old disk in place.
    std::size_t files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_symlink()) throw std::runtime_error(e.path().string() + " is a link; a disk holds files and folders only");
        if (e.is_regular_file()) ++files;
        else if (!e.is_directory()) throw std::runtime_error(e.path().string() + " is not a file or folder");
    }
    const fs::path drive = pcDir / "a";
    const fs::path incoming = pcDir / "a.new";
    fs::remove_all(incoming);
    fs::copy(folder, incoming, fs::copy_options::recursive);
    fs::remove_all(drive);
    fs::rename(incoming, drive);
    std::printf("%zu files on drive A: of %s\n", files, pcDir.c_str());
    return 0;
}
