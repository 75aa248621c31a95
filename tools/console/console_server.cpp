#include "console_server.h"

#include "automation/automation.h"
#include "desktop/socket_io.h"
#include "http_request.h"
#include "http_response.h"
#include "input_commands.h"
#include "kernel/pc.h"
#include "page_files.h"
#include "port/receiver_queue.h"
#include "screen_feed.h"
#include "screen_updates.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace console {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCookie = "tvpc_console";
// A page that cannot take the stream as fast as the screen changes loses it (and reconnects,
// getting a whole frame), so a stalled page costs the console nothing.
constexpr std::size_t kMaxPending = 8 << 20;
constexpr std::size_t kMaxClients = 64;
// A connection that sends half a request and then nothing is closed after this.
constexpr auto kIdleLimit = std::chrono::seconds(30);
constexpr std::size_t kLogTail = 500;

std::string jsonText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// Compares all of both, so that the time taken tells nothing of where they differ.
bool sameSecret(std::string_view a, std::string_view b) {
    if (a.size() != b.size() || a.empty()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

void closeQuietly(int fd) {
    if (fd >= 0) ::close(fd);
}

}  // namespace

struct ConsoleServer::Client {
    int fd = -1;
    std::string in;
    std::string out;
    bool streaming = false;    // an event stream: no more requests, events go out as they come
    bool closing = false;      // close once OUT is sent
    Clock::time_point lastHeard = Clock::now();
};

std::string randomToken() {
    unsigned char bytes[16];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        throw std::runtime_error(std::string("no random token: ") + std::strerror(errno));
    std::string token;
    for (unsigned char b : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", b);
        token += hex;
    }
    return token;
}

ConsoleServer::ConsoleServer(ServerOptions options)
    : options_(std::move(options)),
      events_(platform::Pc::current().eventLog()),
      inputs_(platform::Pc::current().inputLog()),
      input_(platform::port::receiverQueueFile(platform::Pc::current().runFolder())) {
    if (options_.token.empty()) options_.token = randomToken();
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string port = std::to_string(options_.port);
    if (int e = ::getaddrinfo(options_.address.c_str(), port.c_str(), &hints, &found); e != 0)
        throw std::runtime_error("cannot listen on " + options_.address + ": " + ::gai_strerror(e));
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> held(found, ::freeaddrinfo);
    listener_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    int yes = 1;
    if (listener_ >= 0) ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (listener_ < 0 || ::bind(listener_, found->ai_addr, found->ai_addrlen) != 0 || ::listen(listener_, 64) != 0) {
        std::string reason = std::strerror(errno);
        closeQuietly(listener_);
        throw std::runtime_error("cannot listen on " + options_.address + " port " + port + ": " + reason);
    }
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &size);
    port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    stop_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop_ < 0) {
        closeQuietly(listener_);
        throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
    }
}

ConsoleServer::~ConsoleServer() {
    for (auto& [fd, client] : clients_) ::close(fd);
    closeQuietly(listener_);
    closeQuietly(stop_);
}

std::string ConsoleServer::url() const {
    bool v6 = options_.address.find(':') != std::string::npos;
    std::string host = v6 ? "[" + options_.address + "]" : options_.address;
    return "http://" + host + ":" + std::to_string(port_) + "/?token=" + options_.token;
}

void ConsoleServer::stop() {
    std::uint64_t one = 1;
    (void)!::write(stop_, &one, sizeof one);
}

