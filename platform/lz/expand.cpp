#include "lz/expand.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace platform::lz {
namespace {

// Output bytes gathered before a streaming expansion hands them over, and input bytes it reads at once.
constexpr std::size_t kHandOverSize = 1 << 16;
constexpr std::size_t kReadSize = 1 << 16;
// The most bytes one group can write.
constexpr std::size_t kMaxGroupOutput = kItemsPerGroup * kMaxMatch;
// Input that a group decoded without checks may touch: its own bytes, and a whole run of
// literals copied from its last item.
constexpr std::size_t kFastInputMargin = kMaxGroupSize + kItemsPerGroup;

// Copies a match whose source lies wholly in the output before OUT, DISTANCE bytes back.
// Overlapping matches repeat the bytes just written, as the window does. There is room for a
// longest match after OUT, so short copies are made in whole moves of 8 or 16 bytes.
inline void copyMatch(std::uint8_t* out, std::size_t distance, std::size_t count) {
    const std::uint8_t* from = out - distance;
    if (distance >= 16) {
        std::memcpy(out, from, 16);
        std::memcpy(out + 16, from + 16, 2);
    } else if (distance >= 8) {
        std::memcpy(out, from, 8);
        std::memcpy(out + 8, from + 8, 8);
        std::memcpy(out + 16, from + 16, 2);
    } else if (distance == 1) {
        std::memset(out, from[0], count);
    } else {
        for (std::size_t i = 0; i < count; ++i) out[i] = from[i];
    }
}

// Decodes the data that follows the header. The window is the output itself: a match's window
// position turns into a distance back from the current output byte, and a distance reaching
// before the first byte reads the blanks that the window started with. The output is either the
// whole expanded file, or a buffer that is handed over whenever it fills, keeping the last
// window's worth of bytes for the matches that follow. The input is either the whole data, or a
// buffer filled from a source whenever less than a group is left in it.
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

    // From SOURCE, read into a buffer of our own a piece at a time, and handed to SINK likewise.
    Decoder(const ExpandSource& source, std::size_t length, const ExpandSink& sink) : Decoder(Bytes(), length, sink) {
        source_ = &source;
        inBuffer_.resize(kReadSize);
        in_ = inEnd_ = inBuffer_.data();
    }

    void run() {
        while (written() < length_) {
            if (sink_ && static_cast<std::size_t>(bufferEnd_ - out_) < kMaxGroupOutput) handOver();
            if (inEnd_ - in_ < static_cast<std::ptrdiff_t>(kFastInputMargin)) refill();
            if (in_ == inEnd_) truncated();
            if (!fullGroups()) lastGroup(*in_++);
        }
        if (sink_) handOver();
        std::size_t extra = static_cast<std::size_t>(inEnd_ - in_);
        while (extra <= kMaxGroupSize && !sourceEnded()) {
            in_ = inEnd_;
            refill();
            extra += static_cast<std::size_t>(inEnd_ - in_);
        }
        if (extra > kMaxGroupSize)
            throw FormatError(Fault::Overlong, "the data goes on past the recorded length of " +
                                                   std::to_string(length_) + " bytes (" + std::to_string(extra) +
                                                   " bytes left over)");
    }

private:
    bool sourceEnded() const { return !source_ || sourceEnded_; }

    // Moves the unread input to the front of the input buffer and fills the rest from the source.
    void refill() {
        if (sourceEnded()) return;
        std::size_t unread = static_cast<std::size_t>(inEnd_ - in_);
        std::memmove(inBuffer_.data(), in_, unread);
        while (unread < inBuffer_.size()) {
            std::size_t n = (*source_)(std::span(inBuffer_).subspan(unread));
            if (n == 0) {
                sourceEnded_ = true;
                break;
            }
            unread += n;
        }
        in_ = inBuffer_.data();
        inEnd_ = in_ + unread;
    }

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

