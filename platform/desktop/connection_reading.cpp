// The reader thread of a connection: it takes the service's frames and those of the links of other
// programs to this one, and hands each to whom it is for; when the desktop goes, so do the links.
#include "desktop/connection.h"

#include "desktop/connection_shared.h"
#include "desktop/output_relay.h"
#include "desktop/socket_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform::desktop {

using connecting::shared;

void Connection::readLoop() {
    std::string buffer;
    try {
        for (;;) {
            // A link made in this round is read from the next: what the service delivered before
            // the link is taken before anything that came on it.
            const std::vector<std::shared_ptr<PeerLink>> links = incomingLinks();
            std::vector<pollfd> ready{{fd_, POLLIN, 0}};
            for (const std::shared_ptr<PeerLink>& link : links) ready.push_back({link->fd(), POLLIN, 0});
            if (::poll(ready.data(), ready.size(), -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (ready[0].revents && !readService(buffer)) break;
            for (std::size_t i = 0; i < links.size(); ++i)
                if (ready[i + 1].revents) takeMessages(links[i]);
        }
    } catch (const WireError& e) {
        // A broken stream ends the connection like a closed one, but is told as what it is.
        std::lock_guard guard(lock_);
        refused_ = std::string("the desktop of PC ") + runFolder_.parent_path().string() + " sent what this program refuses: " + e.what();
    }
    // The links belong to this desktop and end with it.
    for (int fd : passed_) ::close(fd);
    passed_.clear();
    {
        std::lock_guard guard(lock_);
        for (const auto& [peer, link] : incoming_) link->end();
        for (const auto& [peer, link] : outgoing_) link->end();
        incoming_.clear();
        outgoing_.clear();
        roads_.clear();
    }
    std::function<void()> hook;
    bool program;
    {
        std::lock_guard guard(shared().lock);
        hook = shared().answerHook;
        program = shared().identity.program;
    }
    // A program whose desktop has gone has no windows any more and nobody to end it: it ends
    // itself rather than run on unseen.
    if (program && !retired_) {
        std::string why;
        {
            std::lock_guard guard(lock_);
            why = refused_.empty() ? DesktopGone(runFolder_.parent_path()).what() : refused_;
        }
        std::fprintf(stderr, "%s\n", (why + "; program " + std::to_string(::getpid()) +
                                      " ends").c_str());
        awaitOutputLogged();
        std::_Exit(EXIT_FAILURE);
    }
    {
        std::lock_guard guard(lock_);
        gone_ = true;
        answered_.notify_all();
    }
    if (hook) hook();
}

bool Connection::readService(std::string& buffer) {
    char chunk[65536];
    ssize_t got = receiveWithDescriptors(fd_, chunk, sizeof chunk, passed_);
    if (got < 0 && errno == EINTR) return true;
    if (got <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(got));
    while (std::optional<Frame> frame = takeFrame(buffer)) dispatch(*frame);
    return true;
}

void Connection::dispatch(Frame& frame) {
    Reader& r = frame.payload;
    switch (frame.kind) {
    case Kind::reply: {
        std::optional<std::uint64_t> departed;
        {
            std::lock_guard guard(lock_);
            if (auto leaving = leaving_.find(frame.id); leaving != leaving_.end()) {
                departed = leaving->second;
                leaving_.erase(leaving);
            } else {
                auto it = answers_.find(frame.id);
                if (it == answers_.end()) return;  // abandoned
                it->second.reply = std::move(r);
            }
        }
        if (departed) peerGone(*departed);
        else answered();
        return;
    }
    case Kind::deliver: {
        const std::uint64_t delivery = r.u64();
        SendAnswer answer;
        if (delivery)
            answer = [this, delivery](std::int64_t result) { notify(Kind::sendReply, Writer().u64(delivery).i64(result)); };
        if (!deliverMessage(r, std::move(answer)) && delivery) notify(Kind::sendReply, Writer().u64(delivery).i64(0));
        return;
    }
    case Kind::peer: {
        const std::uint64_t peer = r.u64();
        const bool outgoing = r.u8() != 0;
        if (passed_.empty()) throw WireError("a link to another program came without its descriptor");
        auto link = std::make_shared<PeerLink>(passed_.front(), peer, outgoing);
        passed_.pop_front();
        {
            std::lock_guard guard(lock_);
            (outgoing ? outgoing_ : incoming_)[peer] = link;
        }
        if (!outgoing && orderAwaited_.exchange(false)) answered();
        return;
    }
    case Kind::input: {
        InputDelivery input;
        input.window = r.u64();
        input.message = r.u32();
        input.wParam = r.u64();
        input.lParam = r.i64();
        input.x = static_cast<std::int32_t>(r.u32());
        input.y = static_cast<std::int32_t>(r.u32());
        input.time = r.u32();
        Inbox* inbox;
        {
            std::lock_guard guard(shared().lock);
            inbox = shared().inbox;
        }
        if (inbox) inbox->input(input);
        return;
    }
    case Kind::idleProbe: {
        const std::uint64_t probe = r.u64();
        const std::uint64_t window = r.u64();
        Inbox* inbox;
        {
            std::lock_guard guard(shared().lock);
            inbox = shared().inbox;
        }
        if (inbox) inbox->idleProbe(window, probe);
        else notify(Kind::idle, Writer().u64(probe));
        return;
    }
    case Kind::endSession: {
        Inbox* inbox;
        {
            std::lock_guard guard(shared().lock);
            inbox = shared().inbox;
        }
        if (inbox) inbox->endSession();
        else std::_Exit(0);
        return;
    }
    default:
        throw WireError("unexpected desktop frame " + std::to_string(static_cast<int>(frame.kind)));
    }
}

}  // namespace platform::desktop
