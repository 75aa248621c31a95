// Calls to the desktop service and their answers: written in order, waited for, and the window
// changes that a call is known to follow.
#include "desktop/connection.h"

#include "desktop/connection_shared.h"
#include "desktop/socket_io.h"

namespace platform::desktop {

using connecting::notAnswered;
using connecting::shared;

bool Connection::alive() const {
    std::lock_guard guard(lock_);
    return !gone_;
}

void Connection::write(const std::string& bytes) {
    bool ok;
    {
        std::lock_guard guard(writeLock_);
        ok = sendAll(fd_, bytes);
    }
    // A failed send marks the service gone and wakes every waiter, so calls fail instead of
    // waiting for an answer that cannot come.
    if (!ok) {
        std::lock_guard guard(lock_);
        gone_ = true;
        answered_.notify_all();
    }
}

void Connection::notify(Kind kind, const Writer& payload) {
    write(payload.frame(kind, 0));
    // Counted once written, so that a call started later is known to follow it.
    if (kind == Kind::windowChanged || kind == Kind::windowRaised || kind == Kind::windowDestroyed || kind == Kind::foreground)
        windowNotices_.fetch_add(1);
}

void Connection::catchUpWindows() {
    // Nothing to wait for when every notice is already taken, and no call is possible once the
    // service has gone.
    if (windowsCaughtUp() || !alive()) return;
    try {
        call(Kind::catchUp, Writer());
    } catch (const DesktopGone&) {
        // The asker learns of that on its own connection.
    }
}

bool Connection::windowsCaughtUp() const {
    return windowNoticesTaken_.load() == windowNotices_.load() && alive();
}

std::uint64_t Connection::startCall(Kind kind, const Writer& payload) {
    std::uint64_t call;
    std::string bytes;
    {
        std::lock_guard guard(lock_);
        // Calls are numbered from 2 upward, while notify() frames carry id 0.
        call = ++nextCall_;
        bytes = payload.frame(kind, call);
        // The entry exists before the frame is written, because the reader thread drops a reply
        // whose call it cannot find as abandoned.
        answers_[call] = {};
    }
    write(bytes);
    return call;
}

std::uint64_t Connection::failedCall() {
    std::lock_guard guard(lock_);
    const std::uint64_t call = ++nextCall_;
    // Answered at once with notAnswered(), without writing any frame.
    answers_[call] = {notAnswered(), nullptr};
    return call;
}

Connection::State Connection::answer(std::uint64_t call, std::optional<Reader>& out) {
    std::lock_guard guard(lock_);
    auto it = answers_.find(call);
    // A stored reply is taken before gone_ is checked, so an answer that came before the service
    // ended is still returned; a reply from a peer link waits until orderKept() holds.
    if (it != answers_.end() && it->second.reply && (!it->second.link || orderKept(*it->second.link, *it->second.reply))) {
        out = std::move(it->second.reply);
        answers_.erase(it);
        return State::answered;
    }
    if (gone_) {
        answers_.erase(call);
        return State::failed;
    }
    return State::waiting;
}

Connection::State Connection::waitAnswer(std::uint64_t call, std::chrono::steady_clock::time_point deadline,
                                         const std::function<bool()>& stop, std::optional<Reader>& out) {
    for (;;) {
        State state = answer(call, out);
        if (state != State::waiting) return state;
        // On stop or deadline the entry stays, for the caller to look again or abandon().
        if ((stop && stop()) || std::chrono::steady_clock::now() >= deadline) return State::waiting;
        std::unique_lock held(lock_);
        auto it = answers_.find(call);
        // Checked again under the lock, so a reply stored between answer() and this wait is not
        // missed.
        if (gone_ || (it != answers_.end() && it->second.reply)) continue;
        answered_.wait_until(held, deadline);
    }
}

void Connection::abandon(std::uint64_t call) {
    std::lock_guard guard(lock_);
    answers_.erase(call);
}

Reader Connection::call(Kind kind, const Writer& payload) {
    // Read before the call is written: only the notices counted by then surely precede it.
    std::uint64_t notices = windowNotices_.load();
    std::uint64_t id = startCall(kind, payload);
    std::optional<Reader> out;
    if (waitAnswer(id, std::chrono::steady_clock::time_point::max(), nullptr, out) != State::answered) {
        std::lock_guard guard(lock_);
        if (!refused_.empty()) throw WireError(refused_);
        throw DesktopGone(runFolder_.parent_path());
    }
    // The service handles a program's frames in order: the notices written before this call
    // have been taken.
    std::uint64_t taken = windowNoticesTaken_.load();
    // Only raises the count. For example, with taken at 3, a call that saw 5 sets 5, and a call
    // that saw 4 and ends later leaves 5.
    while (taken < notices && !windowNoticesTaken_.compare_exchange_weak(taken, notices)) {
    }
    return std::move(*out);
}

std::vector<WindowRecord> Connection::topLevelWindows() {
    std::vector<WindowRecord> list;
    for (;;) {
        // The request asks from the number already listed; with a total of 120 given as 50, 50 and
        // 20, the third part ends the loop.
        Reader r = call(Kind::listWindows, Writer().u32(static_cast<std::uint32_t>(list.size())));
        std::uint32_t total = r.u32();
        std::uint32_t count = r.u32();
        for (std::uint32_t n = 0; n < count; ++n) list.push_back(WindowRecord::read(r));
        if (count == 0 || list.size() >= total) return list;
    }
}

void Connection::answered() {
    {
        std::lock_guard guard(lock_);
        answered_.notify_all();
    }
    std::function<void()> hook;
    {
        std::lock_guard guard(shared().lock);
        // The hook is copied under the shared lock and run outside it.
        hook = shared().answerHook;
    }
    if (hook) hook();
}

}  // namespace platform::desktop
