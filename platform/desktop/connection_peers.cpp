// The direct road between this program and another one: the link that carries its messages to
// the other's windows, their answers kept in order with what the other wrote before them, and the
// end of a link.
#include "desktop/connection.h"

#include "desktop/connection_shared.h"

#include <sys/socket.h>

#include <cerrno>

namespace platform::desktop {

using connecting::notAnswered;
using connecting::shared;

std::uint64_t Connection::startLinkCall(const std::shared_ptr<PeerLink>& link, Kind kind, const Writer& payload) {
    std::uint64_t call;
    {
        std::lock_guard guard(lock_);
        call = ++nextCall_;
        // A program that has left answers nothing more; one that is leaving is failed with the rest.
        if (departed_.count(link->peer())) {
            answers_[call] = {notAnswered(), nullptr};
            return call;
        }
        answers_[call] = {std::nullopt, link};
    }
    // A write that fails meets a link whose end the reader thread is about to see.
    link->writeMessage(payload.frame(kind, call));
    return call;
}

Connection::Road Connection::roadTo(std::uint64_t window) {
    {
        std::lock_guard guard(lock_);
        auto known = roads_.find(window);
        if (known != roads_.end()) return {known->second};
    }
    Reader r = call(Kind::introduce, Writer().u64(window));
    Road road;
    road.gone = r.u8() == 0;
    road.confirmed = !road.gone;
    const std::uint64_t peer = r.u64();
    if (road.gone) return road;
    // A handle is never given to another window while the desktop runs, so its road holds.
    std::lock_guard guard(lock_);
    auto link = outgoing_.find(peer);
    if (link != outgoing_.end()) roads_[window] = road.link = link->second;
    return road;
}

std::uint64_t Connection::startSend(std::uint64_t window, std::uint32_t message, std::uint64_t wParam,
                                    std::int64_t lParam) {
    Writer w;
    w.u64(window).u32(message).u64(wParam).i64(lParam);
    Road road = roadTo(window);
    if (road.link) return startLinkCall(road.link, Kind::send, w);
    if (!road.gone) return startCall(Kind::send, w);
    return failedCall();
}

bool Connection::post(std::uint64_t window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam,
                      bool known) {
    Writer w;
    w.u64(window).u32(message).u64(wParam).i64(lParam);
    Road road = roadTo(window);
    if (road.gone) return false;
    if (!road.link) {
        if (!known && !road.confirmed) return call(Kind::post, w).u8() != 0;
        notify(Kind::post, w);
        return true;
    }
    // The service says whether a window it does not publish is still there.
    if (!known && !road.confirmed && call(Kind::introduce, Writer().u64(window)).u8() == 0) return false;
    return road.link->writeMessage(w.frame(Kind::post, 0));
}

bool Connection::orderKept(const PeerLink& link, const Reader& reply) {
    Reader count = reply;
    count.u8();
    count.i64();
    const std::uint64_t before = count.u64();
    if (before == 0) return true;
    // Said before looking, so that the reader thread, taking them meanwhile, wakes the waiter.
    orderAwaited_ = true;
    // A link that has ended gave all it had before its end.
    if (incomingEnded_.count(link.peer())) return true;
    auto from = incoming_.find(link.peer());
    return from != incoming_.end() && from->second->messages >= before;
}

std::uint64_t Connection::messagesWrittenTo(std::uint64_t peer) {
    std::lock_guard guard(lock_);
    auto to = outgoing_.find(peer);
    return to == outgoing_.end() ? 0 : to->second->messages.load();
}

std::shared_ptr<PeerLink> Connection::answerLink(std::uint64_t call) {
    std::lock_guard guard(lock_);
    auto it = answers_.find(call);
    return it == answers_.end() ? nullptr : it->second.link;
}

bool Connection::readFrames(const std::shared_ptr<PeerLink>& link, const std::function<void(Frame&)>& handle) {
    // The reader thread and waiting threads may all have seen the same bytes come.
    std::lock_guard reading(link->reading);
    if (link->ended()) return false;
    char chunk[16384];
    ssize_t got = ::recv(link->fd(), chunk, sizeof chunk, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (got <= 0) return false;
    link->unread.append(chunk, static_cast<std::size_t>(got));
    try {
        while (std::optional<Frame> frame = takeFrame(link->unread)) handle(*frame);
        return true;
    } catch (const WireError&) {
        return false;  // a program that writes nonsense on its link loses the link, not the desktop
    }
}

bool Connection::takeAnswers(const std::shared_ptr<PeerLink>& link) {
    if (readFrames(link, [&](Frame& frame) { storeAnswer(link, frame); })) return true;
    linkEnded(link);
    return false;
}

void Connection::storeAnswer(const std::shared_ptr<PeerLink>& link, Frame& frame) {
    if (frame.kind != Kind::reply) throw WireError("unexpected frame on a link to another program");
    {
        std::lock_guard guard(lock_);
        auto it = answers_.find(frame.id);
        if (it == answers_.end() || it->second.link != link || it->second.reply) return;  // abandoned
        it->second.reply = std::move(frame.payload);
    }
    answered();
}

bool Connection::takeMessages(const std::shared_ptr<PeerLink>& link) {
    const bool open = readFrames(link, [&](Frame& frame) {
        dispatchLink(link, frame);
        ++link->messages;
    });
    if (open) {
        if (orderAwaited_.exchange(false)) answered();
        return true;
    }
    if (link->end()) {
        {
            std::lock_guard guard(lock_);
            incoming_.erase(link->peer());
            incomingEnded_.insert(link->peer());
        }
        if (orderAwaited_.exchange(false)) answered();
    }
    return false;
}

std::vector<std::shared_ptr<PeerLink>> Connection::incomingLinks() {
    std::vector<std::shared_ptr<PeerLink>> links;
    std::lock_guard guard(lock_);
    for (const auto& [peer, link] : incoming_) links.push_back(link);
    return links;
}

bool Connection::take(const std::shared_ptr<PeerLink>& link) {
    return link->outgoing() ? takeAnswers(link) : takeMessages(link);
}

void Connection::linkEnded(const std::shared_ptr<PeerLink>& link) {
    if (!link->end()) return;
    // The answers still due fail once the service has let the other program's windows go, so
    // that whoever then asks the desktop finds them gone.
    std::uint64_t call;
    {
        std::lock_guard guard(lock_);
        call = ++nextCall_;
        leaving_[call] = link->peer();
    }
    write(Writer().u64(link->peer()).frame(Kind::awaitPeerGone, call));
}

void Connection::peerGone(std::uint64_t peer) {
    {
        std::lock_guard guard(lock_);
        departed_.insert(peer);
        outgoing_.erase(peer);
        std::erase_if(roads_, [&](const auto& road) { return road.second->peer() == peer; });
        for (auto& [call, pending] : answers_)
            if (pending.link && pending.link->peer() == peer && !pending.reply) pending.reply = notAnswered();
    }
    answered();
}

// A message on a link of another program to this one.
void Connection::dispatchLink(const std::shared_ptr<PeerLink>& link, Frame& frame) {
    Reader& r = frame.payload;
    const std::uint64_t call = frame.id;
    switch (frame.kind) {
    case Kind::send: {
        auto reply = [this, link, call](std::uint8_t answered, std::int64_t result) {
            // The answer overtakes the service: what this program did to its windows before
            // answering is put into the table first, so that the asker finds it done.
            if (answered) catchUpWindows();
            const std::uint64_t before = messagesWrittenTo(link->peer());
            link->write(Writer().u8(answered).i64(result).u64(before).frame(Kind::reply, call));
        };
        if (!deliverMessage(r, [reply](std::int64_t result) { reply(1, result); })) reply(0, 0);
        return;
    }
    case Kind::post:
        deliverMessage(r, nullptr);  // to a window that has gone meanwhile: lost, as on the platform
        return;
    default:
        throw WireError("unexpected frame on a link from another program");
    }
}

bool Connection::deliverMessage(Reader& r, SendAnswer answer) {
    const std::uint64_t window = r.u64();
    const std::uint32_t message = r.u32();
    const std::uint64_t wParam = r.u64();
    const std::int64_t lParam = r.i64();
    Inbox* inbox;
    {
        std::lock_guard guard(shared().lock);
        inbox = shared().inbox;
    }
    return inbox && inbox->deliver(window, message, wParam, lParam, std::move(answer));
}

}  // namespace platform::desktop
