#include "commands.h"
#include "host_files.h"

#include "lz/compress.h"
#include "lz/expand.h"

#include <filesystem>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
namespace lz = platform::lz;

}  // namespace

int cmdCompress(const Invocation& invocation) {
    const std::string& in = invocation.arg(0);
    const std::string& out = invocation.arg(1);
    kit::refuseSameFile(in, out);
    std::vector<std::uint8_t> data = kit::readInput(in);
    std::vector<std::uint8_t> packed;
    try {
        // From standard input the original name is unknown, and the header keeps no letter of it.
        packed = lz::compress(data, in == "-" ? '\0' : lz::missingCharacter(fs::path(in).filename().string()));
    } catch (const std::length_error& e) {
        throw std::runtime_error("'" + in + "': " + e.what());
    }
    kit::writeOutput(out, packed);
    return 0;
}

int cmdExpand(const Invocation& invocation) {
    const std::string& in = invocation.arg(0);
    const std::string& out = invocation.arg(1);
    kit::refuseSameFile(in, out);
    std::vector<std::uint8_t> packed = kit::readInput(in);
    std::vector<std::uint8_t> data;
    try {
        data = lz::expand(packed);
    } catch (const lz::FormatError& e) {
        throw std::runtime_error("cannot expand '" + in + "': " + e.what());
    }
    kit::writeOutput(out, data);
    return 0;
}