void ConsoleServer::run() {
    ScreenFeed feed;
    FolderWatch logs;
    logs.add(events_.file().parent_path());
    if (inputs_.file().parent_path() != events_.file().parent_path()) logs.add(inputs_.file().parent_path());
    updateLog();
    updateInputLog();
    updateScreen();
    for (;;) {
        std::vector<pollfd> fds{{stop_, POLLIN, 0}, {listener_, POLLIN, 0}, {feed.fd(), POLLIN, 0}, {logs.fd(), POLLIN, 0}};
        std::vector<int> order;
        bool waiting = false;  // a connection is in the middle of a request
        for (auto& [fd, c] : clients_) {
            fds.push_back({fd, static_cast<short>((c->closing ? 0 : POLLIN) | (c->out.empty() ? 0 : POLLOUT)), 0});
            order.push_back(fd);
            waiting = waiting || !c->streaming;
        }
        Clock::time_point start = Clock::now();
        std::optional<Clock::time_point> wake;
        if (waiting) wake = start + kIdleLimit;
        if (std::optional<Clock::time_point> held = input_.tick(start); held && (!wake || *held < *wake)) wake = held;
        int timeout = -1;
        if (wake)
            timeout = static_cast<int>(std::max<long long>(
                0, std::chrono::ceil<std::chrono::milliseconds>(*wake - start).count()));
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        if (fds[0].revents & POLLIN) return;
        if (fds[1].revents & POLLIN) accept();
        if ((fds[2].revents & POLLIN) && feed.take()) updateScreen();
        if (fds[3].revents & POLLIN) {
            logs.drain();
            updateLog();
            updateInputLog();
        }
        for (std::size_t i = 0; i < order.size(); ++i) {
            auto it = clients_.find(order[i]);
            if (it == clients_.end()) continue;
            Client& c = *it->second;
            short events = fds[4 + i].revents;
            if (events & (POLLIN | POLLHUP | POLLERR)) receive(c);
            if (c.fd >= 0 && !c.out.empty()) send(c);
        }
        Clock::time_point now = Clock::now();
        bool pagesLeft = false;
        for (auto it = clients_.begin(); it != clients_.end();) {
            Client& c = *it->second;
            bool idle = !c.streaming && c.out.empty() && now - c.lastHeard >= kIdleLimit;
            if (c.fd < 0 || idle || (c.closing && c.out.empty())) {
                pagesLeft = pagesLeft || c.streaming;
                if (c.fd >= 0) ::close(c.fd);
                it = clients_.erase(it);
            } else {
                ++it;
            }
        }
        // What the last page held down (mouse buttons, a key of the remote) goes up when it leaves.
        if (pagesLeft && std::none_of(clients_.begin(), clients_.end(), [](const auto& c) { return c.second->streaming; }))
            input_.releaseAll();
    }
}

void ConsoleServer::accept() {
    for (;;) {
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        auto client = std::make_unique<Client>();
        client->fd = fd;
        if (clients_.size() >= kMaxClients) {
            client->out = errorResponse(503, "too many connections to the console");
            client->closing = true;
        }
        clients_[fd] = std::move(client);
    }
}

void ConsoleServer::receive(Client& c) {
    char buffer[16384];
    bool ended = false;
    for (;;) {
        ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            c.lastHeard = Clock::now();
            // A stream's page sends nothing more; past the largest request the rest is not kept.
            if (!c.streaming && !c.closing && c.in.size() < kMaxHead + kMaxBody + 1)
                c.in.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) break;
        if (got < 0 || c.streaming) {
            ::close(c.fd);  // the page went away
            c.fd = -1;
            return;
        }
        ended = true;  // it has said all: what it asked is still answered
        break;
    }
    while (!c.streaming && !c.closing) {
        Parsed parsed = parseRequest(c.in);
        if (parsed.state == Parsed::State::incomplete) break;
        if (parsed.state == Parsed::State::refused) {
            c.out += errorResponse(parsed.status, parsed.reason);
            c.closing = true;
            c.in.clear();
            break;
        }
        c.in.erase(0, parsed.consumed);
        serve(c, parsed.request);
    }
    if (ended) c.closing = true;
}

void ConsoleServer::send(Client& c) {
    if (platform::desktop::flushQueued(c.fd, c.out)) return;
    ::close(c.fd);
    c.fd = -1;
}

bool ConsoleServer::authorised(const Request& request) const {
    auto it = request.query.find("token");
    if (it != request.query.end()) return sameSecret(it->second, options_.token);
    return sameSecret(cookieValue(request.header("cookie"), kCookie), options_.token);
}

