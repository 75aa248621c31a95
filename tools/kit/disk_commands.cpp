// kit disk SCRIPT OUTDIR: a distribution disk from a setup script and the folder it lies in, once
// the script passes the check.
// kit disk --check SCRIPT: what setup would skip, cut or misread in the script.
// kit disk --without-programs SCRIPT OUTDIR: the script and its files alone, for staging setup by
// hand.
#include "commands.h"
#include "disk_files.h"
#include "disk_folder.h"
#include "host_files.h"
#include "interruption.h"
#include "script_check.h"
#include "setup_script.h"

#include "kernel/temporaries.h"
#include "lz/compress.h"
#include "program_images.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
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
    std::string shown;     // where it comes from, for messages
    std::string original;  // the name whose last letter the compressed file's header keeps
    std::function<std::vector<std::uint8_t>()> read;
    bool compressed;
};

struct Content {
    std::size_t original;
    std::vector<std::uint8_t> bytes;
};

// The content of a disk file; compressed files are made side by side, as the programs are large.
std::future<Content> contentOf(const Placed& file) {
    return std::async(std::launch::async, [file] {
        std::vector<std::uint8_t> data = file.read();
        if (!file.compressed) return Content{data.size(), std::move(data)};
        try {
            return Content{data.size(), lz::compress(data, lz::missingCharacter(file.original))};
        } catch (const std::length_error& e) {
            throw std::runtime_error("'" + file.shown + "': " + e.what());
        }
    });
}

// The disk's path of a disk name: its levels below FOLDER.
fs::path below(const fs::path& folder, const std::string& diskName) {
    fs::path target = folder;
    std::size_t start = 0;
    for (std::size_t slash; (slash = diskName.find('\\', start)) != std::string::npos; start = slash + 1)
        target /= diskName.substr(start, slash - start);
    return target / diskName.substr(start);
}

// Writes the file into FOLDER and says what went onto the disk, with the sizes before and after.
void writePlaced(const fs::path& folder, const Placed& file, std::future<Content>& content) {
    const fs::path target = below(folder, file.diskName);
    Content made = content.get();
    {
        auto held = kit::holdInterruptions();
        fs::create_directories(target.parent_path());
    }
    kit::writeHostFileAtomically(target, made.bytes);
    if (file.compressed)
        std::printf("  %-14s %10zu -> %10zu\n", file.diskName.c_str(), made.original, made.bytes.size());
    else
        std::printf("  %-14s %10zu\n", file.diskName.c_str(), made.bytes.size());
}

// Prints the findings; true when one of them refuses the disk.
bool report(const kit::SetupScript& script, const std::vector<kit::Finding>& findings, std::FILE* to) {
    bool refused = false;
    for (const kit::Finding& f : findings) {
        std::fprintf(to, "%s\n", kit::printed(script, f).c_str());
        refused = refused || !f.warning;
    }
    return refused;
}

// The disk is built in a folder beside OUTDIR and moved into place whole.
void buildDisk(const kit::SetupScript& script, const fs::path& outdir, bool withPrograms, bool force) {
    std::vector<kit::Finding> findings = kit::checkScript(script);
    if (report(script, findings, stderr) && !force)
        throw std::runtime_error(script.name() + ": the findings above would make setup fail, cut, skip or leave what "
                                 "it cannot remove: no disk is built (--force builds it all the same)");
    std::vector<kit::DiskFile> files = kit::diskFiles(script);
    // An item of the same name as a file the disk carries itself would take its place.
    for (const kit::DiskFile& file : files)
        for (const char* own : {"INSTALL.EXE", "_SETUP.IN_", "_SETUP.EX_", "_UNSETUP.EX_"})
            if (strcasecmp(file.diskName.c_str(), own) == 0)
                throw std::runtime_error(script.name() + ": [" + file.section + "] " + file.key + ": '" +
                                         file.diskName + "' is the name of a file the disk carries itself");
    kit::refuseUnlessReplaceable(outdir, script.folder());

    const fs::path whole = fs::absolute(outdir);
    fs::create_directories(whole.parent_path());
    platform::files::removeLeftoverTemporaries(whole);
    fs::path building;
    {
        auto held = kit::holdInterruptions();
        building = platform::files::temporaryBeside(whole);
        // Made with the umask's mode, as every other folder of the user's.
        if (mkdir(building.c_str(), 0777) != 0)
            throw std::runtime_error("cannot make a folder in '" + whole.parent_path().string() + "'");
        kit::removeOnInterruption(building);
    }
    try {
        std::vector<Placed> placed;
        for (const Program& program : kPrograms)
            if (withPrograms) {
                const fs::path image = tools::programImage(program.image);
                placed.push_back({program.diskName, image.string(), image.filename().string(),
                                  [image] { return kit::readHostFile(image); }, program.compressed});
            }
        // The script goes onto the disk as it was checked.
        placed.push_back({"_SETUP.IN_", script.name(), "_SETUP.INI", [&script] { return script.bytes(); }, true});
        for (const kit::DiskFile& file : files)
            placed.push_back({file.diskName, file.source.string(), file.source.filename().string(),
                              [folder = script.folder(), source = file.source] { return kit::readFileBelow(folder, source); },
                              file.compressed});
        std::vector<std::future<Content>> contents;
        std::vector<std::string> names;
        for (const Placed& file : placed) {
            contents.push_back(contentOf(file));
            names.push_back(file.diskName);
        }

        std::printf("%s: the disk, bytes before -> after compression\n", outdir.string().c_str());
        for (std::size_t i = 0; i < placed.size(); ++i) writePlaced(building, placed[i], contents[i]);
        kit::markDisk(building, names);

        // Exchanged in one step with an earlier disk, which then goes where the new one was built.
        auto held = kit::holdInterruptions();
        if (renameat2(AT_FDCWD, building.c_str(), AT_FDCWD, whole.c_str(), RENAME_EXCHANGE) == 0) {
            fs::remove_all(building);
        } else if (errno != ENOENT || rename(building.c_str(), whole.c_str()) != 0) {
            throw std::runtime_error("cannot put the disk in place of '" + outdir.string() + "': " + std::strerror(errno));
        }
        kit::keepOnInterruption(building);
    } catch (...) {
        auto held = kit::holdInterruptions();
        std::error_code ec;
        fs::remove_all(building, ec);
        kit::keepOnInterruption(building);
        throw;
    }
}

}  // namespace

int cmdDisk(const tools::Invocation& invocation) {
    std::optional<fs::path> from;
    if (std::optional<std::string> given = invocation.value("--from")) from = *given;
    if (invocation.flag("--check")) {
        if (invocation.count() != 1) throw tools::UsageError("--check takes the script alone");
        kit::SetupScript script = kit::SetupScript::load(invocation.arg(0), from);
        return report(script, kit::checkScript(script), stdout) ? 1 : 0;
    }
    if (invocation.count() != 2) throw tools::UsageError("the disk needs an OUTDIR");
    kit::SetupScript script = kit::SetupScript::load(invocation.arg(0), from);
    buildDisk(script, invocation.arg(1), !invocation.flag("--without-programs"), invocation.flag("--force"));
    return 0;
}
