// Making this process's connection to its PC's desktop: joining the service that runs, or starting
// one under the PC's start lock, and the service mode of a program image.
#include "desktop/connection.h"

#include "desktop/connection_shared.h"
#include "desktop/places.h"
#include "desktop/run_folder.h"
#include "desktop/service.h"
#include "desktop/socket_io.h"
#include "desktop/spawn.h"
#include "kernel/pc.h"
#include "time/clock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace platform::desktop {
namespace {

namespace fs = std::filesystem;
using connecting::Shared;
using connecting::shared;

// A program image started with KIT_DESKTOP_SERVICE set is the desktop service of that run folder.
// It serves and ends before the program's own start-up is reached.
struct ServiceMode {
    // Runs during static initialisation of `serviceMode`. With KIT_DESKTOP_SERVICE set, the
    // service runs and the process ends here, before main.
    ServiceMode() {
        const char* runFolder = std::getenv("KIT_DESKTOP_SERVICE");
        if (!runFolder) return;
        ServiceOptions options;
        options.runFolder = runFolder;
        if (const char* log = std::getenv("KIT_DESKTOP_EVENTS")) options.eventLog = log;
        if (const char* linger = std::getenv("KIT_DESKTOP_LINGER")) options.lingerMilliseconds = std::atoi(linger);
        // The service reports readiness on descriptor 3.
        options.readyFd = 3;
        // `_Exit` skips static destructors and atexit handlers of the half-initialised image.
        std::_Exit(runService(options));
    }
} serviceMode;

class FileLock {
public:
    explicit FileLock(int runFolder, const fs::path& shown)
        : fd_(::openat(runFolder, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        if (fd_ < 0) throw std::runtime_error("cannot open the desktop lock " + lockPath(shown).string() + ": " + std::strerror(errno));
        // Blocks until the exclusive lock is held, retrying when a signal interrupts the wait.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    // Closing the descriptor releases the lock.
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
        // errno is kept across `close` because callers test it for ECONNREFUSED.
        const int failed = errno;
        ::close(fd);
        errno = failed;
        return -1;
    }
    return fd;
}

// Starts the service from this same executable and waits for it to write one byte on the ready
// pipe. The parent's write end is closed after spawning, so a service that dies before writing
// ends the read with end-of-file.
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
    // errno is captured right after spawning so the failure message reports the spawn error.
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
        // A complete frame already in the buffer is returned before reading more. Any bytes beyond
        // it stay in the buffer.
        if (std::optional<Frame> frame = takeFrame(buffer)) return frame;
        char chunk[65536];
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        // End of stream or a read error gives no frame.
        if (got <= 0) return std::nullopt;
        buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace

namespace connecting {

Shared& shared() {
    // Never deleted.
    static auto* instance = new Shared;  // lives to the end: the reader thread may outlast main
    return *instance;
}

}  // namespace connecting

std::unique_ptr<Connection> Connection::open(const fs::path& root, Join join) {
    Pc& pc = Pc::current();
    fs::path runFolder = pc.runFolder();
    const bool start = join == Join::orStart;
    files::Descriptor run = openRunFolder(root, start);
    if (!run) return nullptr;
    struct stat socketFile {};
    // Without permission to start, a missing socket file means nothing runs, and this returns
    // before taking the lock.
    if (!start && ::fstatat(run.get(), kSocketName, &socketFile, AT_SYMLINK_NOFOLLOW) != 0) return nullptr;
    // The lock is held to the end of `open`, so concurrent callers cannot both start a service.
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
        // The identity is copied under the lock, so it can be filled in without holding the lock.
        identity = shared().identity;
    }
    std::error_code ec;
    // By default the image host is this executable's path.
    if (identity.imageHost.empty()) identity.imageHost = fs::read_symlink("/proc/self/exe", ec).string();
    Writer hello;
    hello.i64(::getpid()).u8(identity.program).text(identity.imageHost).text(identity.commandLine);
    std::string buffer;
    // The connection counts only once the service has answered the hello with a frame.
    if (!sendAll(fd, hello.frame(Kind::hello, 1)) || !readFrame(fd, buffer)) {
        ::close(fd);
        throw std::runtime_error("the desktop service of " + root.string() + " did not answer");
    }
    std::unique_ptr<Connection> connection(new Connection(runFolder, fd));
    // The detached reader keeps a raw pointer. Connections replaced in `adopt` move to the retired
    // list rather than being destroyed.
    std::thread([c = connection.get()] { c->readLoop(); }).detach();
    return connection;
}

Connection::Connection(fs::path runFolder, int fd) : runFolder_(std::move(runFolder)), fd_(fd) {}

Connection& Connection::get() {
    Shared& s = shared();
    std::unique_lock guard(s.lock);
    fs::path root = Pc::current().root();
    if (s.current && s.root == root && s.current->alive()) return *s.current;
    // The lock is released because `open` takes the same lock to read the identity. Two threads
    // may then both open; `adopt` retires the older connection.
    guard.unlock();  // open() reads the identity
    std::unique_ptr<Connection> made = open(root, Join::orStart);
    guard.lock();
    return *adopt(std::move(made), root);
}

// Joins only a service that is already running and never starts one.
Connection* Connection::existing() { return join(Join::ifRunning); }

Connection* Connection::connected() {
    Shared& s = shared();
    std::lock_guard guard(s.lock);
    if (!Pc::hasCurrent() || !s.current || s.root != Pc::current().root() || !s.current->alive()) return nullptr;
    return s.current.get();
}

// Like `existing`, but a socket left by a killed service raises DesktopGone.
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
            // Notified under the connection's own lock so that no waiter misses it.
            s.current->answered_.notify_all();
        }
    }
    // The hook runs after the shared lock is released, so it may take that lock itself.
    if (hook) hook();
}

}  // namespace platform::desktop
