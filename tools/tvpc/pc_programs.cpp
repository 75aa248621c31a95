#include "pc_programs.h"

#include <unistd.h>

#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

struct PcProgram {
    const char* name;       // in C:\WINDOWS, where WinExec("Progman") and the shell find it
    const char* installed;  // its file beside an installed tvpc, in ../libexec/tvkit
    const char* built;      // its file in the build tree
};

const PcProgram kPrograms[] = {
    {"PROGMAN.EXE", "progman", KIT_PROGMAN_IMAGE},
    {"NOTEPAD.EXE", "notepad", KIT_NOTEPAD_IMAGE},
    // The vendor's player, which the remote-control agent starts as "ATIPLAY.exe TUNER".
    {"ATIPLAY.EXE", "player", KIT_PLAYER_IMAGE},
};

fs::path ownFolder() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

fs::path imageOf(const PcProgram& program) {
    fs::path installed = ownFolder() / ".." / "libexec" / "tvkit" / program.installed;
    std::error_code error;
    if (fs::is_regular_file(installed, error)) return installed;
    return program.built;
}

}  // namespace

void installPcPrograms(const fs::path& dir) {
    for (const PcProgram& program : kPrograms) {
        const fs::path image = imageOf(program);
        const fs::path target = dir / "c" / "WINDOWS" / program.name;
        std::error_code error;
        fs::copy_file(image, target, fs::copy_options::overwrite_existing, error);
        if (error) throw std::runtime_error("cannot copy " + image.string() + " to " + target.string() + ": " + error.message());
    }
}
