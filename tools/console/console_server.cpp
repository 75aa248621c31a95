#include "console_server.h"

#include "answers/answer_file.h"
#include "answers/step_journal.h"

#include "automation/automation.h"
#include "desktop/socket_io.h"
#include "http_request.h"
#include "http_response.h"
#include "input_commands.h"
#include "kernel/log_text.h"
#include "kernel/pc.h"
#include "page_files.h"
#include "port/receiver_queue.h"
#include "screen_feed.h"
#include "screen_updates.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string_view>
#include <stdexcept>
#include <vector>

namespace console {
namespace {

using Clock = std::chrono::steady_clock;

// The page sends the token in this header, or in the query where it cannot set one (its event stream).
constexpr const char* kTokenHeader = "x-console-token";
// A page that cannot take the stream as fast as the screen changes loses it once this many
// events wait for it (it reconnects, getting a whole frame), so a stalled page costs the console
// little. Waiting events are shared by every page they wait for.
constexpr std::size_t kMaxWaiting = 8;
// Of the events waiting, at most this much is copied out for the socket at a time.
constexpr std::size_t kSendChunk = 64 << 10;
constexpr int kSocketBuffer = 256 << 10;
// Connections of pages (that have shown the token) and of strangers (that have not yet) have
// places of their own: strangers never take one a page needs.
constexpr std::size_t kMaxPages = 256;
constexpr std::size_t kMaxStrangers = 64;
// A page's connection that asks nothing more is closed after this.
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
    std::deque<std::shared_ptr<const std::string>> waiting;  // events of the stream not yet in OUT
    std::size_t waitingSent = 0;                              // of the first of them, the bytes in OUT
    bool streaming = false;    // an event stream: no more requests, events go out as they come
    bool closing = false;      // close once OUT is sent
    bool page = false;         // it has made a request with the token
    Clock::time_point since = Clock::now();  // the start of the request in IN, or of the wait for one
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
    bool v6 = options_.address.find(':') != std::string::npos;
    authority_ = (v6 ? "[" + options_.address + "]" : options_.address) + ":" + std::to_string(port_);
    anyAddress_ = bound.ss_family == AF_INET6
                      ? IN6_IS_ADDR_UNSPECIFIED(&reinterpret_cast<sockaddr_in6*>(&bound)->sin6_addr)
                      : reinterpret_cast<sockaddr_in*>(&bound)->sin_addr.s_addr == htonl(INADDR_ANY);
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
    return "http://" + authority_ + "/?token=" + options_.token;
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
        std::optional<Clock::time_point> wake;
        for (auto& [fd, c] : clients_) {
            fds.push_back({fd, static_cast<short>((c->closing ? 0 : POLLIN) | (c->out.empty() ? 0 : POLLOUT)), 0});
            order.push_back(fd);
            if (std::optional<Clock::time_point> end = deadline(*c); end && (!wake || *end < *wake)) wake = end;
        }
        Clock::time_point start = Clock::now();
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
            if (c.fd >= 0) flush(c);
        }
        Clock::time_point now = Clock::now();
        bool pagesLeft = false;
        for (auto it = clients_.begin(); it != clients_.end();) {
            Client& c = *it->second;
            std::optional<Clock::time_point> end = deadline(c);
            if (c.fd < 0 || (end && now >= *end) || (c.closing && c.out.empty())) {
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
        // With every stranger's place taken, the one waited on longest goes: a page that comes now
        // asks at once, and a stranger that holds its place without asking is the one to lose it.
        std::vector<Client*> strangers;
        for (auto& [other, c] : clients_)
            if (!c->page && c->fd >= 0) strangers.push_back(c.get());
        if (strangers.size() >= kMaxStrangers) {
            Client* oldest = *std::min_element(strangers.begin(), strangers.end(),
                                               [](const Client* a, const Client* b) { return a->since < b->since; });
            ::close(oldest->fd);
            oldest->fd = -1;
        }
        // What the system holds for a page that does not read is bounded too, a few frames' worth.
        int buffer = kSocketBuffer;
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
        // A screen update or an answer goes out at once, not held back for the peer's
        // acknowledgement of the one before: keys typed in a row show as they are typed.
        int now = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &now, sizeof now);
        auto client = std::make_unique<Client>();
        client->fd = fd;
        clients_[fd] = std::move(client);
    }
}

