// This process's link to the desktop service of its PC.
//
// The connection is made on first use: the first program of a PC starts the service (a copy of
// its own image in service mode) under the PC's start lock, so two programs starting at once
// still share one desktop. A reader thread takes the service's frames: answers to calls go to
// the caller, messages for this process's windows go to the inbox that the window layer set.
#pragma once

#include "desktop/wire.h"

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform::desktop {

// Keyboard or mouse input for a window of this process (see InputMessage).
struct InputDelivery {
    std::uint64_t window = 0;
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    std::int32_t x = 0, y = 0;
    std::uint32_t time = 0;
};

// What the service hands to this process; called on the reader thread.
class Inbox {
public:
    virtual ~Inbox() = default;
    // DELIVERY is 0 for a posted message, else the id that the answer (sendReply) must carry.
    virtual void deliver(std::uint64_t delivery, std::uint64_t window, std::uint32_t message, std::uint64_t wParam,
                         std::int64_t lParam) = 0;
    virtual void input(const InputDelivery& input) = 0;
    virtual void endSession() = 0;
};

// How this process introduces itself to the service.
struct Identity {
    bool program = false;      // a program of the PC (counted by `tvpc wait`, logged)
    std::string imageHost;     // host path of the running image
    std::string commandLine;   // as the program received it
};

// The desktop of the PC in ROOT was killed while it served, or is found left behind by a killed
// service.
class DesktopGone : public std::runtime_error {
public:
    explicit DesktopGone(const std::filesystem::path& root)
        : std::runtime_error("the desktop of PC " + root.string() + " is not running: its service has gone") {}
};

class Connection {
public:
    // The connection to the current PC's desktop; starts the service when none runs.
    // Throws std::runtime_error when neither is possible.
    static Connection& get();
    // The connection when the desktop of the current PC runs; never starts one.
    static Connection* existing();
    // The same for those who report on the desktop: throws DesktopGone when its service was
    // killed (it left its socket behind), where existing() sees no desktop.
    static Connection* running();

    static void setIdentity(Identity identity);
    static void setInbox(Inbox* inbox);
    // Called on the reader thread after every answer and when the service goes away.
    static void setAnswerHook(std::function<void()> hook);
    // Wakes every wait for an answer and runs the answer hook (a started process ended).
    static void wakeWaiters();

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void notify(Kind kind, const Writer& payload = {});
    // A call that waits for its answer. Throws DesktopGone when the service has gone.
    Reader call(Kind kind, const Writer& payload = {});

    // A call answered later: start it, then look for the answer.
    std::uint64_t startCall(Kind kind, const Writer& payload = {});
    enum class State { waiting, answered, failed };
    State answer(std::uint64_t call, std::optional<Reader>& out);
    // Waits in real time until CALL is answered, STOP() holds or DEADLINE passes.
    State waitAnswer(std::uint64_t call, std::chrono::steady_clock::time_point deadline,
                     const std::function<bool()>& stop, std::optional<Reader>& out);
    void abandon(std::uint64_t call);

    bool alive() const;
    // Whether the service has taken every change of this program's windows that it was told of:
    // then what it publishes of the windows includes them.
    bool windowsCaughtUp() const;
    const std::filesystem::path& runFolder() const { return runFolder_; }

private:
    enum class Join { orStart, ifRunning, orReportGone };
    Connection(std::filesystem::path runFolder, int fd);
    static std::unique_ptr<Connection> open(const std::filesystem::path& root, Join join);
    static Connection* join(Join how);
    static Connection* adopt(std::unique_ptr<Connection> made, const std::filesystem::path& root);
    void readLoop();
    void dispatch(Frame& frame);
    void write(const std::string& bytes);

    std::filesystem::path runFolder_;
    int fd_;
    std::mutex writeLock_;
    mutable std::mutex lock_;
    std::condition_variable answered_;
    bool gone_ = false;
    std::atomic<bool> retired_{false};  // left for another PC: its end is no loss
    std::uint64_t nextCall_ = 1;
    std::map<std::uint64_t, std::optional<Reader>> answers_;  // nullopt: not yet answered
    // Notices of window changes written, and how many of them an answered call followed.
    std::atomic<std::uint64_t> windowNotices_{0};
    std::atomic<std::uint64_t> windowNoticesTaken_{0};
};

}  // namespace platform::desktop
