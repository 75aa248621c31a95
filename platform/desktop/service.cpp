// The desktop service's client table and frame loop: it accepts the programs of its own user,
// reads their frames and hands each to the handlers of its kind, and writes what it queues for them.
#include "desktop/service_state.h"

#include "desktop/log_file.h"
#include "desktop/socket_io.h"
#include "kernel/log_text.h"
#include "kernel/pc.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform::desktop::serving {
namespace {

// Only a peer of the service's own user may use the desktop: another user of the host could
// otherwise list the PC's windows and close its programs.
bool mayConnect(int peer, ucred& credentials) {
    socklen_t size = sizeof credentials;
    return ::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::geteuid();
}

}  // namespace

void Client::dropOutput() {
    out.clear();
    for (const QueuedDescriptor& p : passing) ::close(p.fd);
    passing.clear();
}

Service::Service(const ServiceOptions& options)
    : options_(options), input_(screenOf(options.runFolder)), inputLogFile_(options.runFolder.parent_path() / Pc::kInputLog) {}

int Service::run() {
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

void Service::accept() {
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

void Service::receive(int id) {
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

void Service::flush(int id) {
    Client& c = clients_[id];
    if (flushQueued(c.fd, c.out, c.passing)) return;
    // Dropped by the loop, never from inside a handler that is walking the tables.
    c.dropOutput();
    c.broken = true;
}

void Service::queue(int id, Kind kind, std::uint64_t call, const Writer& payload) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    it->second.out += payload.frame(kind, call);
    flush(id);
}

// Queues a notice to client ID that carries DESCRIPTOR, which the service then closes.
void Service::queuePassing(int id, Kind kind, const Writer& payload, int descriptor) {
    auto it = clients_.find(id);
    if (it == clients_.end() || it->second.broken) {
        ::close(descriptor);
        return;
    }
    it->second.passing.push_back({it->second.out.size(), descriptor});
    it->second.out += payload.frame(kind, 0);
    flush(id);
}

void Service::log(const std::string& line) {
    if (eventLog_) appendToLog(eventLog_.get(), text::escapedForLog(line) + "\n");
}

void Service::handle(int id, Frame& f) {
    if (programRequest(id, f) || windowRequest(id, f) || messageRequest(id, f) || inputRequest(id, f) ||
        trayRequest(id, f) || atomRequest(id, f))
        return;
    throw WireError("unknown desktop frame " + std::to_string(static_cast<int>(f.kind)));
}

}  // namespace platform::desktop::serving

namespace platform::desktop {

int runService(const ServiceOptions& options) {
    return serving::Service(options).run();
}

}  // namespace platform::desktop