// When C's connection goes unless it asks something: a request must be whole within the
// request limit of its first byte, however it trickles in; a stranger gets no longer than that
// to begin one, a page's connection waits for its next request a while.
std::optional<std::chrono::steady_clock::time_point> ConsoleServer::deadline(const Client& c) const {
    if (c.streaming || !c.out.empty() || c.fd < 0) return std::nullopt;
    if (c.in.empty() && c.page) return c.since + kIdleLimit;
    return c.since + options_.requestLimit;
}

void ConsoleServer::receive(Client& c) {
    char buffer[16384];
    bool ended = false;
    for (;;) {
        ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            if (c.in.empty() && !c.streaming) c.since = Clock::now();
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
        c.since = Clock::now();  // the next request begins now, with what of it came along
        serve(c, parsed.request);
    }
    if (ended) c.closing = true;
}

// Sends what the socket takes of C's answers and then of its waiting events, a chunk at a time.
void ConsoleServer::flush(Client& c) {
    for (;;) {
        while (c.out.size() < kSendChunk && !c.waiting.empty()) {
            const std::string& next = *c.waiting.front();
            std::size_t take = std::min(kSendChunk - c.out.size(), next.size() - c.waitingSent);
            c.out.append(next, c.waitingSent, take);
            c.waitingSent += take;
            if (c.waitingSent == next.size()) {
                c.waiting.pop_front();
                c.waitingSent = 0;
            }
        }
        if (c.out.empty()) return;
        send(c);
        if (c.fd < 0 || !c.out.empty()) return;
    }
}

void ConsoleServer::send(Client& c) {
    if (platform::desktop::flushQueued(c.fd, c.out)) return;
    ::close(c.fd);
    c.fd = -1;
}

bool ConsoleServer::authorised(const Request& request) const {
    auto it = request.query.find("token");
    if (it != request.query.end()) return sameSecret(it->second, options_.token);
    return sameSecret(request.header(kTokenHeader), options_.token);
}

// Whether HOST names this console: its own address and port, as its address reads. A name (even
// one that leads here) is refused, so that a page of another site whose name is made to lead to
// this machine cannot reach the console as a site of its own. A console listening on every
// address takes any numeric address with its port.
bool ConsoleServer::ownHost(std::string_view host) const {
    if (host == authority_) return true;
    if (!anyAddress_) return false;
    std::size_t colon = host.rfind(':');
    if (colon == std::string_view::npos || host.substr(colon + 1) != std::to_string(port_)) return false;
    std::string name(host.substr(0, colon));
    unsigned char address[sizeof(in6_addr)];
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        return ::inet_pton(AF_INET6, name.substr(1, name.size() - 2).c_str(), address) == 1;
    return ::inet_pton(AF_INET, name.c_str(), address) == 1;
}

void ConsoleServer::serve(Client& c, const Request& request) {
    std::size_t start = c.out.size();
    respond(c, request);
    // HEAD is answered as GET is, without the body: an event stream's head says what the stream is.
    if (request.method == "HEAD") {
        std::size_t end = c.out.find("\r\n\r\n", start);
        if (end != std::string::npos) c.out.resize(end + 4);
    }
}

