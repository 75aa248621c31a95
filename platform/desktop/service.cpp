#include "desktop/service.h"

#include "desktop/atom_table.h"
#include "desktop/input_state.h"
#include "desktop/log_file.h"
#include "desktop/places.h"
#include "desktop/run_folder.h"
#include "desktop/socket_io.h"
#include "desktop/tray.h"
#include "desktop/window_table.h"
#include "desktop/wire.h"
#include "kernel/descriptor.h"
#include "kernel/log_text.h"
#include "kernel/pc.h"
#include "win/input.h"
#include "win/process.h"
#include "win/user.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace platform::desktop {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Client {
    int fd = -1;
    std::int64_t pid = 0;
    bool program = false;
    bool idle = false;
    bool ended = false;  // said goodbye with its exit code
    bool broken = false; // its socket failed on writing
    int exitCode = 0;
    std::string image;
    std::string commandLine;
    std::string in;
    std::string out;
    // Descriptors to pass with OUT, each with the first byte of the frame at offset AT.
    struct Passing {
        std::size_t at;
        int fd;
    };
    std::deque<Passing> passing;

    void dropOutput() {
        out.clear();
        for (const Passing& p : passing) ::close(p.fd);
        passing.clear();
    }
};

// Who asked for a restart: "_SETUP.EXE (pid 28085)".
std::string requester(const Client& c) {
    std::string pid = "pid " + std::to_string(c.pid);
    if (c.image.empty()) return pid;
    return c.image.substr(c.image.find_last_of("\\/:") + 1) + " (" + pid + ")";
}

// The kind of restart that ExitWindowsEx was asked for, in words.
std::string restartWords(std::uint32_t flags) {
    std::string words;
    switch (flags & (EWX_SHUTDOWN | EWX_REBOOT | EWX_POWEROFF)) {
    case EWX_LOGOFF: words = "log off"; break;
    case EWX_SHUTDOWN: words = "shut down"; break;
    case EWX_REBOOT: words = "reboot"; break;
    case EWX_POWEROFF: words = "power off"; break;
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "flags 0x%08X", flags);
        return text;
    }
    }
    return words + ((flags & EWX_FORCE) ? ", forced" : "");
}

// Only a peer of the service's own user may use the desktop: another user of the host could
// otherwise list the PC's windows and close its programs.
bool mayConnect(int peer, ucred& credentials) {
    socklen_t size = sizeof credentials;
    return ::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::geteuid();
}

// A file that the service made in its run folder, known by its inode: at the end it removes that
// file and nothing that took its name meanwhile.
struct MadeFile {
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;
};

MadeFile identify(int folder, const char* name) {
    struct stat st {};
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return {st.st_dev, st.st_ino, true};
}

bool isStill(int folder, const char* name, const MadeFile& made) {
    MadeFile now = identify(folder, name);
    return made.known && now.known && now.device == made.device && now.inode == made.inode;
}

// Empties and removes the folder NAME inside FOLDER, all by descriptor: a link in its place or
// within it is removed itself, never followed.
void removeFolderIn(int folder, const char* name) {
    files::Descriptor inner(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!inner) {
        if (errno == ELOOP || errno == ENOTDIR) ::unlinkat(folder, name, 0);
        return;
    }
    if (DIR* listing = ::fdopendir(::dup(inner.get()))) {
        while (dirent* entry = ::readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            if (::unlinkat(inner.get(), entry->d_name, 0) != 0 && errno == EISDIR) removeFolderIn(inner.get(), entry->d_name);
        }
        ::closedir(listing);
    }
    ::unlinkat(folder, name, AT_REMOVEDIR);
}

struct PendingSend {
    int from;  // client id, -1 once the sender has gone
    std::uint64_t call;
    int to;
};

struct Waiter {
    int client;
    std::uint64_t call;
    std::int64_t subject;  // awaitIdle: the pid; awaitPeerGone: the client
};

// A wait for a program to take what came before a probe and wait for input (awaitInputIdle).
struct ProbeWaiter {
    int client;
    std::uint64_t call;
    int target;
    std::uint64_t probe;
};

class Service {
public:
    explicit Service(const ServiceOptions& options)
        : options_(options), input_(screenOf(options.runFolder)), inputLogFile_(options.runFolder.parent_path() / Pc::kInputLog) {}

    int run() {
        if (!listen()) return 1;
        if (options_.readyFd >= 0) {
            char ready = 1;
            (void)!::write(options_.readyFd, &ready, 1);
            ::close(options_.readyFd);
        }
        for (;;) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            std::vector<int> ids;
            for (auto& [id, c] : clients_) {
                fds.push_back({c.fd, static_cast<short>(POLLIN | (c.out.empty() ? 0 : POLLOUT)), 0});
                ids.push_back(id);
            }
            int timeout = -1;
            if (clients_.empty()) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(emptySince_ + linger() - Clock::now());
                timeout = static_cast<int>(std::max<long long>(0, left.count()));
            }
            int ready = ::poll(fds.data(), fds.size(), timeout);
            if (ready < 0 && errno != EINTR) return 1;
            if (ready == 0 && clients_.empty() && mayEnd()) return 0;
            if (fds[0].revents & POLLIN) accept();
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!clients_.count(ids[i - 1])) continue;
                if (fds[i].revents & POLLOUT) flush(ids[i - 1]);
                if (clients_.count(ids[i - 1]) && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) receive(ids[i - 1]);
            }
            std::vector<int> broken;
            for (const auto& [id, c] : clients_)
                if (c.broken) broken.push_back(id);
            for (int id : broken) drop(id);
        }
    }

