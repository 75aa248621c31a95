#include "lz/match_finder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::lz {
namespace {

constexpr unsigned kHashBits = 15;
constexpr unsigned kHash3Bits = 14;
// Matches are compared eight bytes at a time, so that many bytes past the end stay readable.
constexpr std::size_t kPadding = 8;
// Searched bytes are dropped from the front once this many have gathered behind the window.
constexpr std::size_t kDropThreshold = 1 << 16;

std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Length of the common prefix of A and B, at most LIMIT (both readable for LIMIT + 8 bytes).
std::size_t commonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
    for (std::size_t n = 0; n < limit; n += 8) {
        if (std::uint64_t diff = load64(a + n) ^ load64(b + n))
            return std::min(limit, n + static_cast<std::size_t>(std::countr_zero(diff)) / 8);
    }
    return limit;
}

}  // namespace

MatchFinder::MatchFinder(std::size_t chainLimit)
    : chainLimit_(chainLimit), head_(1u << kHashBits, -1), previous_(kWindowSize, -1), head3_(1u << kHash3Bits, -1) {
    // Only the blanks just before the first byte are needed: any earlier blank run is also
    // found there.
    base_ = next_ = kWindowSize - kMaxMatch;
    end_ = kWindowSize;
    text_.assign(kMaxMatch + kPadding, 0);
    std::fill_n(text_.begin(), kMaxMatch, kWindowFill);
}

void MatchFinder::append(Bytes data) {
    text_.resize(static_cast<std::size_t>(end_ - base_));
    text_.insert(text_.end(), data.begin(), data.end());
    text_.resize(text_.size() + kPadding, 0);
    end_ += data.size();
}

unsigned MatchFinder::hashAt(std::uint64_t position) const {
    const std::uint8_t* p = at(position);
    std::uint32_t key = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    return (key * 2654435761u) >> (32 - kHashBits);
}

unsigned MatchFinder::hash3At(std::uint64_t position) const {
    const std::uint8_t* p = at(position);
    std::uint32_t key = p[0] | p[1] << 8 | p[2] << 16;
    return (key * 2654435761u) >> (32 - kHash3Bits);
}

void MatchFinder::insert(std::uint64_t position) {
    unsigned hash = hashAt(position);
    previous_[position & kWindowMask] = head_[hash];
    head_[hash] = static_cast<std::int64_t>(position);
    head3_[hash3At(position)] = static_cast<std::int64_t>(position);
}

// Candidates come from the chain of positions that share the next four bytes' hash; the chain
// of a position holds only older positions, and those still inside the window have their links
// intact, since a link is overwritten only a whole window later. A match of just three bytes is
// looked for at the newest position that shares their hash.
Match MatchFinder::longestAt(std::uint64_t position, std::size_t limit, std::size_t lastDistance) const {
    std::int64_t oldest = static_cast<std::int64_t>(position - kWindowSize);
    const std::uint8_t* here = at(position);
    Match best;
    std::size_t bestLength = kMinMatch - 1;
    auto consider = [&](std::int64_t candidate) {
        const std::uint8_t* there = at(static_cast<std::uint64_t>(candidate));
        if (there[bestLength] != here[bestLength]) return;
        std::size_t length = commonLength(there, here, limit);
        if (length > bestLength) {
            bestLength = length;
            best = {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(position - candidate)};
        }
    };
    // Inside a repeat the previous position's distance usually goes on matching; when it
    // reaches the limit no other candidate can be longer.
    if (lastDistance != 0) {
        consider(static_cast<std::int64_t>(position - lastDistance));
        if (bestLength == limit) return best;
    }
    if (limit < 4) {
        std::int64_t candidate = head3_[hash3At(position)];
        if (candidate >= oldest) consider(candidate);
        return best;
    }
    std::int64_t candidate = head_[hashAt(position)];
    for (std::size_t steps = 0; candidate >= oldest && steps < chainLimit_;
         ++steps, candidate = previous_[static_cast<std::uint64_t>(candidate) & kWindowMask]) {
        consider(candidate);
        if (bestLength == limit) return best;
    }
    if (bestLength < kMinMatch) {
        candidate = head3_[hash3At(position)];
        if (candidate >= oldest) consider(candidate);
    }
    return best;
}

void MatchFinder::search(std::size_t count, bool atEnd, std::vector<Match>& out) {
    dropSearchedBytes();
    for (; next_ < kWindowSize; ++next_) insert(next_);
    for (std::uint64_t stop = next_ + count; next_ < stop; ++next_) {
        std::size_t limit = atEnd ? std::min<std::uint64_t>(kMaxMatch, end_ - next_) : kMaxMatch;
        if (limit < kMinMatch) {
            out.push_back({});
            continue;
        }
        Match found = longestAt(next_, limit, lastDistance_);
        lastDistance_ = found.distance;
        out.push_back(found);
        insert(next_);
    }
}

void MatchFinder::dropSearchedBytes() {
    std::uint64_t keepFrom = next_ > kWindowSize ? next_ - kWindowSize : 0;
    if (keepFrom < base_ + kDropThreshold) return;
    std::size_t drop = static_cast<std::size_t>(keepFrom - base_);
    text_.erase(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(drop));
    base_ = keepFrom;
}

}  // namespace platform::lz
