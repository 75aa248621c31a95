// The LZ expander on any file: a clear FormatError or the expanded bytes, the same whether
// expanded whole or handed out in pieces.
#include "lz/expand.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::lz::Bytes file(data, size);
    std::vector<std::uint8_t> whole;
    bool wholeFailed = false;
    try {
        whole = platform::lz::expand(file);
    } catch (const platform::lz::FormatError&) {
        wholeFailed = true;
    }
    std::vector<std::uint8_t> pieces;
    bool piecesFailed = false;
    try {
        const std::uint32_t length =
            platform::lz::expandTo(file, [&](platform::lz::Bytes piece) { pieces.insert(pieces.end(), piece.begin(), piece.end()); });
        if (length != pieces.size()) std::abort();
    } catch (const platform::lz::FormatError&) {
        piecesFailed = true;
    }
    if (wholeFailed != piecesFailed || (!wholeFailed && whole != pieces)) std::abort();
    return 0;
}