private:
    static InputState screenOf(const fs::path& runFolder) {
        PcSettings settings;
        try {
            settings = readPcSettings(runFolder.parent_path() / Pc::kSettingsFile);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "desktop: %s; the screen is %dx%d\n", e.what(), settings.screenWidth, settings.screenHeight);
        }
        return InputState(settings.screenWidth, settings.screenHeight);
    }

    std::chrono::milliseconds linger() const {
        // While another program is starting, it holds the start lock: the service stays and
        // tries again a little later.
        return std::chrono::milliseconds(lockBusy_ ? std::max(options_.lingerMilliseconds, 20) : options_.lingerMilliseconds);
    }

    bool listen() {
        try {
            runFolder_ = openRunFolder(options_.runFolder.parent_path(), true);
            if (!options_.eventLog.empty()) eventLog_ = openLogFile(options_.eventLog);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "desktop: %s\n", e.what());
            return false;
        }
        const int run = runFolder_.get();
        // A socket that a killed service left is taken away; anything else by that name is not
        // the service's to remove, and binding to it fails.
        struct stat left {};
        if (::fstatat(run, kSocketName, &left, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(left.st_mode))
            ::unlinkat(run, kSocketName, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, pathInFolder(run, kSocketName).c_str());  // short: named by the descriptor
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        // The socket is made with the umask's mode and made private before anyone may connect.
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::fchmodat(run, kSocketName, 0600, 0) != 0 || !(socket_ = identify(run, kSocketName)).known ||
            ::listen(listener_, 64) != 0) {
            std::fprintf(stderr, "desktop: cannot listen on %s: %s\n", socketPath(options_.runFolder).c_str(), std::strerror(errno));
            return false;
        }
        lockFd_ = ::openat(run, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        try {
            windowTable_ = WindowTable::create(folderPath(run));
            windowTableMade_ = identify(run, kWindowTableName);
        } catch (const std::exception& e) {
            // Programs then ask the service for every window they look for.
            std::fprintf(stderr, "desktop: %s\n", e.what());
        }
        // The shared memory blocks of programs of an earlier desktop that was killed go with it.
        removeFolderIn(run, kSharedMemoryName);
        if (::mkdirat(run, kSharedMemoryName, 0700) == 0) sharedMemoryMade_ = identify(run, kSharedMemoryName);
        emptySince_ = Clock::now();
        return lockFd_ >= 0;
    }

    // The service may end when nobody is starting a program and nobody waits to be accepted.
    bool mayEnd() {
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            lockBusy_ = true;
            return false;
        }
        lockBusy_ = false;
        pollfd pending{listener_, POLLIN, 0};
        if (::poll(&pending, 1, 0) > 0) {
            ::flock(lockFd_, LOCK_UN);
            return false;
        }
        const int run = runFolder_.get();
        if (isStill(run, kSocketName, socket_)) ::unlinkat(run, kSocketName, 0);
        if (windowTable_) {
            windowTable_->close();
            if (isStill(run, kWindowTableName, windowTableMade_)) ::unlinkat(run, kWindowTableName, 0);
        }
        if (isStill(run, kSharedMemoryName, sharedMemoryMade_)) removeFolderIn(run, kSharedMemoryName);
        return true;  // the lock goes with the process
    }

    void accept() {
        for (;;) {
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) return;
            ucred peer{0, static_cast<uid_t>(-1), static_cast<gid_t>(-1)};
            if (!mayConnect(fd, peer)) {
                ::close(fd);
                log("refused a connection from user " + std::to_string(peer.uid) + " (pid " + std::to_string(peer.pid) +
                    "): the desktop serves only its own user");
                continue;
            }
            clients_[nextClient_++].fd = fd;
        }
    }

    void receive(int id) {
        Client& c = clients_[id];
        char buffer[65536];
        bool closed = false;
        for (;;) {
            ssize_t got = ::read(c.fd, buffer, sizeof buffer);
            if (got > 0) {
                c.in.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            closed = !(got < 0 && (errno == EAGAIN || errno == EINTR));
            break;
        }
        // What a program sent just before it ended, its exit code above all, is handled before
        // its end: the last frames and the close often arrive together.
        try {
            while (clients_.count(id)) {
                std::optional<Frame> frame = takeFrame(clients_[id].in);
                if (!frame) break;
                handle(id, *frame);
            }
        } catch (const WireError& e) {
            std::fprintf(stderr, "desktop: dropping program %lld: %s\n", static_cast<long long>(clients_[id].pid), e.what());
            closed = true;
        }
        if (closed) drop(id);
    }

    void flush(int id) {
        Client& c = clients_[id];
        while (!c.out.empty()) {
            // A descriptor goes with the first byte of its frame; no write runs past the next one.
            std::size_t size = c.out.size();
            int passed = -1;
            if (!c.passing.empty()) {
                if (c.passing.front().at == 0) {
                    passed = c.passing.front().fd;
                    if (c.passing.size() > 1) size = c.passing[1].at;
                } else {
                    size = c.passing.front().at;
                }
            }
            ssize_t put = passed >= 0 ? sendWithDescriptor(c.fd, c.out.data(), size, passed)
                                      : ::send(c.fd, c.out.data(), size, MSG_NOSIGNAL);
            if (put > 0) {
                if (passed >= 0) {
                    ::close(passed);
                    c.passing.pop_front();
                }
                c.out.erase(0, static_cast<std::size_t>(put));
                for (Client::Passing& p : c.passing) p.at -= static_cast<std::size_t>(put);
                continue;
            }
            if (put < 0 && (errno == EAGAIN || errno == EINTR)) return;
            // Dropped by the loop, never from inside a handler that is walking the tables.
            c.dropOutput();
            c.broken = true;
            return;
        }
    }

    void queue(int id, Kind kind, std::uint64_t call, const Writer& payload) {
        auto it = clients_.find(id);
        if (it == clients_.end()) return;
        it->second.out += payload.frame(kind, call);
        flush(id);
    }
    void answer(int id, std::uint64_t call, const Writer& payload = {}) { queue(id, Kind::reply, call, payload); }

    // Queues a notice to client ID that carries DESCRIPTOR, which the service then closes.
    void queuePassing(int id, Kind kind, const Writer& payload, int descriptor) {
        auto it = clients_.find(id);
        if (it == clients_.end() || it->second.broken) {
            ::close(descriptor);
            return;
        }
        it->second.passing.push_back({it->second.out.size(), descriptor});
        it->second.out += payload.frame(kind, 0);
        flush(id);
    }

    // Gives FROM a link of its own to TO for its messages to TO's windows. Without one (no
    // descriptors left), FROM's messages keep going through the service.
    void introduce(int from, int to) {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
        queuePassing(from, Kind::peer, Writer().u64(static_cast<std::uint64_t>(to)).u8(1), ends[0]);
        queuePassing(to, Kind::peer, Writer().u64(static_cast<std::uint64_t>(from)).u8(0), ends[1]);
        links_.insert({from, to});
    }

    void log(const std::string& line) {
        if (eventLog_) appendToLog(eventLog_.get(), text::escapedForLog(line) + "\n");
    }

    void handle(int id, Frame& f) {
        Client& c = clients_[id];
        Reader& r = f.payload;
        switch (f.kind) {
        case Kind::hello: {
            c.pid = r.i64();
            c.program = r.u8() != 0;
            c.image = r.text();
            c.commandLine = r.text();
            endedPids_.erase(c.pid);
            if (c.program) log("start " + std::to_string(c.pid) + " " + c.commandLine);
            answer(id, f.id);
            break;
        }
        case Kind::createWindow: {
            WindowRecord rec = WindowRecord::read(r);
            rec.handle = nextHandle_;
            nextHandle_ += 4;
            rec.pid = c.pid;
            Window& made = windows_[rec.handle] = {rec, id, std::nullopt};
            if (rec.parent == 0) putOnTop(made);
            publishWindows();
            answer(id, f.id, Writer().u64(rec.handle));
            break;
        }
        case Kind::windowChanged: {
            WindowRecord rec = WindowRecord::read(r);
            auto it = windows_.find(rec.handle);
            if (it != windows_.end() && it->second.client == id) {
                rec.pid = c.pid;
                it->second.record = rec;
                noteKeyTaker(it->second);
                publishWindows();
                screenChanged();
            }
            break;
        }
        case Kind::windowRaised:
        case Kind::foreground:
            raise(r.u64());
            screenChanged();
            break;
        case Kind::windowDestroyed:
            forget(r.u64(), id);
            screenChanged();
            break;
        case Kind::painted:
            r.u64();
            screenChanged();
            break;
        case Kind::awaitChange:
            if (r.u64() != screenGeneration_) answer(id, f.id, Writer().u64(screenGeneration_));
            else changeWaiters_.push_back({id, f.id, 0});
            break;
        case Kind::queryWindow: {
            auto it = windows_.find(r.u64());
            Writer w;
            w.u8(it != windows_.end());
            if (it != windows_.end()) it->second.record.write(w);
            answer(id, f.id, w);
            break;
        }
        case Kind::findWindow: {
            bool byClass = r.u8() != 0;
            std::string className = r.text();
            bool byTitle = r.u8() != 0;
            std::string title = r.text();
            std::uint64_t found = 0;
            for (const auto& [z, h] : zOrder_) {
                const WindowRecord& rec = windows_[h].record;
                if ((!byClass || sameWindowText(rec.className, className)) && (!byTitle || sameWindowText(rec.title, title))) {
                    found = h;
                    break;
                }
            }
            answer(id, f.id, Writer().u64(found));
            break;
        }
        case Kind::listWindows: {
            // As many windows from FIRST on as fit in a frame: the caller asks for the rest.
            std::uint32_t first = r.u32();
            Writer records;
            std::uint32_t count = 0;
            auto at = zOrder_.begin();
            std::advance(at, std::min<std::size_t>(first, zOrder_.size()));
            for (; at != zOrder_.end(); ++at, ++count) {
                Writer one;
                windows_[at->second].record.write(one);
                if (count > 0 && records.size() + one.size() > kListPart) break;
                records.append(one);
            }
            answer(id, f.id, Writer().u32(static_cast<std::uint32_t>(zOrder_.size())).u32(count).append(records));
            break;
        }
        case Kind::post: {
            std::uint64_t target = r.u64();
            std::uint32_t message = r.u32();
            std::uint64_t wParam = r.u64();
            std::int64_t lParam = r.i64();
            auto it = windows_.find(target);
            if (it != windows_.end())
                queue(it->second.client, Kind::deliver, 0, Writer().u64(0).u64(target).u32(message).u64(wParam).i64(lParam));
            if (f.id) answer(id, f.id, Writer().u8(it != windows_.end()));  // a notice wants no answer
            break;
        }
        case Kind::send: {
            std::uint64_t target = r.u64();
            std::uint32_t message = r.u32();
            std::uint64_t wParam = r.u64();
            std::int64_t lParam = r.i64();
            auto it = windows_.find(target);
            if (it == windows_.end()) {
                answer(id, f.id, Writer().u8(0).i64(0));
                break;
            }
            std::uint64_t delivery = nextDelivery_++;
            sends_[delivery] = {id, f.id, it->second.client};
            queue(it->second.client, Kind::deliver, 0,
                  Writer().u64(delivery).u64(target).u32(message).u64(wParam).i64(lParam));
            break;
        }
        case Kind::introduce: {
            // The link comes before the answer, so the program has it when the answer arrives.
            auto it = windows_.find(r.u64());
            if (it == windows_.end() || it->second.client == id) {
                answer(id, f.id, Writer().u8(0).u64(0));
                break;
            }
            const int owner = it->second.client;
            if (!links_.count({id, owner})) introduce(id, owner);
            answer(id, f.id, Writer().u8(1).u64(static_cast<std::uint64_t>(owner)));
            break;
        }
        case Kind::awaitPeerGone: {
            const auto peer = static_cast<std::int64_t>(r.u64());
            if (clients_.count(static_cast<int>(peer))) goneWaiters_.push_back({id, f.id, peer});
            else answer(id, f.id);
            break;
        }
        case Kind::sendReply: {
            std::uint64_t delivery = r.u64();
            std::int64_t result = r.i64();
            auto it = sends_.find(delivery);
            if (it == sends_.end()) break;
            if (it->second.from >= 0) answer(it->second.from, it->second.call, Writer().u8(1).i64(result));
            sends_.erase(it);
            break;
        }
        case Kind::atomAdd:
            answer(id, f.id, Writer().u16(atoms_.add(r.text())));
            break;
        case Kind::atomFind:
            answer(id, f.id, Writer().u16(atoms_.find(r.text())));
            break;
        case Kind::atomName: {
            std::optional<std::string> name = atoms_.name(r.u16());
            answer(id, f.id, Writer().u8(name.has_value()).text(name.value_or("")));
            break;
        }
        case Kind::atomDelete:
            answer(id, f.id, Writer().u8(atoms_.release(r.u16())));
            break;
        case Kind::idle: {
            c.idle = true;
            const std::uint64_t probe = r.u64();
            wakeIdleWaiters(c.pid, 1);
            wakeProbeWaiters(id, probe, 1);
            break;
        }
        case Kind::awaitInputIdle: {
            std::uint64_t handle = r.u64();
            if (!handle) handle = InputState::foreground(zRecords());
            auto window = windows_.find(handle);
            if (window == windows_.end()) {
                answer(id, f.id, Writer().u8(0));
                break;
            }
            const std::uint64_t probe = ++probes_;
            queue(window->second.client, Kind::idleProbe, 0, Writer().u64(probe).u64(handle));
            probeWaiters_.push_back({id, f.id, window->second.client, probe});
            break;
        }
        case Kind::awaitIdle: {
            std::int64_t pid = r.i64();
            const Client* target = byPid(pid);
            if (target && target->idle) {
                answer(id, f.id, Writer().u8(1));
            } else if (!target && endedPids_.count(pid)) {
                answer(id, f.id, Writer().u8(0));
            } else {
                idleWaiters_.push_back({id, f.id, pid});
            }
            break;
        }
        case Kind::awaitNoPrograms:
            programWaiters_.push_back({id, f.id, 0});
            wakeProgramWaiters();
            break;
        case Kind::runningImage: {
            std::string image = r.text();
            bool running = std::any_of(clients_.begin(), clients_.end(),
                                       [&](const auto& e) { return e.second.program && e.second.image == image; });
            answer(id, f.id, Writer().u8(running));
            break;
        }
        case Kind::programEnd:
            c.ended = true;
            c.exitCode = static_cast<int>(r.i64());
            break;
        case Kind::exitWindows: {
            std::uint32_t flags = r.u32();
            r.u32();  // reserved
            log("restart requested by " + requester(c) + ": " + restartWords(flags));
            answer(id, f.id);
            // The other programs end now; the one that asked goes on from the call and ends
            // by itself.
            for (auto& [other, client] : clients_)
                if (other != id && client.program) queue(other, Kind::endSession, 0, Writer());
            break;
        }
        case Kind::keyInput: {
            std::uint32_t time = r.u32();
            std::uint8_t key = r.u8();
            std::uint8_t scan = r.u8();
            std::uint32_t flags = r.u32();
            std::uint64_t extra = r.u64();
            record(time, c.pid, format("key    %s vk 0x%02X scan 0x%02X flags 0x%X extra %llu",
                                       (flags & 2) ? "up  " : "down", key, scan, flags, static_cast<unsigned long long>(extra)));
            keyEvent(key, scan, flags, time, id);
            answer(id, f.id);
            break;
        }
        case Kind::mouseInput: {
            std::uint32_t time = r.u32();
            std::uint32_t flags = r.u32();
            auto dx = static_cast<std::int32_t>(r.u32());
            auto dy = static_cast<std::int32_t>(r.u32());
            std::uint32_t data = r.u32();
            std::uint64_t extra = r.u64();
            mouseEvent(flags, dx, dy, time, id);
            record(time, c.pid, format("mouse  flags 0x%04X dx %d dy %d data %u extra %llu -> (%d, %d)", flags, dx, dy,
                                       data, static_cast<unsigned long long>(extra), input_.x(), input_.y()));
            screenChanged();  // the pointer is drawn on the screen
            answer(id, f.id);
            break;
        }
        case Kind::textInput: {
            std::uint32_t time = r.u32();
            std::string text = r.text();
            record(time, c.pid, "text   \"" + text + "\"");
            if (std::uint64_t target = InputState::foreground(zRecords()))
                for (unsigned char ch : text) deliverInput({target, WM_CHAR, ch, 1, input_.x(), input_.y()}, time);
            answer(id, f.id);
            break;
        }
        case Kind::setClipboard:
            clipboard_ = r.text();
            answer(id, f.id);
            break;
        case Kind::getClipboard:
            answer(id, f.id, Writer().u8(clipboard_.has_value()).text(clipboard_.value_or("")));
            break;
        case Kind::catchUp:
            answer(id, f.id);
            break;
        case Kind::cursorPos:
            answer(id, f.id, Writer().u32(static_cast<std::uint32_t>(input_.x())).u32(static_cast<std::uint32_t>(input_.y())));
            break;
        case Kind::setCursorPos: {
            std::uint32_t time = r.u32();
            auto x = static_cast<std::int32_t>(r.u32());
            auto y = static_cast<std::int32_t>(r.u32());
            input_.place(x, y);
            record(time, c.pid, format("cursor (%d, %d) -> (%d, %d)", x, y, input_.x(), input_.y()));
            screenChanged();
            answer(id, f.id, Writer().u32(static_cast<std::uint32_t>(input_.x())).u32(static_cast<std::uint32_t>(input_.y())));
            break;
        }
        case Kind::asyncKeyState:
            answer(id, f.id, Writer().u8(input_.keyState(r.u8())));
            break;
        case Kind::switcherState: {
            Writer w;
            const std::optional<Switcher>& sw = input_.switcher();
            w.u8(sw.has_value()).u32(sw ? static_cast<std::uint32_t>(sw->windows.size()) : 0);
            if (sw)
                for (std::uint64_t h : sw->windows) w.u64(h);
            w.u32(sw ? static_cast<std::uint32_t>(sw->chosen) : 0);
            answer(id, f.id, w);
            break;
        }
        case Kind::notifyIcon: {
            std::uint32_t action = r.u32();
            std::uint32_t flags = r.u32();
            TrayIcon given = TrayIcon::read(r);
            given.pid = c.pid;
            bool done = notify(action, flags, std::move(given));
            if (done) screenChanged();  // the taskbar shows the icons
            answer(id, f.id, Writer().u8(done));
            break;
        }
        case Kind::listTray: {
            Writer w;
            w.u32(static_cast<std::uint32_t>(tray_.size()));
            for (const TrayIcon& t : tray_) t.write(w);
            answer(id, f.id, w);
            break;
        }
        default:
            throw WireError("unknown desktop frame " + std::to_string(static_cast<int>(f.kind)));
        }
    }

    void keyEvent(std::uint8_t key, std::uint8_t scan, std::uint32_t flags, std::uint32_t time, int holder) {
        lastInputTime_ = time;
        InputState::KeyOutcome outcome = input_.key(key, scan, flags, zRecords(), holder);
        if (outcome.message) deliverInput(*outcome.message, time);
        if (outcome.activate) {
            raise(outcome.activate);
            deliverInput({outcome.activate, WM_ACTIVATE, WA_ACTIVE, 0, input_.x(), input_.y()}, time);
        }
        screenChanged();  // the task switcher opens, moves and closes with keys
    }

    void mouseEvent(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::uint32_t time, int holder) {
        lastInputTime_ = time;
        for (const InputMessage& m : input_.mouse(flags, dx, dy, zRecords(), holder)) {
            if (m.target) deliverInput(m, time);
            else trayMouse(m, time);
        }
    }

    // A program that ends (or is killed) holding keys or buttons down lets them go, as if it had
    // let go of them itself: Alt held by a task switch would otherwise stay down, and the switcher
    // open, until someone pressed Alt again.
    void releaseHeldBy(const Client& c, int id) {
        static constexpr std::pair<std::uint8_t, std::uint32_t> kButtonsUp[] = {
            {VK_LBUTTON, MOUSEEVENTF_LEFTUP}, {VK_RBUTTON, MOUSEEVENTF_RIGHTUP}, {VK_MBUTTON, MOUSEEVENTF_MIDDLEUP}};
        for (auto [key, scan] : input_.heldBy(id)) {
            const std::uint8_t held = key;  // a lambda may not capture a structured binding (clang 14)
            auto button = std::find_if(std::begin(kButtonsUp), std::end(kButtonsUp), [held](const auto& b) { return b.first == held; });
            record(lastInputTime_, c.pid, format("%s 0x%02X let go: its program has ended", button != std::end(kButtonsUp) ? "button" : "key   ", key));
            if (button != std::end(kButtonsUp)) mouseEvent(button->second, 0, 0, lastInputTime_, 0);
            else keyEvent(key, scan, KEYEVENTF_KEYUP, lastInputTime_, 0);
        }
    }

    // Shell_NotifyIconA: add (0), modify (1) or delete (2) the icon ID of a window of the PC;
    // FLAGS name the fields of GIVEN that count (message 1, icon 2, tip 4).
    bool notify(std::uint32_t action, std::uint32_t flags, TrayIcon given) {
        if (!windows_.count(given.owner)) return false;
        auto it = std::find_if(tray_.begin(), tray_.end(),
                               [&](const TrayIcon& t) { return t.owner == given.owner && t.id == given.id; });
        if (action == 2) {
            if (it == tray_.end()) return false;
            tray_.erase(it);
            return true;
        }
        if (action > 2 || (action == 0) != (it == tray_.end())) return false;
        if (action == 0) it = tray_.insert(tray_.end(), TrayIcon{given.owner, given.id, given.pid, false, 0, false, {}, {}});
        if (flags & 1) {
            it->hasCallback = true;
            it->callback = given.callback;
        }
        if (flags & 2) {
            it->hasImage = given.hasImage;
            it->image = std::move(given.image);
        }
        if (flags & 4) it->tip = given.tip;
        return true;
    }

    // A mouse message on the desktop itself: over a notification icon, the shell tells the icon's
    // window with its callback message (wParam the icon, lParam the mouse message); a second press
    // within the double-click time on the same icon is a double click.
    void trayMouse(const InputMessage& m, std::uint32_t time) {
        for (std::size_t i = 0; i < tray_.size(); ++i) {
            RECT place = trayIconRect(input_.width(), input_.height(), tray_.size(), i);
            if (m.x < place.left || m.x >= place.right || m.y < place.top || m.y >= place.bottom) continue;
            const TrayIcon& icon = tray_[i];
            std::uint32_t message = m.message;
            if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
                bool second = lastPress_.owner == icon.owner && lastPress_.id == icon.id && lastPress_.message == message &&
                              time - lastPress_.time <= kDoubleClickTime;
                lastPress_ = second ? LastPress{} : LastPress{icon.owner, icon.id, message, time};
                if (second) message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
            }
            auto owner = windows_.find(icon.owner);
            if (icon.hasCallback && owner != windows_.end())
                queue(owner->second.client, Kind::deliver, 0,
                      Writer().u64(0).u64(icon.owner).u32(icon.callback).u64(icon.id).i64(message));
            return;
        }
    }

    // Programs read the top-level windows from the table; it changes before anyone is told of
    // the change that made it.
    void publishWindows() {
        if (windowTable_ && zOrder_.size() > WindowTable::kCapacity) {
            windowTable_->overfull(zOrder_.size());
        } else if (windowTable_) {
            std::vector<const WindowRecord*> list;
            list.reserve(zOrder_.size());
            for (const auto& [z, h] : zOrder_) list.push_back(&windows_[h].record);
            windowTable_->publish(list);
        }
        tellForeground();
    }

    // A program's active window shows an active caption until a window of another program comes in
    // front of it: then its program is told, and so is the program whose window came in front. A
    // program changes the captions of its own windows itself.
    void tellForeground() {
        const std::uint64_t front = keyTakers_.empty() ? 0 : zOrder_.at(*keyTakers_.begin());
        if (front == foreground_) return;
        const std::uint64_t before = std::exchange(foreground_, front);
        auto was = windows_.find(before), is = windows_.find(front);
        if (was != windows_.end() && is != windows_.end() && was->second.client == is->second.client) return;
        if (was != windows_.end()) deliverInput({before, WM_NCACTIVATE, FALSE, 0, input_.x(), input_.y()}, 0);
        if (is != windows_.end()) deliverInput({front, WM_NCACTIVATE, TRUE, 0, input_.x(), input_.y()}, 0);
    }

    std::vector<WindowRecord> zRecords() {
        std::vector<WindowRecord> list;
        list.reserve(zOrder_.size());
        for (const auto& [z, h] : zOrder_) list.push_back(windows_[h].record);
        return list;
    }

    // The room for window records in one part of a listing, with some left for its head.
    static constexpr std::size_t kListPart = kMaxFrame - 64;

    struct Window {
        WindowRecord record;
        int client = -1;
        std::optional<std::int64_t> z;  // the rank in zOrder_ of a top-level window
    };

    // The top-level windows are kept in order of a rank, the topmost with the least, so that a
    // window comes to the top, leaves, or is found in front in logarithmic time however many
    // windows there are.
    void putOnTop(Window& w) {
        leaveZOrder(w);
        w.z = nextTopRank_--;
        zOrder_.emplace(*w.z, w.record.handle);
        noteKeyTaker(w);
    }

    void leaveZOrder(Window& w) {
        if (!w.z) return;
        zOrder_.erase(*w.z);
        keyTakers_.erase(*w.z);
        w.z.reset();
    }

    // Keeps the ranks of the windows that keys may go to, so the foreground is the first of them.
    void noteKeyTaker(const Window& w) {
        if (!w.z) return;
        if (InputState::mayTakeKeys(w.record)) keyTakers_.insert(*w.z);
        else keyTakers_.erase(*w.z);
    }

    void deliverInput(const InputMessage& m, std::uint32_t time) {
        auto it = windows_.find(m.target);
        if (it == windows_.end()) return;
        queue(it->second.client, Kind::input, 0,
              Writer().u64(m.target).u32(m.message).u64(m.wParam).i64(m.lParam).u32(static_cast<std::uint32_t>(m.x))
                  .u32(static_cast<std::uint32_t>(m.y)).u32(time));
    }

    template <typename... Values>
    static std::string format(const char* pattern, Values... values) {
        char line[256];
        std::snprintf(line, sizeof line, pattern, values...);
        return line;
    }

    // Every injected event, in order, with the injecting program and its clock (`tvpc input`).
    void record(std::uint32_t time, std::int64_t pid, const std::string& what) {
        if (!inputLog_) {
            try {
                inputLog_ = openLogFile(inputLogFile_);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "desktop: %s\n", e.what());
                return;
            }
        }
        appendToLog(inputLog_.get(), format("%8u ms  pid %-7lld ", time, static_cast<long long>(pid)) + what + "\n");
    }

    const Client* byPid(std::int64_t pid) const {
        for (const auto& [id, c] : clients_)
            if (c.pid == pid) return &c;
        return nullptr;
    }

    // A raised window comes to the top with the windows it owns above it: an owned window always
    // stands in front of its owner.
    void raise(std::uint64_t handle) {
        auto it = windows_.find(handle);
        if (it == windows_.end() || !it->second.z) return;
        putOnTop(it->second);
        std::vector<std::uint64_t> owned;
        for (const auto& [z, h] : zOrder_)
            if (h != handle && windows_[h].record.owner == handle) owned.push_back(h);
        for (auto o = owned.rbegin(); o != owned.rend(); ++o) raise(*o);
        publishWindows();
    }

    void forget(std::uint64_t handle, int owner) {
        auto it = windows_.find(handle);
        if (it == windows_.end() || it->second.client != owner) return;
        leaveZOrder(it->second);
        windows_.erase(it);
        std::erase_if(tray_, [&](const TrayIcon& t) { return t.owner == handle; });
        publishWindows();
    }

    // The program TARGET said it waits for input after the probe PROBE (every probe when it has gone).
    void wakeProbeWaiters(int target, std::uint64_t probe, std::uint8_t state) {
        std::erase_if(probeWaiters_, [&](const ProbeWaiter& w) {
            if (w.target != target || w.probe > probe) return false;
            answer(w.client, w.call, Writer().u8(state));
            return true;
        });
    }

    void wakeIdleWaiters(std::int64_t pid, std::uint8_t state) {
        std::vector<Waiter> still;
        for (const Waiter& w : idleWaiters_) {
            if (w.subject == pid) answer(w.client, w.call, Writer().u8(state));
            else still.push_back(w);
        }
        idleWaiters_ = std::move(still);
    }

    // Whatever may alter the composed screen starts a new generation; viewers waiting for one
    // are answered at once, so they redraw only after a change.
    void screenChanged() {
        ++screenGeneration_;
        for (const Waiter& w : changeWaiters_) answer(w.client, w.call, Writer().u64(screenGeneration_));
        changeWaiters_.clear();
    }

    void wakeProgramWaiters() {
        std::vector<Waiter> still;
        for (const Waiter& w : programWaiters_) {
            bool running = std::any_of(clients_.begin(), clients_.end(),
                                       [&](const auto& e) { return e.first != w.client && e.second.program; });
            if (running) still.push_back(w);
            else answer(w.client, w.call);
        }
        programWaiters_ = std::move(still);
    }

    // A program that has gone loses its windows at once; whoever waits on it is answered.
    void drop(int id) {
        auto node = clients_.extract(id);
        if (node.empty()) return;
        Client& c = node.mapped();
        ::close(c.fd);
        c.dropOutput();
        std::erase_if(links_, [&](const std::pair<int, int>& link) { return link.first == id || link.second == id; });
        bool hadWindows = false;
        for (auto it = windows_.begin(); it != windows_.end();) {
            if (it->second.client == id) {
                hadWindows = true;
                leaveZOrder(it->second);
                std::erase_if(tray_, [&](const TrayIcon& t) { return t.owner == it->first; });
                it = windows_.erase(it);
            } else {
                ++it;
            }
        }
        publishWindows();
        if (c.program) releaseHeldBy(c, id);
        for (auto it = sends_.begin(); it != sends_.end();) {
            if (it->second.to == id) {
                if (it->second.from >= 0) answer(it->second.from, it->second.call, Writer().u8(0).i64(0));
                it = sends_.erase(it);
            } else {
                if (it->second.from == id) it->second.from = -1;
                ++it;
            }
        }
        std::erase_if(idleWaiters_, [&](const Waiter& w) { return w.client == id; });
        std::erase_if(probeWaiters_, [&](const ProbeWaiter& w) { return w.client == id; });
        wakeProbeWaiters(id, std::numeric_limits<std::uint64_t>::max(), 0);
        std::erase_if(programWaiters_, [&](const Waiter& w) { return w.client == id; });
        std::erase_if(changeWaiters_, [&](const Waiter& w) { return w.client == id; });
        // Who saw its link to this program end learns now that its windows have gone.
        std::vector<Waiter> still;
        for (const Waiter& w : goneWaiters_) {
            if (w.subject == id) answer(w.client, w.call);
            else if (w.client != id) still.push_back(w);
        }
        goneWaiters_ = std::move(still);
        if (c.pid) {
            endedPids_.insert(c.pid);
            wakeIdleWaiters(c.pid, 0);
        }
        if (c.program)
            log("end " + std::to_string(c.pid) + (c.ended ? " exit " + std::to_string(c.exitCode) : std::string(" killed")));
        wakeProgramWaiters();
        if (hadWindows) screenChanged();
        if (clients_.empty()) emptySince_ = Clock::now();
    }

    struct LastPress {
        std::uint64_t owner = 0;
        std::uint32_t id = 0;
        std::uint32_t message = 0;
        std::uint32_t time = 0;
    };
    static constexpr std::uint32_t kDoubleClickTime = 500;  // milliseconds, the platform's default

    ServiceOptions options_;
    InputState input_;
    std::vector<TrayIcon> tray_;  // in the order they were added, left to right
    LastPress lastPress_;
    std::uint32_t lastInputTime_ = 0;  // the clock of the last injected event, for the events the desktop makes
    fs::path inputLogFile_;
    files::Descriptor inputLog_;  // opened with the first event
    files::Descriptor eventLog_;
    files::Descriptor runFolder_;  // the folder made or checked at the start, whatever takes its name later
    MadeFile socket_;
    MadeFile windowTableMade_;
    MadeFile sharedMemoryMade_;
    int listener_ = -1;
    int lockFd_ = -1;
    bool lockBusy_ = false;
    Clock::time_point emptySince_;
    std::map<int, Client> clients_;
    int nextClient_ = 1;
    std::map<std::uint64_t, Window> windows_;
    std::map<std::int64_t, std::uint64_t> zOrder_;  // top-level windows by rank, topmost first
    std::set<std::int64_t> keyTakers_;             // the ranks of those that keys may go to
    std::int64_t nextTopRank_ = 0;
    std::uint64_t foreground_ = 0;       // the window in front, as the programs were last told
    std::unique_ptr<WindowTable> windowTable_;
    std::uint64_t nextHandle_ = 0x10020;
    std::map<std::uint64_t, PendingSend> sends_;
    std::uint64_t nextDelivery_ = 1;
    AtomTable atoms_;
    std::vector<Waiter> idleWaiters_;
    std::vector<ProbeWaiter> probeWaiters_;
    std::uint64_t probes_ = 0;
    std::vector<Waiter> programWaiters_;
    std::vector<Waiter> changeWaiters_;
    std::vector<Waiter> goneWaiters_;
    std::set<std::pair<int, int>> links_;  // (asker, owner): the asker's messages take their link
    std::uint64_t screenGeneration_ = 1;
    std::set<std::int64_t> endedPids_;
    std::optional<std::string> clipboard_;  // the text that programs cut or copied, for all of them
};

}  // namespace

int runService(const ServiceOptions& options) {
    return Service(options).run();
}

}  // namespace platform::desktop
