#include "pc_programs.h"

#include "program_images.h"

#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

struct PcProgram {
    const char* name;   // in C:\WINDOWS, where WinExec("Progman") and the shell find it
    const char* image;  // its name among the programs that come with tvpc
};

const PcProgram kPrograms[] = {
    {"PROGMAN.EXE", "progman"},
    {"NOTEPAD.EXE", "notepad"},
    // The vendor's player, which the remote-control agent starts as "ATIPLAY.exe TUNER".
    {"ATIPLAY.EXE", "player"},
};

void install(const fs::path& dir, const PcProgram& program) {
    const fs::path image = tools::programImage(program.image);
    const fs::path target = dir / "c" / "WINDOWS" / program.name;
    std::error_code error;
    fs::copy_file(image, target, fs::copy_options::overwrite_existing, error);
    if (error) throw std::runtime_error("cannot copy " + image.string() + " to " + target.string() + ": " + error.message());
}

}  // namespace

void installPcPrograms(const fs::path& dir) {
    for (const PcProgram& program : kPrograms) install(dir, program);
}

void installAgent(const fs::path& dir) { install(dir, {"RCAGENT.EXE", "rcagent"}); }
