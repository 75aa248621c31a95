#include "remote_hold.h"

#include "port/port_input.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace console {

void RemoteHold::hold(std::uint8_t code, Clock::time_point now) {
    if (held_ && held_->code == code) {
        held_->until = now + kLease;
        return;
    }
    // A new press: the idle code first when something is still on the card, so that two holds
    // in a row are read as two presses, not one.
    std::vector<platform::port::Press> presses;
    if (queue_.waiting() > 0) presses.push_back({platform::port::kIdleCode, 1});
    presses.push_back({code, 1});
    queue_.press(presses);
    held_ = Held{code, now, now + kLease, 1};
}

void RemoteHold::release(std::uint8_t code) {
    if (held_ && held_->code == code) held_.reset();
}

std::optional<RemoteHold::Clock::time_point> RemoteHold::tick(Clock::time_point now) {
    if (!held_) return std::nullopt;
    if (now >= held_->until) {
        held_.reset();
        return std::nullopt;
    }
    // The press's own read, then nothing until the repeat delay is over, then a read a period.
    const Clock::time_point repeats = held_->since + kRepeatDelay;
    if (now + kLead < repeats) return std::min(repeats - kLead, held_->until);
    auto due = static_cast<std::uint64_t>(2 + (now + kLead - repeats) / kReadPeriod);
    if (due > held_->reads) {
        // While nobody reads the card the reads due are dropped, not heaped up on it.
        if (queue_.waiting() <= 1) {
            platform::port::Press more{held_->code, static_cast<std::uint32_t>(std::min<std::uint64_t>(due - held_->reads, 2))};
            try {
                queue_.press({&more, 1});
            } catch (const std::runtime_error&) {
                // The card is full of presses nobody reads: the key is let go.
                held_.reset();
                return std::nullopt;
            }
        }
        held_->reads = due;
    }
    return now + kFeedPeriod;
}

std::optional<std::uint8_t> RemoteHold::held() const {
    if (!held_) return std::nullopt;
    return held_->code;
}

}  // namespace console
