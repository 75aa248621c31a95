// The longest earlier match for every position of a stream, as the LZ expand window sees it:
// up to 4096 bytes back, the window's initial blanks included, overlapping allowed. The stream
// arrives in pieces; only the window behind the next position and the bytes not yet searched
// are kept, so memory does not grow with the stream.
#pragma once

#include "lz/format.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::lz {

struct Match {
    std::uint16_t length = 0;    // 0 when no match of kMinMatch bytes exists
    std::uint16_t distance = 0;  // 1 to kWindowSize bytes back
};

// Candidates looked at per position unless told otherwise.
inline constexpr std::size_t kDefaultChainLimit = 64;

class MatchFinder {
public:
    // CHAIN_LIMIT bounds the candidates looked at per position.
    explicit MatchFinder(std::size_t chainLimit = kDefaultChainLimit);

    // Adds DATA to the end of the stream.
    void append(Bytes data);

    // Bytes appended and not yet searched.
    std::size_t unsearched() const { return static_cast<std::size_t>(end_ - std::max<std::uint64_t>(next_, kWindowSize)); }

    // Appends to OUT the longest match (at most kMaxMatch bytes, not past the end) of each of
    // the next COUNT positions. Unless AT_END, kMaxMatch bytes must follow the last of them;
    // AT_END says the stream has no more bytes.
    void search(std::size_t count, bool atEnd, std::vector<Match>& out);

    // The byte at data position POSITION (0 is the stream's first byte): one searched since the
    // last search began, one of the window before them, or one not yet searched.
    std::uint8_t byteAt(std::uint64_t position) const { return text_[kWindowSize + position - base_]; }

private:
    // Positions count from the start of the window's initial blanks, so data position 0 is
    // kWindowSize.
    const std::uint8_t* at(std::uint64_t position) const { return text_.data() + (position - base_); }
    unsigned hashAt(std::uint64_t position) const;
    unsigned hash3At(std::uint64_t position) const;
    void insert(std::uint64_t position);
    Match longestAt(std::uint64_t position, std::size_t limit, std::size_t lastDistance) const;
    void dropSearchedBytes();

    std::size_t chainLimit_;
    std::vector<std::uint8_t> text_;  // stream bytes from base_ to end_, then zero padding
    std::uint64_t base_ = 0;
    std::uint64_t next_ = 0;  // the next position to search
    std::uint64_t end_ = 0;
    std::vector<std::int64_t> head_;      // newest position of each hash
    std::vector<std::int64_t> previous_;  // the older position of the same hash, by position mod window
    std::vector<std::int64_t> head3_;     // newest position of each hash of three bytes
    std::size_t lastDistance_ = 0;        // the previous position's match distance, 0 for none
};

}  // namespace platform::lz