    // Decodes groups for as long as both sides have room for a whole one, with no bounds checks
    // per item; false when there was no room for one. The pointers live in locals here: a byte
    // stored through a member pointer would make the compiler reload every member after it.
    bool fullGroups() {
        const std::size_t room = std::min(static_cast<std::size_t>(bufferEnd_ - out_), left());
        if (inEnd_ - in_ < static_cast<std::ptrdiff_t>(kFastInputMargin) || room < kMaxGroupOutput) return false;
        const std::uint8_t* in = in_;
        const std::uint8_t* const inLast = inEnd_ - kFastInputMargin;
        std::uint8_t* out = out_;
        std::uint8_t* const outLast = out + (room - kMaxGroupOutput);
        std::uint8_t* const base = base_;
        // The window position of the byte at BASE.
        const std::size_t basePosition = kFirstWritePosition + handedOver_;
        while (in <= inLast && out <= outLast) {
            // A group is runs of literals, each copied in one move, parted by matches: a branch
            // per match and not per item, as the items' kinds follow no pattern a predictor learns.
            // Bits past the group's items are zero, so no run reaches past them.
            unsigned kinds = *in++;
            std::size_t items = kItemsPerGroup;
            for (;;) {
                const auto run = static_cast<std::size_t>(std::countr_one(kinds));
                std::memcpy(out, in, kItemsPerGroup);
                out += run;
                in += run;
                items -= run;
                if (items == 0) break;
                kinds >>= run + 1;
                const std::size_t position = in[0] | (in[1] & 0xF0u) << 4;
                const std::size_t count = (in[1] & 0x0Fu) + kMinMatch;
                in += 2;
                const std::size_t at = static_cast<std::size_t>(out - base);
                const std::size_t distance = ((basePosition + at - position - 1) & kWindowMask) + 1;
                if (distance <= at)
                    copyMatch(out, distance, count);
                else
                    copyMatchFromStart(out, distance, count);
                out += count;
                // A group that ends with a match ends here: another run's move would write past
                // the room that the group has.
                if (--items == 0) break;
            }
        }
        in_ = in;
        out_ = out;
        return true;
    }

    // A group near the end of either side: every item is checked.
    void lastGroup(unsigned control) {
        for (std::size_t item = 0; item < kItemsPerGroup && left() > 0; ++item, control >>= 1) {
            if (control & 1) {
                if (in_ == inEnd_) truncated();
                *out_++ = *in_++;
                continue;
            }
            if (inEnd_ - in_ < 2) truncated();
            const std::size_t position = in_[0] | (in_[1] & 0xF0u) << 4;
            const std::size_t count = (in_[1] & 0x0Fu) + kMinMatch;
            in_ += 2;
            if (count > left())
                throw FormatError(Fault::Overlong, "a match at byte " + std::to_string(written()) +
                                                       " runs past the recorded length of " +
                                                       std::to_string(length_) + " bytes");
            const std::size_t writePosition = (kFirstWritePosition + written()) & kWindowMask;
            copyMatchFromStart(out_, ((writePosition - position - 1) & kWindowMask) + 1, count);
            out_ += count;
        }
    }

    // A match copied byte by byte, which may begin in the blanks before the first byte. The
    // buffer holds at least a window behind the output once anything was handed over, so only
    // a source before the first byte lies before the buffer.
    void copyMatchFromStart(std::uint8_t* out, std::size_t distance, std::size_t count) const {
        auto from = (out - base_) - static_cast<std::ptrdiff_t>(distance);
        for (std::size_t i = 0; i < count; ++i, ++from) out[i] = from < 0 ? kWindowFill : base_[from];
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
    const ExpandSource* source_ = nullptr;
    std::vector<std::uint8_t> inBuffer_;  // a streaming expansion's input buffer
    bool sourceEnded_ = false;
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

std::uint32_t expandFrom(const Header& header, const ExpandSource& source, const ExpandSink& sink) {
    Decoder(source, header.length, sink).run();
    return header.length;
}

}  // namespace platform::lz
