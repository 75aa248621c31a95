// This process's link to the desktop service of its PC.
//
// The connection is made on first use: the first program of a PC starts the service (a copy of
// its own image in service mode) under the PC's start lock, so two programs starting at once
// still share one desktop. A reader thread takes the service's frames and those of the links to
// other programs: answers to calls go to the caller, messages for this process's windows go to
// the inbox that the window layer set.
#pragma once

#include "desktop/peer_link.h"
#include "desktop/wire.h"

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

// Called once with the result of a sent message.
using SendAnswer = std::function<void(std::int64_t result)>;

// What the service and the other programs hand to this process; called on the reader thread.
class Inbox {
public:
    virtual ~Inbox() = default;
    // A message for WINDOW: posted when ANSWER is empty, else sent, and ANSWER takes its result.
    // False, with ANSWER not called, when no window of this process has that handle.
    virtual bool deliver(std::uint64_t window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam,
                         SendAnswer answer) = 0;
    virtual void input(const InputDelivery& input) = 0;
    // Say idle with PROBE once the thread of WINDOW has taken what came before and waits for input.
    virtual void idleProbe(std::uint64_t window, std::uint64_t probe) = 0;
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
    // The connection this process already has to the current PC's desktop; never makes one.
    static Connection* connected();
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
    // The top-level windows, topmost first: asked for in parts when they do not fit in one frame.
    // Windows that come or go meanwhile may be missed or seen twice, as in any listing of a desktop
    // that goes on.
    std::vector<WindowRecord> topLevelWindows();

    // A call answered later: start it, then look for the answer.
    std::uint64_t startCall(Kind kind, const Writer& payload = {});
    // Sends a message to WINDOW of another program, as a call answered with (answered, result):
    // on this program's link to the window's program, or through the service without one.
    std::uint64_t startSend(std::uint64_t window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);
    // Posts a message to WINDOW of another program; false when the window is gone. KNOWN: the
    // window table holds the window, so the post needs no word that it is there.
    bool post(std::uint64_t window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam, bool known);
    // A thread that waits may watch links itself and take what comes there, instead of waiting
    // for the reader thread to pass it on: the link on which the answer to CALL comes (null when
    // the reader thread takes it), and the links of other programs to this one.
    std::shared_ptr<PeerLink> answerLink(std::uint64_t call);
    std::vector<std::shared_ptr<PeerLink>> incomingLinks();
    // Takes what has come on LINK; false once nothing more can come there.
    bool take(const std::shared_ptr<PeerLink>& link);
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
    // Waits until the service has taken every change of this program's windows that it was told of.
    void catchUpWindows();
    enum class Join { orStart, ifRunning, orReportGone };
    Connection(std::filesystem::path runFolder, int fd);
    static std::unique_ptr<Connection> open(const std::filesystem::path& root, Join join);
    static Connection* join(Join how);
    static Connection* adopt(std::unique_ptr<Connection> made, const std::filesystem::path& root);
    // The road of messages to WINDOW: this program's link to its owner, or null for the service.
    struct Road {
        std::shared_ptr<PeerLink> link;
        bool gone = false;       // no window has that handle
        bool confirmed = false;  // the service has just said that the window is there
    };
    Road roadTo(std::uint64_t window);
    std::uint64_t failedCall();
    // Whether the messages that the program at the other end of LINK had written to this one
    // before answering (as REPLY says) have been taken. Called with lock_ held.
    bool orderKept(const PeerLink& link, const Reader& reply);
    std::uint64_t messagesWrittenTo(std::uint64_t peer);
    std::uint64_t startLinkCall(const std::shared_ptr<PeerLink>& link, Kind kind, const Writer& payload);
    void readLoop();
    bool readService(std::string& buffer);
    // Reads what has come on LINK and hands each whole frame to HANDLE; false once it has ended.
    bool readFrames(const std::shared_ptr<PeerLink>& link, const std::function<void(Frame&)>& handle);
    bool takeAnswers(const std::shared_ptr<PeerLink>& link);
    bool takeMessages(const std::shared_ptr<PeerLink>& link);
    void linkEnded(const std::shared_ptr<PeerLink>& link);
    void peerGone(std::uint64_t peer);
    void dispatch(Frame& frame);
    void dispatchLink(const std::shared_ptr<PeerLink>& link, Frame& frame);
    void storeAnswer(const std::shared_ptr<PeerLink>& link, Frame& frame);
    // Hands the message that R holds to the inbox; false when no window here has its handle.
    bool deliverMessage(Reader& r, SendAnswer answer);
    void answered();
    void write(const std::string& bytes);

    std::filesystem::path runFolder_;
    int fd_;
    std::mutex writeLock_;
    mutable std::mutex lock_;
    std::condition_variable answered_;
    bool gone_ = false;
    std::string refused_;  // why the service's stream was refused, when it was
    std::atomic<bool> retired_{false};  // left for another PC: its end is no loss
    std::uint64_t nextCall_ = 1;
    struct Pending {
        std::optional<Reader> reply;     // nullopt: not yet answered
        std::shared_ptr<PeerLink> link;  // asked on this link (null: of the service)
    };
    std::map<std::uint64_t, Pending> answers_;
    // The links of other programs to this one, read by the reader thread.
    std::map<std::uint64_t, std::shared_ptr<PeerLink>> incoming_;  // by peer
    std::set<std::uint64_t> incomingEnded_;  // peers whose link to this program has ended
    // Someone waits for messages on a link from another program before taking an answer.
    std::atomic<bool> orderAwaited_{false};
    std::deque<int> passed_;                        // descriptors received, not yet taken; reader thread only
    std::map<std::uint64_t, std::uint64_t> leaving_;  // awaitPeerGone call -> peer
    // The links of this program to others, which carry its messages to their windows.
    std::map<std::uint64_t, std::shared_ptr<PeerLink>> outgoing_;  // by peer
    std::map<std::uint64_t, std::shared_ptr<PeerLink>> roads_;     // by window
    std::set<std::uint64_t> departed_;  // peers whose end the service has confirmed
    // Notices of window changes written, and how many of them an answered call followed.
    std::atomic<std::uint64_t> windowNotices_{0};
    std::atomic<std::uint64_t> windowNoticesTaken_{0};
};

}  // namespace platform::desktop
