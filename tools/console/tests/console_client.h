// A client of the console for its tests and benchmarks: plain requests and the event stream over a
// socket, every read under a time limit.
#pragma once

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace console::testing {

// A client socket to the console; every read gives up after a few seconds.
class Client {
public:
    explicit Client(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        timeval limit{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { ::close(fd_); }
    bool connected() const { return connected_; }

    bool send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Whether the console closes the connection within MILLISECONDS; what it sends before is kept.
    bool closedWithin(int milliseconds) {
        pollfd ready{fd_, POLLIN, 0};
        while (::poll(&ready, 1, milliseconds) == 1)
            if (!readMore()) return true;
        return false;
    }
    // Every byte read from the console so far.
    std::size_t received() const { return received_; }
    // Reads until BUFFER holds MARK; false when the console closed or went quiet.
    bool readUntil(const std::string& mark) {
        while (buffer_.find(mark) == std::string::npos) {
            char chunk[65536];
            ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(got));
            received_ += static_cast<std::size_t>(got);
        }
        return true;
    }
    // One whole response: its status line's code, its head and its body.
    struct Response {
        int status = 0;
        std::string head, body;
    };
    Response response() {
        Response r;
        if (!readUntil("\r\n\r\n")) return r;
        std::size_t end = buffer_.find("\r\n\r\n");
        r.head = buffer_.substr(0, end);
        r.status = std::stoi(r.head.substr(9, 3));
        std::size_t at = r.head.find("Content-Length: ");
        std::size_t length = at == std::string::npos ? 0 : std::stoul(r.head.substr(at + 16));
        while (buffer_.size() < end + 4 + length && readMore()) {
        }
        r.body = buffer_.substr(end + 4, length);
        buffer_.erase(0, end + 4 + length);
        return r;
    }
    // The head of a response that has no body (an answer to HEAD), up to its blank line.
    std::string head() {
        if (!readUntil("\r\n\r\n")) return {};
        std::size_t end = buffer_.find("\r\n\r\n");
        std::string text = buffer_.substr(0, end);
        buffer_.erase(0, end + 4);
        return text;
    }
    struct Event {
        std::string name, data;
    };
    Event event() {
        Event e;
        if (!readUntil("\n\n")) return e;
        std::size_t end = buffer_.find("\n\n");
        std::string text = buffer_.substr(0, end + 1);
        buffer_.erase(0, end + 2);
        for (std::size_t at = 0; at < text.size();) {
            std::size_t newline = text.find('\n', at);
            std::string line = text.substr(at, newline - at);
            at = newline + 1;
            if (line.rfind("event: ", 0) == 0) e.name = line.substr(7);
            if (line.rfind("data: ", 0) == 0) e.data += (e.data.empty() ? "" : "\n") + line.substr(6);
        }
        return e;
    }

private:
    bool readMore() {
        char chunk[65536];
        ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(got));
        received_ += static_cast<std::size_t>(got);
        return true;
    }
    int fd_;
    bool connected_ = false;
    std::size_t received_ = 0;
    std::string buffer_;
};

}  // namespace console::testing
