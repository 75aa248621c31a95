// A key of the remote held from the console's page. A click is one press: one read of the PC's
// receiver card (the agent reads it every 20 ms), however long the mouse button took to come up.
// A key held longer repeats as a keyboard's key does: after the repeat delay it is on the card
// for every read, one read per 20 ms held, fed as the time passes, a little ahead of the reader,
// so that the agent sees one unbroken hold (the pointer pad accelerates, the task switcher stays
// open). The hold lasts only while the page keeps renewing it: a page closed or cut off lets the
// key go within a second.
#pragma once

#include "port/receiver_queue.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace console {

class RemoteHold {
public:
    using Clock = std::chrono::steady_clock;

    // How long a hold lasts after the page last said it still holds the key.
    static constexpr auto kLease = std::chrono::milliseconds(1000);
    static constexpr auto kReadPeriod = std::chrono::milliseconds(20);
    // How long a key is held before it repeats, as a keyboard's.
    static constexpr auto kRepeatDelay = std::chrono::milliseconds(500);
    // Each read is put on the card this long before its time, and the feeding looks this often.
    static constexpr auto kLead = std::chrono::milliseconds(10);
    static constexpr auto kFeedPeriod = std::chrono::milliseconds(10);

    explicit RemoteHold(const std::filesystem::path& queueFile) : queue_(queueFile) {}

    // The page holds the key of CODE (again): it stays down until release() or the lease ends.
    void hold(std::uint8_t code, Clock::time_point now);
    // The page let go of the key of CODE; a key other than the one held is left alone.
    void release(std::uint8_t code);
    // Lets go of whatever is held.
    void releaseAll() { held_.reset(); }

    // Feeds the held key and ends an expired hold; the time to call again, none while nothing is held.
    std::optional<Clock::time_point> tick(Clock::time_point now);

    std::optional<std::uint8_t> held() const;

private:
    struct Held {
        std::uint8_t code;
        Clock::time_point since;
        Clock::time_point until;
        std::uint64_t reads;  // reads of the card fed so far
    };
    platform::port::ReceiverQueue queue_;
    std::optional<Held> held_;
};

}  // namespace console
