// A stream between two programs of one PC, made by the desktop service when the first of them
// first sends or posts to a window of the other. Messages then go straight from program to
// program; the service keeps the window table and only introduces them.
//
// A link is one-way in use: the program that asked for it writes its messages (send, post) on
// it and reads the answers; the other reads the messages and writes the answers. So every
// message of one program to another takes one road, and they arrive in the order they left.
// The asking program's threads that wait for answers read them themselves; the other program's
// reader thread reads the messages.
//
// An answer (reply: answered, result, count) also says how many messages the answering program
// had written on its own link to the asker by then: the asker takes those before the answer, as
// the posts that a program makes while it handles a send are queued before the send returns.
#pragma once

#include "desktop/wire.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace platform::desktop {

class PeerLink {
public:
    // PEER: the service's number for the program at the other end. OUTGOING: this program asked
    // for the link and writes its messages on it.
    PeerLink(int fd, std::uint64_t peer, bool outgoing) : fd_(fd), peer_(peer), outgoing_(outgoing) {}
    ~PeerLink();
    PeerLink(const PeerLink&) = delete;
    PeerLink& operator=(const PeerLink&) = delete;

    int fd() const { return fd_; }
    std::uint64_t peer() const { return peer_; }
    bool outgoing() const { return outgoing_; }

    // Writes one whole frame; false when the link has ended (the other program has gone).
    bool write(const std::string& frame);
    // The same for a message of this program's on its own link, counted in MESSAGES once written.
    bool writeMessage(const std::string& frame) {
        if (!write(frame)) return false;
        ++messages;
        return true;
    }
    // Ends the link for both programs; true for the first caller only.
    bool end();
    bool ended() const { return ended_.load(); }

    // Messages written on a link of this program's; messages taken from a link of another's.
    std::atomic<std::uint64_t> messages{0};

    // The bytes read and not yet a whole frame. On a link of this program's, several waiting
    // threads may read: they hold READING.
    std::mutex reading;
    std::string unread;

private:
    std::mutex writeLock_;
    int fd_;
    std::uint64_t peer_;
    bool outgoing_;
    std::atomic<bool> ended_{false};
};

}  // namespace platform::desktop
