#include "screen_feed.h"

#include "desktop/connection.h"
#include "desktop/wire.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace console {
namespace {

using platform::desktop::Connection;
using platform::desktop::Kind;
using platform::desktop::Writer;

// How often the watcher looks whether it should stop while it waits for a change.
constexpr auto kStopCheck = std::chrono::milliseconds(500);

void signal(int fd) {
    std::uint64_t one = 1;
    (void)!::write(fd, &one, sizeof one);
}

}  // namespace

ScreenFeed::ScreenFeed() : event_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (event_ < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
    Connection::get();  // the desktop runs from now on, or this throws with the reason
    thread_ = std::thread([this] { watch(); });
}

ScreenFeed::~ScreenFeed() {
    stopping_ = true;
    Connection::wakeWaiters();
    thread_.join();
    ::close(event_);
}

bool ScreenFeed::take() {
    std::uint64_t count = 0;
    return ::read(event_, &count, sizeof count) == sizeof count && count > 0;
}

void ScreenFeed::watch() {
    std::uint64_t generation = 0;
    auto stop = [this] { return stopping_.load(); };
    while (!stopping_) {
        try {
            Connection& desktop = Connection::get();
            std::uint64_t call = desktop.startCall(Kind::awaitChange, Writer().u64(generation));
            std::optional<platform::desktop::Reader> answer;
            Connection::State state = Connection::State::waiting;
            while (state == Connection::State::waiting && !stopping_)
                state = desktop.waitAnswer(call, std::chrono::steady_clock::now() + kStopCheck, stop, answer);
            if (state == Connection::State::answered) {
                generation = answer->u64();
                signal(event_);
            } else if (state == Connection::State::waiting) {
                desktop.abandon(call);
            } else {
                // The desktop went away: whatever it showed is gone, and the next one starts anew.
                generation = 0;
                signal(event_);
            }
        } catch (const std::exception&) {
            // No desktop could be started now; the next try comes after a pause.
            std::this_thread::sleep_for(kStopCheck);
        }
    }
}

}  // namespace console
