// kit disk SCRIPT OUTDIR: a distribution disk from a setup script and the folder it lies in.
// kit disk --check SCRIPT: what setup would skip, cut or misread in the script.
// kit disk --without-programs SCRIPT OUTDIR: the script and its files alone, for staging setup by
// hand.
#include "commands.h"
#include "disk_files.h"
#include "host_files.h"
#include "script_check.h"
#include "setup_script.h"

#include "lz/compress.h"
#include "program_images.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace lz = platform::lz;

// The programs that every disk carries, under their names on the disk.
struct Program {
    const char* diskName;
    const char* image;  // its name among the programs that come with kit
    bool compressed;
};

const Program kPrograms[] = {
    {"INSTALL.EXE", "Install", false},
    {"_SETUP.EX_", "_SETUP", true},
    {"_UNSETUP.EX_", "_UNSETUP", true},
};

// One file of the disk: where it comes from, and its bytes as they go onto the disk.
struct Placed {
    std::string diskName;  // backslashes between levels
    fs::path source;
    bool compressed;
    std::future<std::vector<std::uint8_t>> content;
};

// The content of a disk file; compressed files are made side by side, as the programs are large.
std::future<std::vector<std::uint8_t>> contentOf(const fs::path& source, bool compressed) {
    return std::async(std::launch::async, [source, compressed] {
        std::vector<std::uint8_t> data = kit::readHostFile(source);
        if (!compressed) return data;
        try {
            return lz::compress(data, lz::missingCharacter(source.filename().string()));
        } catch (const std::length_error& e) {
            throw std::runtime_error("'" + source.string() + "': " + e.what());
        }
    });
}

// Writes the file into FOLDER and says what went onto the disk, with the sizes before and after.
void writePlaced(const fs::path& folder, Placed& file) {
    fs::path target = folder;
    std::size_t start = 0;
    for (std::size_t slash; (slash = file.diskName.find('\\', start)) != std::string::npos; start = slash + 1)
        target /= file.diskName.substr(start, slash - start);
    target /= file.diskName.substr(start);
    fs::create_directories(target.parent_path());
    std::vector<std::uint8_t> content = file.content.get();
    kit::writeHostFileAtomically(target, content);
    if (file.compressed)
        std::printf("  %-14s %10ju -> %10zu\n", file.diskName.c_str(), static_cast<std::uintmax_t>(fs::file_size(file.source)),
                    content.size());
    else
        std::printf("  %-14s %10zu\n", file.diskName.c_str(), content.size());
}

// True when FOLDER may be replaced by a new disk: it is empty or holds a disk made before.
bool replaceable(const fs::path& folder) {
    if (!fs::is_directory(folder)) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name == "INSTALL.EXE") return true;
    }
    return fs::is_empty(folder);
}

// The disk is built in a folder beside OUTDIR and moved into place whole.
void buildDisk(const fs::path& scriptFile, const fs::path& outdir, bool withPrograms) {
    kit::SetupScript script = kit::SetupScript::load(scriptFile);
    std::vector<kit::DiskFile> files = kit::diskFiles(script);
    // An item of the same name as a file the disk carries itself would take its place.
    for (const kit::DiskFile& file : files)
        for (const char* own : {"INSTALL.EXE", "_SETUP.IN_", "_SETUP.EX_", "_UNSETUP.EX_"})
            if (strcasecmp(file.diskName.c_str(), own) == 0)
                throw std::runtime_error(scriptFile.string() + ": [" + file.section + "] " + file.key + ": '" +
                                         file.diskName + "' is the name of a file the disk carries itself");
    if (fs::exists(outdir) && !replaceable(outdir))
        throw std::runtime_error("'" + outdir.string() + "' exists and is not a distribution disk: it is not replaced");

    fs::path parent = fs::absolute(outdir).parent_path();
    fs::create_directories(parent);
    std::string pattern = (parent / ("." + outdir.filename().string() + ".building-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in '" + parent.string() + "'");
    const fs::path building = pattern;
    try {
        std::vector<Placed> placed;
        for (const Program& program : kPrograms)
            if (withPrograms) placed.push_back({program.diskName, tools::programImage(program.image), program.compressed, {}});
        placed.push_back({"_SETUP.IN_", scriptFile, true, {}});
        for (const kit::DiskFile& file : files) placed.push_back({file.diskName, file.source, file.compressed, {}});
        for (Placed& file : placed) file.content = contentOf(file.source, file.compressed);

        std::printf("%s: the disk, bytes before -> after compression\n", outdir.string().c_str());
        for (Placed& file : placed) writePlaced(building, file);

        if (fs::exists(outdir)) {
            fs::path old = building.string() + ".old";
            fs::rename(outdir, old);
            fs::rename(building, outdir);
            fs::remove_all(old);
        } else {
            fs::rename(building, outdir);
        }
    } catch (...) {
        std::error_code ec;
        fs::remove_all(building, ec);
        throw;
    }
}

int checkOnly(const fs::path& scriptFile) {
    kit::SetupScript script = kit::SetupScript::load(scriptFile);
    std::vector<kit::Finding> findings = kit::checkScript(script);
    for (const kit::Finding& f : findings)
        std::printf("%s: [%s]%s%s: %s\n", scriptFile.string().c_str(), f.section.c_str(), f.key.empty() ? "" : " ",
                    f.key.c_str(), f.reason.c_str());
    return findings.empty() ? 0 : 1;
}

}  // namespace

int cmdDisk(const tools::Invocation& invocation) {
    if (invocation.flag("--check")) {
        if (invocation.count() != 1) throw tools::UsageError("--check takes the script alone");
        return checkOnly(invocation.arg(0));
    }
    if (invocation.count() != 2) throw tools::UsageError("the disk needs an OUTDIR");
    buildDisk(invocation.arg(0), invocation.arg(1), !invocation.flag("--without-programs"));
    return 0;
}
