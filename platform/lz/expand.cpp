#include "lz/expand.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace platform::lz {
namespace {

// Output bytes gathered before a streaming expansion hands them over.
constexpr std::size_t kHandOverSize = 1 << 16;
// The most bytes one group can write.
constexpr std::size_t kMaxGroupOutput = kItemsPerGroup * kMaxMatch;

// Decodes the data that follows the header. The window is the output itself: a match's window
// position turns into a distance back from the current output byte, and a distance reaching
// before the first byte reads the blanks that the window started with. The output is either the
// whole expanded file, or a buffer that is handed over whenever it fills, keeping the last
// window's worth of bytes for the matches that follow.
class Decoder {
public:
    // Into OUT, which has room for all LENGTH bytes.
    Decoder(Bytes data, std::uint8_t* out, std::size_t length)
        : in_(data.data()), inEnd_(data.data() + data.size()), base_(out), out_(out), bufferEnd_(out + length),
          length_(length) {}

    // Into a buffer of our own, handed to SINK piece by piece.
    Decoder(Bytes data, std::size_t length, const ExpandSink& sink)
        : in_(data.data()), inEnd_(data.data() + data.size()), buffer_(kWindowSize + kHandOverSize + kMaxGroupOutput),
          base_(buffer_.data()), out_(base_), bufferEnd_(base_ + buffer_.size()), length_(length), sink_(&sink) {}

    void run() {
        while (written() < length_) {
            if (sink_ && static_cast<std::size_t>(bufferEnd_ - out_) < kMaxGroupOutput) handOver();
            if (in_ == inEnd_) truncated();
            unsigned control = *in_++;
            if (inEnd_ - in_ >= static_cast<std::ptrdiff_t>(kItemsPerGroup * 2) && left() >= kMaxGroupOutput &&
                bufferEnd_ - out_ >= static_cast<std::ptrdiff_t>(kMaxGroupOutput))
                fullGroup(control);
            else
                lastGroups(control);
        }
        if (sink_) handOver();
        std::size_t extra = static_cast<std::size_t>(inEnd_ - in_);
        if (extra > kMaxGroupSize)
            throw FormatError(Fault::Overlong, "the data goes on past the recorded length of " +
                                                   std::to_string(length_) + " bytes (" + std::to_string(extra) +
                                                   " bytes left over)");
    }

private:
    std::size_t written() const { return handedOver_ + static_cast<std::size_t>(out_ - base_); }
    std::size_t left() const { return length_ - written(); }

    // Hands over the bytes not yet handed over and keeps the last window of them in front.
    void handOver() {
        std::size_t fresh = static_cast<std::size_t>(out_ - base_) - kept_;
        if (fresh == 0) return;
        (*sink_)(Bytes(base_ + kept_, fresh));
        std::size_t keep = std::min<std::size_t>(kWindowSize, static_cast<std::size_t>(out_ - base_));
        std::memmove(base_, out_ - keep, keep);
        handedOver_ += static_cast<std::size_t>(out_ - base_) - keep;
        out_ = base_ + keep;
        kept_ = keep;
    }

    [[noreturn]] void truncated() const {
        throw FormatError(Fault::Truncated, "the data ends after " + std::to_string(written()) + " of " +
                                                std::to_string(length_) + " bytes");
    }

    // Distance back from the current output byte to window position POSITION: 1 to 4096.
    std::size_t distanceTo(std::size_t position) const {
        std::size_t writePosition = (kFirstWritePosition + written()) & kWindowMask;
        return ((writePosition - position - 1) & kWindowMask) + 1;
    }

    // A group with room for eight items on both sides: no bounds checks per item. The room also
    // lets a short match be copied in one 16-byte move.
    void fullGroup(unsigned control) {
        if (control == 0xFF) {
            std::memcpy(out_, in_, kItemsPerGroup);
            out_ += kItemsPerGroup;
            in_ += kItemsPerGroup;
            return;
        }
        for (std::size_t item = 0; item < kItemsPerGroup; ++item, control >>= 1) {
            if (control & 1) {
                *out_++ = *in_++;
                continue;
            }
            auto [distance, count] = readMatch();
            if (distance <= written())
                copyMatch(distance, count);
            else
                copyMatchFromStart(distance, count);
        }
    }

