// Tells the console when the PC's screen may have changed: a thread waits on the desktop for a
// new screen generation (a window painted, moved, raised, shown or gone) and makes a descriptor
// readable. Nothing is read or composed while nothing changes.
#pragma once

#include <atomic>
#include <thread>

namespace console {

class ScreenFeed {
public:
    // Connects to the desktop of the current PC, starting it when none runs.
    ScreenFeed();
    ~ScreenFeed();
    ScreenFeed(const ScreenFeed&) = delete;
    ScreenFeed& operator=(const ScreenFeed&) = delete;

    // Readable once the screen may have changed since the last take().
    int fd() const { return event_; }
    // Clears the readiness; true when a change was pending.
    bool take();

private:
    void watch();

    int event_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace console