void ConsoleServer::respond(Client& c, const Request& request) {
    std::string host = request.header("host");
    if (host.empty()) {
        c.out += errorResponse(400, "a request names the console's address in its Host header");
        c.closing = true;
        return;
    }
    if (!ownHost(host)) {
        c.out += errorResponse(403, "this console answers only at its own address, http://" + authority_ + "/");
        c.closing = true;
        return;
    }
    // A page of another site may send requests here but never read the answers; what it sends
    // carries its own origin, and a browser always says the origin of what changes the PC.
    std::string origin = request.header("origin");
    bool ownPage = origin == "http://" + host;
    if (!origin.empty() && !ownPage) {
        c.out += errorResponse(403, "the console takes requests from its own page only");
        c.closing = true;
        return;
    }
    bool index = request.path == "/" || request.path == "/index.html";
    const PageFile* file = pageFile(index ? "/index.html" : request.path);
    bool get = request.method == "GET" || request.method == "HEAD";
    // The page's style and script are no secret; the page itself wants the token, so that an
    // address without it is told so at once.
    if (file && get && !index) {
        c.out += response(200, file->contentType, file->bytes);
        return;
    }
    if (!authorised(request)) {
        c.out += errorResponse(403, "this console wants the token of the address that tvpc console printed");
        c.closing = true;
        return;
    }
    if (!c.page) {
        std::size_t pages = std::count_if(clients_.begin(), clients_.end(), [](const auto& other) { return other.second->page; });
        if (pages >= kMaxPages) {
            c.out += errorResponse(503, "too many pages of the console are open");
            c.closing = true;
            return;
        }
        c.page = true;
    }
    if (request.path == "/events") {
        if (!get) c.out += errorResponse(405, "the event stream is read with GET");
        else if (request.method == "HEAD") c.out += eventStreamHead();
        else startStream(c);
        return;
    }
    if (request.path == "/input") {
        if (request.method != "POST") {
            c.out += errorResponse(405, "input is sent with POST");
            return;
        }
        if (!ownPage) {
            c.out += errorResponse(403, "input is taken from the console's own page only: its Origin is missing");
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
    if (request.path == "/record" || request.path == "/answers") {
        serveAnswers(c, request);
        return;
    }
    if (!file) {
        c.out += errorResponse(404, "the console has no " + request.path.substr(0, 64));
        return;
    }
    if (!get) {
        c.out += errorResponse(405, "pages are read with GET");
        return;
    }
    c.out += response(200, file->contentType, file->bytes);
}

void ConsoleServer::serveAnswers(Client& c, const Request& request) {
    const std::filesystem::path root = platform::Pc::current().root();
    try {
        if (request.path == "/record") {
            if (request.method != "POST") c.out += errorResponse(405, "a recording is begun with POST");
            else c.out += response(200, "text/plain; charset=utf-8", std::to_string(answers::journalEnd(root)));
            return;
        }
        if (request.method != "GET" && request.method != "HEAD") {
            c.out += errorResponse(405, "the answers are read with GET");
            return;
        }
        auto since = request.query.find("since");
        std::uint64_t offset = 0;
        if (since == request.query.end() || since->second.empty() ||
            since->second.find_first_not_of("0123456789") != std::string::npos || since->second.size() > 18) {
            c.out += errorResponse(400, "the answers want since=N, where POST /record said the recording begins");
            return;
        }
        offset = std::stoull(since->second);
        std::string file = answers::answerFileHeader(root.string());
        answers::StepMerger merger;
        for (const std::string& line : answers::journalLinesSince(root, offset))
            for (const std::string& done : merger.add(line)) file += done + "\n";
        for (const std::string& done : merger.finish()) file += done + "\n";
        c.out += response(200, "text/plain; charset=utf-8", file, {{"Content-Disposition", "attachment; filename=\"answers.txt\""}});
    } catch (const std::exception& e) {
        c.out += errorResponse(503, e.what());
    }
}

void ConsoleServer::startStream(Client& c) {
    c.streaming = true;
    c.in.clear();
    c.out += eventStreamHead();
    // What every page gets first is made once, for all the pages that open until it changes.
    if (screen_ && !wholeScreen_) wholeScreen_ = std::make_shared<const std::string>(event("screen", screenUpdate(nullptr, *screen_)));
    if (!logTail_.empty() && !logTailEvent_) logTailEvent_ = tailEvent("log", logTail_);
    if (!inputTail_.empty() && !inputTailEvent_) inputTailEvent_ = tailEvent("input", inputTail_);
    for (const auto& first : {wholeScreen_, std::make_shared<const std::string>(event("programs", programsEvent())),
                              logTailEvent_, inputTailEvent_})
        if (first) c.waiting.push_back(first);
    flush(c);
}

std::shared_ptr<const std::string> ConsoleServer::tailEvent(std::string_view name, const std::deque<std::string>& tail) {
    std::string lines;
    for (const std::string& line : tail) lines += (lines.empty() ? "" : "\n") + line;
    return std::make_shared<const std::string>(event(name, lines));
}

void ConsoleServer::broadcast(std::string text) {
    auto shared = std::make_shared<const std::string>(std::move(text));
    for (auto& [fd, c] : clients_) {
        if (!c->streaming || c->fd < 0) continue;
        if (c->waiting.size() >= kMaxWaiting) {
            ::close(c->fd);
            c->fd = -1;
            continue;
        }
        c->waiting.push_back(shared);
        flush(*c);
    }
}

void ConsoleServer::updateScreen() {
    platform::gdi::Framebuffer now = platform::automation::screenShot(true);
    std::string update = screenUpdate(screen_ ? &*screen_ : nullptr, now);
    screen_ = std::move(now);
    if (update.empty()) return;
    wholeScreen_.reset();
    broadcast(event("screen", update));
}

void ConsoleServer::updateLog() {
    std::vector<std::string> lines = events_.newLines();
    if (lines.empty()) return;
    bool programsChanged = false;
    logTailEvent_.reset();
    std::string added;
    for (const std::string& raw : lines) {
        // Shown as the log's own lines are written: control bytes escaped.
        const std::string line = platform::text::escapedForLog(raw);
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
    inputTailEvent_.reset();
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