    // Groups near the end of either side: every item is checked.
    void lastGroups(unsigned control) {
        for (std::size_t item = 0; item < kItemsPerGroup && left() > 0; ++item, control >>= 1) {
            if (control & 1) {
                if (in_ == inEnd_) truncated();
                *out_++ = *in_++;
                continue;
            }
            if (inEnd_ - in_ < 2) truncated();
            auto [distance, count] = readMatch();
            if (count > left())
                throw FormatError(Fault::Overlong, "a match at byte " + std::to_string(written()) +
                                                       " runs past the recorded length of " +
                                                       std::to_string(length_) + " bytes");
            copyMatchFromStart(distance, count);
        }
    }

    struct Match {
        std::size_t distance;
        std::size_t count;
    };
    Match readMatch() {
        std::size_t low = in_[0], high = in_[1];
        in_ += 2;
        return {distanceTo(low | (high & 0xF0) << 4), (high & 0x0F) + kMinMatch};
    }

    // A match whose source lies wholly in the output written so far. Overlapping matches repeat
    // the bytes just written, as the window does.
    void copyMatch(std::size_t distance, std::size_t count) {
        const std::uint8_t* from = out_ - distance;
        if (distance >= 16) {
            std::memcpy(out_, from, 16);
            if (count > 16) {
                out_[16] = from[16];
                out_[17] = from[17];
            }
        } else if (distance == 1) {
            std::memset(out_, from[0], count);
        } else {
            for (std::size_t i = 0; i < count; ++i) out_[i] = from[i];
        }
        out_ += count;
    }

    // A match copied byte by byte, which may begin in the blanks before the first byte. The
    // buffer holds at least a window behind the output once anything was handed over, so only
    // a source before the first byte lies before the buffer.
    void copyMatchFromStart(std::size_t distance, std::size_t count) {
        auto from = (out_ - base_) - static_cast<std::ptrdiff_t>(distance);
        for (std::size_t i = 0; i < count; ++i, ++from) *out_++ = from < 0 ? kWindowFill : base_[from];
    }

    const std::uint8_t* in_;
    const std::uint8_t* inEnd_;
    std::vector<std::uint8_t> buffer_;  // a streaming expansion's output buffer
    std::uint8_t* base_;
    std::uint8_t* out_;
    std::uint8_t* bufferEnd_;
    std::size_t length_;
    const ExpandSink* sink_ = nullptr;
    std::size_t handedOver_ = 0;  // bytes handed over and no longer in front of base_
    std::size_t kept_ = 0;        // bytes at base_ already handed over, kept as the window
};

// The recorded length, refused before any room is made for it when the data cannot reach it:
// a damaged header must not cost gigabytes. Each data byte yields at most half a longest match.
std::size_t checkedLength(Bytes file) {
    Header header = readHeader(file);
    std::size_t dataSize = file.size() - kHeaderSize;
    if (header.length > dataSize * (kMaxMatch / 2))
        throw FormatError(Fault::Truncated, "the recorded length of " + std::to_string(header.length) +
                                                " bytes is more than " + std::to_string(dataSize) +
                                                " bytes of data can hold");
    return header.length;
}

}  // namespace

std::vector<std::uint8_t> expand(Bytes file) {
    std::size_t length = checkedLength(file);
    std::vector<std::uint8_t> out(length);
    Decoder(file.subspan(kHeaderSize), out.data(), length).run();
    return out;
}

std::uint32_t expandTo(Bytes file, const ExpandSink& sink) {
    std::size_t length = checkedLength(file);
    Decoder(file.subspan(kHeaderSize), length, sink).run();
    return static_cast<std::uint32_t>(length);
}

}  // namespace platform::lz
