#include "lz/compress.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace platform::lz {
namespace {

// Bits per item, the control bit included.
constexpr std::uint32_t kLiteralCost = 9;
constexpr std::uint32_t kMatchCost = 17;

// Positions searched and parsed together. A block's last item may run past its end; the next
// block's parse then starts where that item ends.
constexpr std::size_t kBlockSize = 1 << 18;

// Compressed bytes gathered before they are handed over.
constexpr std::size_t kHandOverSize = 1 << 16;

}  // namespace

Compressor::Compressor(const Header& header, Sink sink, std::size_t chainLimit)
    : finder_(chainLimit), sink_(std::move(sink)), length_(header.length) {
    auto bytes = makeHeader(header);
    sink_(bytes);
    matches_.reserve(kBlockSize);
    cost_.resize(kBlockSize + kMaxMatch + 1);
    step_.resize(kBlockSize);
}

void Compressor::write(Bytes data) {
    written_ += data.size();
    if (written_ > length_) throw std::logic_error("more bytes written than the header announced");
    // A block at a time, so that a large write does not gather in the finder.
    while (!data.empty()) {
        Bytes piece = data.first(std::min(data.size(), kBlockSize));
        finder_.append(piece);
        data = data.subspan(piece.size());
        while (finder_.unsearched() >= kBlockSize + kMaxMatch) compressBlock(kBlockSize, false);
    }
}

void Compressor::finish() {
    if (written_ != length_) throw std::logic_error("fewer bytes written than the header announced");
    if (std::size_t left = finder_.unsearched()) compressBlock(left, true);
    handOver(out_.size());
}

// The cheapest item lengths (1 for a literal) by dynamic programming from the block's end: at
// each position every length up to the longest match is tried, since any prefix of a match is
// one. What lies past the block's end counts as free, which costs at most one item per block.
void Compressor::compressBlock(std::size_t count, bool atEnd) {
    matches_.clear();
    finder_.search(count, atEnd, matches_);
    std::fill_n(cost_.begin() + static_cast<std::ptrdiff_t>(count), kMaxMatch + 1, 0);
    for (std::size_t at = count; at-- > 0;) {
        std::uint32_t best = kLiteralCost + cost_[at + 1];
        std::uint8_t bestStep = 1;
        for (std::size_t length = kMinMatch; length <= matches_[at].length; ++length) {
            std::uint32_t viaMatch = kMatchCost + cost_[at + length];
            if (viaMatch < best) {
                best = viaMatch;
                bestStep = static_cast<std::uint8_t>(length);
            }
        }
        cost_[at] = best;
        step_[at] = bestStep;
    }
    std::uint64_t blockEnd = blockStart_ + count;
    while (parsed_ < blockEnd) {
        std::size_t index = static_cast<std::size_t>(parsed_ - blockStart_);
        std::size_t length = step_[index];
        if (length == 1)
            literal(finder_.byteAt(parsed_));
        else
            match(parsed_, matches_[index], length);
        parsed_ += length;
    }
    blockStart_ = blockEnd;
    if (out_.size() >= kHandOverSize) handOver(control_);
}

void Compressor::literal(std::uint8_t byte) {
    if (items_ == kItemsPerGroup) {
        control_ = out_.size();
        out_.push_back(0);
        items_ = 0;
    }
    out_[control_] |= static_cast<std::uint8_t>(1u << items_++);
    out_.push_back(byte);
}

void Compressor::match(std::uint64_t at, const Match& found, std::size_t length) {
    if (items_ == kItemsPerGroup) {
        control_ = out_.size();
        out_.push_back(0);
        items_ = 0;
    }
    ++items_;
    std::size_t position = static_cast<std::size_t>(kFirstWritePosition + at - found.distance) & kWindowMask;
    out_.push_back(static_cast<std::uint8_t>(position & 0xFF));
    out_.push_back(static_cast<std::uint8_t>((position >> 4 & 0xF0) | (length - kMinMatch)));
}

// Hands over the first BYTES of out_; the open group's control byte is still to be completed.
void Compressor::handOver(std::size_t bytes) {
    if (bytes == 0) return;
    sink_(Bytes(out_.data(), bytes));
    out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(bytes));
    control_ -= std::min(control_, bytes);
}

void checkCompressibleLength(std::uint64_t length) {
    if (length > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a file of 4 GiB or more cannot be compressed in the LZ expand format");
}

std::vector<std::uint8_t> compress(Bytes data, char missing, std::size_t chainLimit) {
    checkCompressibleLength(data.size());
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + data.size() + data.size() / 8 + 1);
    Compressor compressor({missing, static_cast<std::uint32_t>(data.size())},
                          [&out](Bytes bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); },
                          chainLimit);
    compressor.write(data);
    compressor.finish();
    return out;
}

char missingCharacter(std::string_view fileName) { return fileName.empty() ? '\0' : fileName.back(); }

}  // namespace platform::lz
