#include "scratch_file.h"

#include "kernel/pc.h"
#include "kernel/pc_create.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz {
namespace {

// Each input is written to a file: on a disk, the file system flushes a file cut and rewritten
// when it is closed, and the harness then waits on the disk for most of its time. Memory serves
// unless TMPDIR names another place.
std::filesystem::path base() {
    const char* named = std::getenv("TMPDIR");
    if (named && *named) return named;
    std::error_code ignored;
    return std::filesystem::is_directory("/dev/shm", ignored) ? "/dev/shm" : "/tmp";
}

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (base() / "fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

ScratchFolder& scratch() {
    static ScratchFolder folder;
    return folder;
}

}  // namespace

const std::filesystem::path& scratchFile(const char* suffix, const std::uint8_t* data, std::size_t size) {
    static std::filesystem::path file;
    file = scratch().folder() / (std::string("INPUT") + suffix);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) std::abort();
    return file;
}

void attachScratchPc() {
    static const bool attached = [] {
        const std::filesystem::path pc = scratch().folder() / "PC";
        platform::createPc(pc, {});
        platform::Pc::attach(pc);
        return true;
    }();
    static_cast<void>(attached);
}

}  // namespace fuzz
