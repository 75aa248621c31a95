// The console of one PC: a small web server that shows the PC's screen live in a browser and
// takes the user's input there. One thread serves every page with poll(); the screen is composed
// only after the desktop reports a change, and only what changed is sent.
//
// A random token guards it: the printed address carries it, the page keeps it and sends it with
// each request (never in a cookie, which every port of the host would get), and a request without
// it is refused, so that other users of the machine cannot drive the PC. A request must name the
// console's own address and port as its Host, and what changes the PC must come from the
// console's own page (its Origin), so that web pages of other sites cannot drive it either.
#pragma once

#include "file_follower.h"
#include "gdi/framebuffer.h"
#include "input_commands.h"

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace console {

struct Request;

struct ServerOptions {
    std::string address = "127.0.0.1";  // numeric IPv4 or IPv6 address to listen on
    int port = 0;                        // 0: any free port
    std::string token;                   // empty: a random one
    // A request must be whole within this of its first byte, or its connection goes.
    std::chrono::milliseconds requestLimit{5000};
};

// A new random token (32 hex digits).
std::string randomToken();

class ConsoleServer {
public:
    // Listens at once for the current PC; throws std::runtime_error naming what failed.
    explicit ConsoleServer(ServerOptions options);
    ~ConsoleServer();
    ConsoleServer(const ConsoleServer&) = delete;
    ConsoleServer& operator=(const ConsoleServer&) = delete;

    // The page's address with its token: http://127.0.0.1:8123/?token=...
    std::string url() const;
    int port() const { return port_; }
    const std::string& token() const { return options_.token; }

    // Serves until stop().
    void run();
    // Ends run() soon; safe from another thread and from a signal handler.
    void stop();

private:
    struct Client;

    void accept();
    std::optional<std::chrono::steady_clock::time_point> deadline(const Client& client) const;
    void receive(Client& client);
    void flush(Client& client);
    void send(Client& client);
    void serve(Client& client, const Request& request);
    void respond(Client& client, const Request& request);
    void startStream(Client& client);
    // The Record button: POST /record tells where the PC's step journal stands, and GET
    // /answers?since=N gives the steps since then as an answer file.
    void serveAnswers(Client& client, const Request& request);
    void broadcast(std::string event);
    static std::shared_ptr<const std::string> tailEvent(std::string_view name, const std::deque<std::string>& tail);
    void updateScreen();
    void updateLog();
    void updateInputLog();
    std::string programsEvent() const;
    bool authorised(const Request& request) const;
    bool ownHost(std::string_view host) const;

    ServerOptions options_;
    int listener_ = -1;
    int stop_ = -1;
    int port_ = 0;
    std::string authority_;    // address:port, as a Host header names them
    bool anyAddress_ = false;  // listening on every address of the machine
    std::map<int, std::unique_ptr<Client>> clients_;
    std::optional<platform::gdi::Framebuffer> screen_;
    std::shared_ptr<const std::string> wholeScreen_;  // the event of all of SCREEN_, once a page wanted it
    std::shared_ptr<const std::string> logTailEvent_, inputTailEvent_;
    FileFollower events_;
    std::deque<std::string> logTail_;
    FileFollower inputs_;                         // what the PC recorded of the input injected
    std::deque<std::string> inputTail_;
    InputCommands input_;
    std::map<long long, std::string> programs_;  // pid -> command line, of the programs running
};

}  // namespace console