void ConsoleServer::serve(Client& c, const Request& request) {
    if (!authorised(request)) {
        c.out += errorResponse(403, "this console wants the token of the address that tvpc console printed");
        c.closing = true;
        return;
    }
    bool get = request.method == "GET" || request.method == "HEAD";
    if (request.path == "/events") {
        if (!get) c.out += errorResponse(405, "the event stream is read with GET");
        else startStream(c);
        return;
    }
    if (request.path == "/input") {
        if (request.method != "POST") {
            c.out += errorResponse(405, "input is sent with POST");
            return;
        }
        try {
            input_.apply(request.body);
            c.out += response(204, {}, {});
        } catch (const BadInput& e) {
            c.out += errorResponse(400, e.what());
        } catch (const std::exception& e) {
            c.out += errorResponse(503, e.what());
        }
        return;
    }
    const PageFile* file = pageFile(request.path == "/" ? "/index.html" : request.path);
    if (!file) {
        c.out += errorResponse(404, "the console has no " + request.path.substr(0, 64));
        return;
    }
    if (!get) {
        c.out += errorResponse(405, "pages are read with GET");
        return;
    }
    // The page's own requests (scripts, the stream, input) carry the token in this cookie.
    std::string cookie = std::string("Set-Cookie: ") + kCookie + "=" + options_.token +
                         "; Path=/; HttpOnly; SameSite=Strict\r\n";
    std::string whole = response(200, file->contentType, file->bytes, cookie);
    if (request.method == "HEAD") whole.resize(whole.size() - file->bytes.size());
    c.out += whole;
}

void ConsoleServer::startStream(Client& c) {
    c.streaming = true;
    c.in.clear();
    c.out += eventStreamHead();
    if (screen_) c.out += event("screen", screenUpdate(nullptr, *screen_));
    c.out += event("programs", programsEvent());
    std::string tail;
    for (const std::string& line : logTail_) tail += line + "\n";
    if (!tail.empty()) c.out += event("log", tail.substr(0, tail.size() - 1));
    tail.clear();
    for (const std::string& line : inputTail_) tail += line + "\n";
    if (!tail.empty()) c.out += event("input", tail.substr(0, tail.size() - 1));
}

void ConsoleServer::broadcast(const std::string& text) {
    for (auto& [fd, c] : clients_) {
        if (!c->streaming || c->fd < 0) continue;
        if (c->out.size() > kMaxPending) {
            ::close(c->fd);
            c->fd = -1;
            continue;
        }
        c->out += text;
        send(*c);
    }
}

void ConsoleServer::updateScreen() {
    platform::gdi::Framebuffer now = platform::automation::screenShot(true);
    std::string update = screenUpdate(screen_ ? &*screen_ : nullptr, now);
    screen_ = std::move(now);
    if (!update.empty()) broadcast(event("screen", update));
}

void ConsoleServer::updateLog() {
    std::vector<std::string> lines = events_.newLines();
    if (lines.empty()) return;
    bool programsChanged = false;
    std::string added;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string verb;
        long long pid = 0;
        if (words >> verb >> pid) {
            if (verb == "start") {
                std::string command;
                std::getline(words >> std::ws, command);
                programs_[pid] = command;
                programsChanged = true;
            } else if (verb == "end") {
                programsChanged = programs_.erase(pid) > 0 || programsChanged;
            }
        }
        logTail_.push_back(line);
        if (logTail_.size() > kLogTail) logTail_.pop_front();
        added += (added.empty() ? "" : "\n") + line;
    }
    broadcast(event("log", added));
    if (programsChanged) broadcast(event("programs", programsEvent()));
}

void ConsoleServer::updateInputLog() {
    std::vector<std::string> lines = inputs_.newLines();
    if (lines.empty()) return;
    std::string added;
    for (const std::string& line : lines) {
        inputTail_.push_back(line);
        if (inputTail_.size() > kLogTail) inputTail_.pop_front();
    }
    // A long log read at once goes out as its tail only, as a page opened now would get it.
    for (std::size_t i = lines.size() > kLogTail ? lines.size() - kLogTail : 0; i < lines.size(); ++i)
        added += (added.empty() ? "" : "\n") + lines[i];
    broadcast(event("input", added));
}

std::string ConsoleServer::programsEvent() const {
    std::string json = "[";
    for (const auto& [pid, command] : programs_) {
        if (json.size() > 1) json += ",";
        json += "{\"pid\":" + std::to_string(pid) + ",\"command\":" + jsonText(command) + "}";
    }
    return json + "]";
}

}  // namespace console
