#include "desktop/connection.h"

#include "desktop/output_relay.h"
#include "desktop/places.h"
#include "desktop/run_folder.h"
#include "desktop/service.h"
#include "desktop/socket_io.h"
#include "desktop/spawn.h"
#include "kernel/pc.h"
#include "time/clock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace platform::desktop {
namespace {

namespace fs = std::filesystem;

struct Shared {
    std::mutex lock;
    std::unique_ptr<Connection> current;
    fs::path root;
    // Connections to PCs that this process has left; their reader threads may still run.
    std::vector<std::unique_ptr<Connection>> retired;
    Identity identity;
    Inbox* inbox = nullptr;
    std::function<void()> answerHook;
};

Shared& shared() {
    static auto* instance = new Shared;  // lives to the end: the reader thread may outlast main
    return *instance;
}

// A program image started with KIT_DESKTOP_SERVICE set is the desktop service of that run folder.
// It serves and ends before the program's own start-up is reached.
struct ServiceMode {
    ServiceMode() {
        const char* runFolder = std::getenv("KIT_DESKTOP_SERVICE");
        if (!runFolder) return;
        ServiceOptions options;
        options.runFolder = runFolder;
        if (const char* log = std::getenv("KIT_DESKTOP_EVENTS")) options.eventLog = log;
        if (const char* linger = std::getenv("KIT_DESKTOP_LINGER")) options.lingerMilliseconds = std::atoi(linger);
        options.readyFd = 3;
        std::_Exit(runService(options));
    }
} serviceMode;

class FileLock {
public:
    explicit FileLock(int runFolder, const fs::path& shown)
        : fd_(::openat(runFolder, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        if (fd_ < 0) throw std::runtime_error("cannot open the desktop lock " + lockPath(shown).string() + ": " + std::strerror(errno));
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() { ::close(fd_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

// A connection to the service listening in the run folder open as RUNFOLDER; -1 with errno set
// when none listens.
int connectTo(int runFolder) {
    const std::string socket = pathInFolder(runFolder, kSocketName);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket.c_str());  // a short path: the folder is named by its descriptor
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int failed = errno;
        ::close(fd);
        errno = failed;
        return -1;
    }
    return fd;
}

void startService(const fs::path& runFolder, const fs::path& eventLog) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    SpawnRequest request;
    request.program = self.string();
    request.arguments = {"pc-desktop"};
    request.environment = {{"KIT_DESKTOP_SERVICE", runFolder.string()},
                           {"KIT_DESKTOP_EVENTS", eventLog.string()},
                           {"KIT_DESKTOP_LINGER", clock::mode() == clock::Mode::real ? "1000" : "0"}};
    request.inheritFd = ready[1];
    request.output = eventLog;
    pid_t pid = -1;
    try {
        pid = spawnProcess(request);
    } catch (const std::exception&) {
        ::close(ready[0]);
        ::close(ready[1]);
        throw;
    }
    int spawnError = errno;
    ::close(ready[1]);
    char byte = 0;
    ssize_t got = pid > 0 ? ::read(ready[0], &byte, 1) : -1;
    ::close(ready[0]);
    if (pid < 0) throw std::runtime_error("cannot start the desktop service: " + std::string(std::strerror(spawnError)));
    if (got != 1) throw std::runtime_error("the desktop service of " + runFolder.string() + " did not start");
}

std::optional<Frame> readFrame(int fd, std::string& buffer) {
    for (;;) {
        if (std::optional<Frame> frame = takeFrame(buffer)) return frame;
        char chunk[65536];
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

// The answer of a send or post to a window that is not there (any more).
Reader notAnswered() {
    return Reader(Writer().u8(0).i64(0).u64(0).bytes());
}

}  // namespace

std::unique_ptr<Connection> Connection::open(const fs::path& root, Join join) {
    Pc& pc = Pc::current();
    fs::path runFolder = pc.runFolder();
    const bool start = join == Join::orStart;
    files::Descriptor run = openRunFolder(root, start);
    if (!run) return nullptr;
    struct stat socketFile {};
    if (!start && ::fstatat(run.get(), kSocketName, &socketFile, AT_SYMLINK_NOFOLLOW) != 0) return nullptr;
    FileLock startLock(run.get(), runFolder);
    int fd = connectTo(run.get());
    if (fd < 0) {
        // Under the start lock a socket that nobody listens on was left by a service that was
        // killed: a service that ends by itself takes its socket away first.
        if (join == Join::orReportGone && errno == ECONNREFUSED) throw DesktopGone(root);
        if (!start) return nullptr;
        startService(runFolder, pc.eventLog());
        fd = connectTo(run.get());
        if (fd < 0) throw std::runtime_error("cannot reach the desktop service of " + root.string());
    }
    Identity identity;
    {
        std::lock_guard guard(shared().lock);
        identity = shared().identity;
    }
    std::error_code ec;
    if (identity.imageHost.empty()) identity.imageHost = fs::read_symlink("/proc/self/exe", ec).string();
    Writer hello;
    hello.i64(::getpid()).u8(identity.program).text(identity.imageHost).text(identity.commandLine);
    std::string buffer;
    if (!sendAll(fd, hello.frame(Kind::hello, 1)) || !readFrame(fd, buffer)) {
        ::close(fd);
        throw std::runtime_error("the desktop service of " + root.string() + " did not answer");
    }
    std::unique_ptr<Connection> connection(new Connection(runFolder, fd));
    std::thread([c = connection.get()] { c->readLoop(); }).detach();
    return connection;
}

Connection::Connection(fs::path runFolder, int fd) : runFolder_(std::move(runFolder)), fd_(fd) {}

Connection& Connection::get() {
    Shared& s = shared();
    std::unique_lock guard(s.lock);
    fs::path root = Pc::current().root();
    if (s.current && s.root == root && s.current->alive()) return *s.current;
    guard.unlock();  // open() reads the identity
    std::unique_ptr<Connection> made = open(root, Join::orStart);
    guard.lock();
    return *adopt(std::move(made), root);
}

Connection* Connection::existing() { return join(Join::ifRunning); }

Connection* Connection::connected() {
    Shared& s = shared();
    std::lock_guard guard(s.lock);
    if (!Pc::hasCurrent() || !s.current || s.root != Pc::current().root() || !s.current->alive()) return nullptr;
    return s.current.get();
}

Connection* Connection::running() { return join(Join::orReportGone); }

Connection* Connection::join(Join how) {
    Shared& s = shared();
    {
        std::lock_guard guard(s.lock);
        if (!Pc::hasCurrent()) return nullptr;
        if (s.current && s.root == Pc::current().root() && s.current->alive()) return s.current.get();
    }
    fs::path root = Pc::current().root();
    std::unique_ptr<Connection> made = open(root, how);
    if (!made) return nullptr;
    std::lock_guard guard(s.lock);
    return adopt(std::move(made), root);
}

// Called with the shared lock held.
Connection* Connection::adopt(std::unique_ptr<Connection> made, const fs::path& root) {
    Shared& s = shared();
    if (s.current) {
        s.current->retired_ = true;
        ::shutdown(s.current->fd_, SHUT_RDWR);
        s.retired.push_back(std::move(s.current));
    }
    s.current = std::move(made);
    s.root = root;
    return s.current.get();
}

void Connection::setIdentity(Identity identity) {
    std::lock_guard guard(shared().lock);
    shared().identity = std::move(identity);
}

void Connection::setInbox(Inbox* inbox) {
    std::lock_guard guard(shared().lock);
    shared().inbox = inbox;
}

void Connection::setAnswerHook(std::function<void()> hook) {
    std::lock_guard guard(shared().lock);
    shared().answerHook = std::move(hook);
}

void Connection::wakeWaiters() {
    Shared& s = shared();
    std::function<void()> hook;
    {
        std::lock_guard guard(s.lock);
        hook = s.answerHook;
        if (s.current) {
            std::lock_guard inner(s.current->lock_);
            s.current->answered_.notify_all();
        }
    }
    if (hook) hook();
}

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
        call = ++nextCall_;
        bytes = payload.frame(kind, call);
        answers_[call] = {};
    }
    write(bytes);
    return call;
}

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

std::uint64_t Connection::failedCall() {
    std::lock_guard guard(lock_);
    const std::uint64_t call = ++nextCall_;
    answers_[call] = {notAnswered(), nullptr};
    return call;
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

Connection::State Connection::answer(std::uint64_t call, std::optional<Reader>& out) {
    std::lock_guard guard(lock_);
    auto it = answers_.find(call);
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
        if ((stop && stop()) || std::chrono::steady_clock::now() >= deadline) return State::waiting;
        std::unique_lock held(lock_);
        auto it = answers_.find(call);
        if (gone_ || (it != answers_.end() && it->second.reply)) continue;
        answered_.wait_until(held, deadline);
    }
}

void Connection::abandon(std::uint64_t call) {
    std::lock_guard guard(lock_);
    answers_.erase(call);
}

Reader Connection::call(Kind kind, const Writer& payload) {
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
    while (taken < notices && !windowNoticesTaken_.compare_exchange_weak(taken, notices)) {
    }
    return std::move(*out);
}

std::vector<WindowRecord> Connection::topLevelWindows() {
    std::vector<WindowRecord> list;
    for (;;) {
        Reader r = call(Kind::listWindows, Writer().u32(static_cast<std::uint32_t>(list.size())));
        std::uint32_t total = r.u32();
        std::uint32_t count = r.u32();
        for (std::uint32_t n = 0; n < count; ++n) list.push_back(WindowRecord::read(r));
        if (count == 0 || list.size() >= total) return list;
    }
}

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

void Connection::answered() {
    {
        std::lock_guard guard(lock_);
        answered_.notify_all();
    }
    std::function<void()> hook;
    {
        std::lock_guard guard(shared().lock);
        hook = shared().answerHook;
    }
    if (hook) hook();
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
