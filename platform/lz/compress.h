// Compression into the LZ expand format.
#pragma once

#include "lz/format.h"
#include "lz/match_finder.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace platform::lz {

// Compresses a stream of a length known in advance, in blocks, handing the compressed file
// (header and data) to a sink as it is made; memory stays the same whatever the length.
// Each block is parsed at the least cost in bits, the window carried across blocks.
class Compressor {
public:
    using Sink = std::function<void(Bytes)>;

    // HEADER gives the character the compressed name replaces and the stream's whole length.
    // CHAIN_LIMIT bounds the earlier positions tried for each position's match.
    Compressor(const Header& header, Sink sink, std::size_t chainLimit = kDefaultChainLimit);

    // Adds the next bytes of the stream.
    void write(Bytes data);

    // Compresses what is left and hands over the last bytes. Throws std::logic_error when the
    // bytes written are not the length the header announced.
    void finish();

private:
    void compressBlock(std::size_t count, bool atEnd);
    void literal(std::uint8_t byte);
    void match(std::uint64_t at, const Match& match, std::size_t length);
    void handOver(std::size_t bytes);

    MatchFinder finder_;
    Sink sink_;
    std::uint64_t length_;
    std::uint64_t written_ = 0;
    std::uint64_t blockStart_ = 0;  // data position of the next block to search
    std::uint64_t parsed_ = 0;      // data position the next item starts at
    std::vector<Match> matches_;
    std::vector<std::uint32_t> cost_;
    std::vector<std::uint8_t> step_;
    std::vector<std::uint8_t> out_;  // bytes not yet handed over; the open group's control byte first
    std::size_t control_ = 0;        // the open group's control byte in out_
    unsigned items_ = kItemsPerGroup;
};

// Compresses DATA into a whole file of the format (header and data). MISSING is recorded in the
// header as the character that the compressed name replaces (see missingCharacter).
// Throws std::length_error for data of 4 GiB or more, which the header cannot record.
std::vector<std::uint8_t> compress(Bytes data, char missing = 0, std::size_t chainLimit = kDefaultChainLimit);

// Throws std::length_error when LENGTH cannot be recorded in a header.
void checkCompressibleLength(std::uint64_t length);

// The character that a compressed file's name loses: the last character of the original name,
// 0 for an empty name.
char missingCharacter(std::string_view fileName);

}  // namespace platform::lz
