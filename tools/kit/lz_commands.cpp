// kit compress and kit expand: a piece at a time, so that a file of any size costs the same memory.
#include "commands.h"
#include "host_files.h"

#include "lz/compress.h"
#include "lz/expand.h"

#include <array>
#include <filesystem>
#include <span>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
namespace lz = platform::lz;

constexpr std::size_t kPieceSize = 1 << 20;

// Compresses an input whose length is known before reading; the length goes into the header.
void compressFile(kit::Input& input, std::uint64_t length, char missing, kit::Output& output) {
    lz::Compressor compressor({missing, static_cast<std::uint32_t>(length)},
                              [&output](lz::Bytes bytes) { output.write(bytes); });
    std::vector<std::uint8_t> piece(kPieceSize);
    std::uint64_t left = length;
    while (std::size_t n = input.read(piece)) {
        if (n > left) throw std::runtime_error(input.name() + " grew while it was read");
        left -= n;
        compressor.write(lz::Bytes(piece.data(), n));
    }
    if (left != 0) throw std::runtime_error(input.name() + " shrank while it was read");
    compressor.finish();
}

// Expands the compressed INPUT into OUTPUT a piece at a time, reading no further than its header's
// length allows: a device or a pipe that never ends is refused once it passes that.
void expandFile(kit::Input& input, kit::Output& output) {
    std::array<std::uint8_t, lz::kHeaderSize> headerBytes{};
    std::size_t got = 0;
    while (got < headerBytes.size()) {
        std::size_t n = input.read(std::span(headerBytes).subspan(got));
        if (n == 0) break;
        got += n;
    }
    const lz::Header header = lz::readHeader(std::span(headerBytes).first(got));
    // Every eight bytes take at most a control byte and eight literals, and a few stray bytes
    // may close the file.
    const std::uint64_t longest = (std::uint64_t{header.length} + 7) / 8 * 9 + lz::kMaxGroupSize;
    std::uint64_t read = 0;
    auto source = [&](std::span<std::uint8_t> buffer) {
        std::size_t n = input.read(buffer);
        read += n;
        if (read > longest)
            throw lz::FormatError(lz::Fault::Overlong, "the data goes on past what the recorded length of " +
                                                           std::to_string(header.length) + " bytes can take");
        return n;
    };
    lz::expandFrom(header, source, [&output](lz::Bytes bytes) { output.write(bytes); });
}

}  // namespace

int cmdCompress(const Invocation& invocation) {
    const std::string& in = invocation.arg(0);
    const std::string& out = invocation.arg(1);
    kit::refuseSameFile(in, out);
    kit::Input input(in);
    // From standard input the original name is unknown, and the header keeps no letter of it.
    char missing = in == "-" ? '\0' : lz::missingCharacter(fs::path(in).filename().string());
    try {
        kit::Output output(out);
        if (auto length = input.length()) {
            lz::checkCompressibleLength(*length);
            compressFile(input, *length, missing, output);
        } else {
            output.write(lz::compress(input.readAll(), missing));
        }
        output.commit();
    } catch (const std::length_error& e) {
        throw std::runtime_error(input.name() + ": " + e.what());
    }
    return 0;
}

int cmdExpand(const Invocation& invocation) {
    const std::string& in = invocation.arg(0);
    const std::string& out = invocation.arg(1);
    kit::refuseSameFile(in, out);
    kit::Input input(in);
    kit::Output output(out);
    try {
        expandFile(input, output);
    } catch (const lz::FormatError& e) {
        throw std::runtime_error("cannot expand '" + in + "': " + e.what());
    }
    output.commit();
    return 0;
}
