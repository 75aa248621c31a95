// The console's server against real sockets and a real desktop: the token, refused requests,
// and the screen stream, which is silent while nothing changes and sends a repaint's change.
#include "console_server.h"
#include "tests/console_client.h"

#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"
#include "user/clipboard.h"
#include "win/paint.h"
#include "win/user.h"

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();  // the address sanitizer's allocator
#else
#include <malloc.h>
#endif

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace console {
namespace {

using testing::Client;

COLORREF gBoxColour = RGB(255, 0, 0);

LRESULT CALLBACK boxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        HBRUSH brush = CreateSolidBrush(gBoxColour);
        RECT box{2, 2, 12, 6};
        FillRect(dc, &box, brush);
        DeleteObject(brush);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class ConsoleServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = boxProc;
        wc.hbrBackground = CreateSolidBrush(RGB(0, 0, 255));
        wc.lpszClassName = "Box";
        ASSERT_NE(RegisterClassA(&wc), 0);
        gBoxColour = RGB(255, 0, 0);
        box = CreateWindowExA(0, "Box", "box", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(box);
        UpdateWindow(box);
        server = std::make_unique<ConsoleServer>(ServerOptions{"127.0.0.1", 0, "sesame"});
        serving = std::thread([this] { server->run(); });
    }
    void TearDown() override {
        server->stop();
        serving.join();
        DestroyWindow(box);
        UnregisterClassA("Box", nullptr);
    }
    // REQUEST as the console's own page sends it: naming the console as its Host, and with its
    // Origin when it changes the PC; a request that names a Host of its own is sent as it is.
    std::string fromPage(std::string request) const {
        std::string own = "127.0.0.1:" + std::to_string(server->port());
        std::size_t line = request.find("\r\n");
        if (line == std::string::npos || request.find("\r\nHost:") != std::string::npos) return request;
        std::string added = "Host: " + own + "\r\n";
        if (request.rfind("POST ", 0) == 0 && request.find("\r\nOrigin:") == std::string::npos)
            added += "Origin: http://" + own + "\r\n";
        return request.insert(line + 2, added);
    }
    Client::Response get(const std::string& request) {
        Client c(server->port());
        EXPECT_TRUE(c.send(fromPage(request)));
        return c.response();
    }

    platform::testing::TestPc pc;
    HWND box = nullptr;
    std::unique_ptr<ConsoleServer> server;
    std::thread serving;
};

TEST_F(ConsoleServerTest, ARequestWithoutTheTokenIsRefused) {
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"no token", "GET / HTTP/1.1\r\n\r\n", 403},
        {"the page by its name", "GET /index.html HTTP/1.1\r\n\r\n", 403},
        {"wrong token", "GET /?token=sesamx HTTP/1.1\r\n\r\n", 403},
        {"a prefix of it", "GET /?token=sesam HTTP/1.1\r\n\r\n", 403},
        {"stream without it", "GET /events HTTP/1.1\r\n\r\n", 403},
        {"input without it", "POST /input HTTP/1.1\r\nContent-Length: 9\r\n\r\nkey Enter", 403},
        {"wrong token header", "GET /events HTTP/1.1\r\nX-Console-Token: nope\r\n\r\n", 403},
        {"a cookie is no token", "GET /events HTTP/1.1\r\nCookie: tvpc_console=sesame\r\n\r\n", 403},
        {"token in the address", "GET /?token=sesame HTTP/1.1\r\n\r\n", 200},
        {"token in the header", "GET /index.html HTTP/1.1\r\nX-Console-Token: sesame\r\n\r\n", 200},
        {"the page's script, no secret", "GET /console.js HTTP/1.1\r\n\r\n", 200},
    };
    for (const Case& c : cases) EXPECT_EQ(get(c.request).status, c.status) << c.name;
    Client::Response page = get("GET /?token=sesame HTTP/1.1\r\n\r\n");
    EXPECT_EQ(page.head.find("Set-Cookie"), std::string::npos) << "every port of the host would get a cookie";
    EXPECT_NE(page.head.find("Referrer-Policy: no-referrer"), std::string::npos);
    EXPECT_NE(page.body.find("<canvas id=\"screen\""), std::string::npos);
    EXPECT_NE(server->url().find("/?token=sesame"), std::string::npos);
}

// Against a web page of another site in the user's browser: its requests name another Host (a
// name of its own made to lead here) or carry its own Origin, and are refused even with the token.
TEST_F(ConsoleServerTest, TheConsoleAnswersAtItsOwnAddressAndTakesInputFromItsOwnPageOnly) {
    const std::string port = std::to_string(server->port());
    const std::string input = "POST /input HTTP/1.1\r\nX-Console-Token: sesame\r\nContent-Length: 7\r\n";
    const std::string own = "Host: 127.0.0.1:" + port + "\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"own host", "GET /?token=sesame HTTP/1.1\r\n" + own + "\r\n", 200},
        {"no host", "GET /?token=sesame HTTP/1.1\r\n\r\n", 400},
        {"a name", "GET /?token=sesame HTTP/1.1\r\nHost: localhost:" + port + "\r\n\r\n", 403},
        {"a rebound name", "GET /?token=sesame HTTP/1.1\r\nHost: attacker.example:" + port + "\r\n\r\n", 403},
        {"another port", "GET /?token=sesame HTTP/1.1\r\nHost: 127.0.0.1:8000\r\n\r\n", 403},
        {"no port", "GET /?token=sesame HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 403},
        {"another address", "GET /?token=sesame HTTP/1.1\r\nHost: 127.0.0.2:" + port + "\r\n\r\n", 403},
        {"the script at a name", "GET /console.js HTTP/1.1\r\nHost: attacker.example:" + port + "\r\n\r\n", 403},
        {"input from the page", input + own + "Origin: http://127.0.0.1:" + port + "\r\n\r\nkey Tab", 204},
        {"input without an origin", input + own + "\r\nkey Tab", 403},
        {"input from another port", input + own + "Origin: http://127.0.0.1:8000\r\n\r\nkey Tab", 403},
        {"input from a name", input + own + "Origin: http://localhost:" + port + "\r\n\r\nkey Tab", 403},
        {"input from a sandbox", input + own + "Origin: null\r\n\r\nkey Tab", 403},
        {"stream from another site", "GET /events?token=sesame HTTP/1.1\r\n" + own + "Origin: http://127.0.0.1:8000\r\n\r\n", 403},
    };
    for (const Case& c : cases) {
        Client client(server->port());
        EXPECT_TRUE(client.send(c.request));
        Client::Response r = client.response();
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
    }

    // Listening on every address, it answers at any numeric address with its port, never at a name.
    ConsoleServer everywhere(ServerOptions{"0.0.0.0", 0, "sesame"});
    std::thread serving([&] { everywhere.run(); });
    const std::string other = std::to_string(everywhere.port());
    const std::pair<std::string, int> hosts[] = {{"127.0.0.1:" + other, 200}, {"[::1]:" + other, 200},
                                                 {"localhost:" + other, 403}, {"127.0.0.1:" + port, 403}};
    for (const auto& [host, status] : hosts) {
        Client client(everywhere.port());
        EXPECT_TRUE(client.send("GET /?token=sesame HTTP/1.1\r\nHost: " + host + "\r\n\r\n"));
        EXPECT_EQ(client.response().status, status) << host;
    }
    everywhere.stop();
    serving.join();
}

TEST_F(ConsoleServerTest, BadRequestsGetTheirErrorAndTheConsoleGoesOn) {
    const std::string token = "X-Console-Token: sesame\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"not http", "HELLO\r\n\r\n", 400},
        {"head too long", "GET /" + std::string(10000, 'x') + " HTTP/1.1\r\n\r\n", 431},
        {"body too long", "POST /input HTTP/1.1\r\n" + token + "Content-Length: 5000\r\n\r\n", 413},
        {"unknown page", "GET /secret HTTP/1.1\r\n" + token + "\r\n", 404},
        {"stream by post", "POST /events HTTP/1.1\r\n" + token + "\r\n", 405},
        {"input by get", "GET /input HTTP/1.1\r\n" + token + "\r\n", 405},
        {"unknown input", "POST /input HTTP/1.1\r\n" + token + "Content-Length: 7\r\n\r\nfly 1 2", 400},
        {"unknown key", "POST /input HTTP/1.1\r\n" + token + "Content-Length: 9\r\n\r\nkey Hyper", 400},
        {"control character as text", "POST /input HTTP/1.1\r\n" + token + "Content-Length: 6\r\n\r\ntext \x01", 400},
        {"text not utf-8", "POST /input HTTP/1.1\r\n" + token + "Content-Length: 6\r\n\r\ntext \xff", 400},
        {"two commands", "POST /input HTTP/1.1\r\n" + token + "Content-Length: 15\r\n\r\nkey Tab\nkey Tab", 400},
        {"a key", "POST /input HTTP/1.1\r\n" + token + "Content-Length: 7\r\n\r\nkey Tab", 204},
        {"korean text", "POST /input HTTP/1.1\r\n" + token + "Content-Length: 11\r\n\r\ntext \xea\xb0\x80\xeb\x82\x98", 204},
    };
    for (const Case& c : cases) {
        Client::Response r = get(c.request);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
    }
    // A page that leaves in the middle of a request or of its stream costs nothing.
    {
        Client half(server->port());
        EXPECT_TRUE(half.send("GET /?token=ses"));
        Client stream(server->port());
        EXPECT_TRUE(stream.send(fromPage("GET /events HTTP/1.1\r\n" + token + "\r\n")));
        EXPECT_TRUE(stream.readUntil("event: screen"));
    }
    EXPECT_EQ(get("GET /?token=sesame HTTP/1.1\r\n\r\n").status, 200);
}

// A HEAD answer is the head alone, whatever GET would have sent: the next answer on the same
// connection follows it at once.
TEST_F(ConsoleServerTest, HeadIsAnsweredWithoutABody) {
    struct Case {
        const char* target;
        const char* status;
    };
    const Case cases[] = {
        {"/events?token=sesame", "HTTP/1.1 200 OK"},
        {"/?token=sesame", "HTTP/1.1 200 OK"},
        {"/nothing?token=sesame", "HTTP/1.1 404 Not Found"},
    };
    for (const Case& c : cases) {
        Client client(server->port());
        EXPECT_TRUE(client.send(fromPage(std::string("HEAD ") + c.target + " HTTP/1.1\r\n\r\n") +
                                fromPage("GET /console.css HTTP/1.1\r\n\r\n")));
        EXPECT_EQ(client.head().substr(0, std::string(c.status).size()), c.status) << c.target;
        Client::Response next = client.response();
        EXPECT_EQ(next.status, 200) << c.target << ": a body came after the head";
        EXPECT_NE(next.head.find("text/css"), std::string::npos) << c.target;
    }
}

// Strangers (connections that have not shown the token) sending half a request and holding on
// never keep the page out: it is served at once however many there are.
TEST_F(ConsoleServerTest, StrangersHoldingConnectionsNeverKeepThePageOut) {
    std::vector<std::unique_ptr<Client>> strangers;
    for (int i = 0; i < 100; ++i) {
        strangers.push_back(std::make_unique<Client>(server->port()));
        EXPECT_TRUE(strangers.back()->send("GET /?token=ses"));
    }
    auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(get("GET /?token=sesame HTTP/1.1\r\n\r\n").status, 200);
    Client stream(server->port());
    EXPECT_TRUE(stream.send(fromPage("GET /events?token=sesame HTTP/1.1\r\n\r\n")));
    EXPECT_EQ(stream.event().name, "screen");
    Client::Response key = get("POST /input?token=sesame HTTP/1.1\r\nContent-Length: 7\r\n\r\nkey Tab");
    EXPECT_EQ(key.status, 204) << key.body;
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
    // The strangers there longest have lost their places to the page.
    EXPECT_TRUE(strangers.front()->closedWithin(1000));
}

// A request must be whole within the limit of its first byte: trickling it in buys no time.
TEST_F(ConsoleServerTest, ARequestNotWholeWithinItsLimitLosesItsConnection) {
    ConsoleServer quick(ServerOptions{"127.0.0.1", 0, "sesame", std::chrono::milliseconds(300)});
    std::thread serving([&] { quick.run(); });
    const std::string request = "GET /?token=sesame HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(quick.port()) + "\r\n\r\n";
    struct Case {
        const char* name;
        std::size_t sent;  // bytes of the request sent at once
        bool trickle;      // the rest a byte at a time, every 20 ms
    };
    const Case cases[] = {{"nothing", 0, false}, {"half a request", 20, false}, {"a byte at a time", 1, true}};
    for (const Case& c : cases) {
        Client client(quick.port());
        auto began = std::chrono::steady_clock::now();
        EXPECT_TRUE(client.send(request.substr(0, c.sent)));
        bool closed = false;
        for (std::size_t at = c.sent; c.trickle && at < request.size() && !closed; ++at)
            closed = !client.send(request.substr(at, 1)) || client.closedWithin(20);
        closed = closed || client.closedWithin(5000);
        auto took = std::chrono::steady_clock::now() - began;
        EXPECT_TRUE(closed) << c.name;
        EXPECT_GE(took, std::chrono::milliseconds(250)) << c.name;
        EXPECT_LT(took, std::chrono::seconds(3)) << c.name;
    }
    // A whole request in time is answered.
    Client client(quick.port());
    EXPECT_TRUE(client.send(request));
    EXPECT_EQ(client.response().status, 200);
    quick.stop();
    serving.join();
}

// The bytes this process holds allocated (not what its allocator keeps of what was freed).
std::size_t heapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 now = ::mallinfo2();
    return now.uordblks + now.hblkhd;
#endif
}

// Pages that open the stream and never read it are cut once a few events wait for them, and what
// waits is shared: 200 of them cost the console little while another page reads on.
TEST_F(ConsoleServerTest, StreamsThatDoNotReadAreCutAndCostLittle) {
    Client reader(server->port());
    EXPECT_TRUE(reader.send(fromPage("GET /events?token=sesame HTTP/1.1\r\n\r\n")));
    ASSERT_TRUE(reader.readUntil("event: programs"));
    const std::size_t before = heapBytes();
    std::vector<std::unique_ptr<Client>> stalled;
    for (int i = 0; i < 200; ++i) {
        stalled.push_back(std::make_unique<Client>(server->port()));
        EXPECT_TRUE(stalled.back()->send(fromPage("GET /events?token=sesame HTTP/1.1\r\n\r\n")));
    }
    // Half a megabyte of log at a time, each read by the reader before the next.
    std::string piece;
    for (int line = 0; line < 256; ++line) piece += std::string(2000, 'x') + "\n";
    for (int i = 0; i < 20; ++i) {
        { std::ofstream(platform::Pc::current().eventLog(), std::ios::app) << piece << "piece " << i << "\n"; }
        ASSERT_TRUE(reader.readUntil("piece " + std::to_string(i) + "\n")) << i;
    }
    EXPECT_LT(heapBytes() - before, 64u << 20);
    EXPECT_TRUE(stalled.front()->closedWithin(5000)) << "a page that reads nothing is cut";
    EXPECT_TRUE(stalled.back()->closedWithin(5000)) << "a page that reads nothing is cut";
    EXPECT_EQ(get("GET /?token=sesame HTTP/1.1\r\n\r\n").status, 200);
}

TEST_F(ConsoleServerTest, MouseAndRemoteInputIsCheckedBeforeItReachesThePc) {
    struct Case {
        const char* command;
        int status;
    };
    const Case cases[] = {
        {"move 0 0", 204},
        {"move 639 479", 204},
        {"move 640 10", 400},
        {"move 10 480", 400},
        {"move -1 5", 400},
        {"move 5", 400},
        {"move 1 2 3", 400},
        {"move 0x10 5", 400},
        {"down 150 150 left", 204},
        {"up 150 150 left", 204},
        {"down 150 150 thumb", 400},
        {"up 150 150", 400},
        {"down 150 150 right extra", 400},
        {"remote down tv", 204},
        {"remote down TV", 204},
        {"remote up tv", 204},
        {"remote down power", 400},
        {"remote tv", 400},
        {"remote down", 400},
        {"remote down 5 6", 400},
        {"key Ctrl+C", 204},
        {"key Ctrl+Shift", 400},
    };
    for (const Case& c : cases) {
        std::string body = c.command;
        Client::Response r = get("POST /input HTTP/1.1\r\nX-Console-Token: sesame\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\n\r\n" + body);
        EXPECT_EQ(r.status, c.status) << c.command << ": " << r.body;
    }
}

// Text pasted on the page lands on the PC's clipboard, lines ended as the PC ends them.
TEST_F(ConsoleServerTest, PastedTextGoesOntoThePcsClipboard) {
    struct Case {
        const char* name;
        std::string command;
        int status;
        std::optional<std::string> clipboard;  // what the PC's clipboard holds after
    } cases[] = {
        {"one line", "clipboard C:\\MY KIT", 204, "C:\\MY KIT"},
        {"lines", "clipboard one\ntwo\r\nthree", 204, "one\r\ntwo\r\nthree"},
        {"nothing", "clipboard ", 400, "one\r\ntwo\r\nthree"},
        {"a control character", "clipboard a\x01b", 400, "one\r\ntwo\r\nthree"},
        {"not UTF-8", "clipboard \xC3", 400, "one\r\ntwo\r\nthree"},
    };
    for (const Case& c : cases) {
        Client::Response r = get("POST /input?token=sesame HTTP/1.1\r\nContent-Length: " + std::to_string(c.command.size()) +
                                 "\r\n\r\n" + c.command);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
        EXPECT_EQ(platform::user::clipboardText(), c.clipboard) << c.name;
    }
}

// What the page does while it records comes back as an answer file that tvpc play replays: a
// press and release as a mouse step at the place of the window, keys and text typed in a row as
// one key step, a tap on the remote, lines pasted.
TEST_F(ConsoleServerTest, TheRecordButtonGetsThePagesInputAsAnAnswerFile) {
    const std::string host = "127.0.0.1:" + std::to_string(server->port());
    auto request = [&](const std::string& method, const std::string& target, const std::string& body = "") {
        return get(method + " " + target + (target.find('?') == std::string::npos ? "?" : "&") + "token=sesame HTTP/1.1\r\nHost: " +
                   host + "\r\nOrigin: http://" + host + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    };
    EXPECT_EQ(request("POST", "/input", "key Home").status, 204) << "before the recording: not in it";
    Client::Response begun = request("POST", "/record");
    ASSERT_EQ(begun.status, 200) << begun.body;
    for (const char* input : {"move 120 120", "down 150 150 left", "up 150 150 left", "key Enter", "text ab", "text c",
                              "remote down tv", "remote down tv", "remote up tv", "clipboard one\ntwo"})
        EXPECT_EQ(request("POST", "/input", input).status, 204) << input;

    Client::Response answers = request("GET", "/answers?since=" + begun.body);
    ASSERT_EQ(answers.status, 200) << answers.body;
    std::string steps;
    std::istringstream lines(answers.body);
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("#")) steps += line + "\n";
    EXPECT_EQ(steps,
              "mouse Box 50 50 left\n"
              "key Box Enter \"abc\"\n"
              "remote tv\n"
              "clipboard \"one\" \"two\"\n");

    EXPECT_EQ(request("GET", "/record").status, 405);
    EXPECT_EQ(request("GET", "/answers?since=x").status, 400);
    EXPECT_EQ(request("GET", "/answers").status, 400);
}

TEST_F(ConsoleServerTest, AButtonHeldByAPageThatLeavesIsLetGo) {
    {
        Client stream(server->port());
        EXPECT_TRUE(stream.send(fromPage("GET /events?token=sesame HTTP/1.1\r\n\r\n")));
        EXPECT_TRUE(stream.readUntil("event: programs"));
        Client::Response down = get("POST /input?token=sesame HTTP/1.1\r\nContent-Length: 17\r\n\r\ndown 150 150 left");
        EXPECT_EQ(down.status, 204) << down.body;
    }
    // The page has gone before this request came: its leaving is seen first.
    EXPECT_EQ(get("GET /?token=sesame HTTP/1.1\r\n\r\n").status, 200);
    std::ifstream log(platform::Pc::current().inputLog());
    std::string line, buttons;
    while (std::getline(log, line))
        if (std::size_t at = line.find("mouse  flags "); at != std::string::npos) buttons += line.substr(at + 13, 6) + " ";
    EXPECT_EQ(buttons, "0x0002 0x0004 ") << "the left button down, then up";
}

// The page's log shows control bytes escaped, and its list of programs only what the log says
// of them itself, not what a program printed.
TEST_F(ConsoleServerTest, ThePageShowsWhatProgramsPrintAsTheirs) {
    Client stream(server->port());
    EXPECT_TRUE(stream.send(fromPage("GET /events?token=sesame HTTP/1.1\r\n\r\n")));
    while (stream.event().name != "programs") {
    }
    {
        std::ofstream log(platform::Pc::current().eventLog(), std::ios::app);
        log << "output 77 start 4242 C:\\FAKE.EXE\n" << "output 77 raw \x1b[2J\x07\n" << "start 4243 C:\\REAL.EXE\n";
    }
    Client::Event next;
    std::string logged;
    do {
        next = stream.event();
        if (next.name == "log") logged += next.data + "\n";
    } while (next.name == "log" || next.name == "input");
    ASSERT_EQ(next.name, "programs") << next.data;
    EXPECT_EQ(next.data, "[{\"pid\":4243,\"command\":\"C:\\\\REAL.EXE\"}]");
    EXPECT_NE(logged.find("output 77 raw \\x1b[2J\\x07\n"), std::string::npos) << logged;
    EXPECT_EQ(logged.find('\x1b'), std::string::npos) << logged;
}

TEST_F(ConsoleServerTest, TheStreamIsSilentWhileNothingChangesAndSendsARepaintsChange) {
    Client stream(server->port());
    EXPECT_TRUE(stream.send(fromPage("GET /events?token=sesame HTTP/1.1\r\n\r\n")));
    Client::Event first = stream.event();
    ASSERT_EQ(first.name, "screen") << first.data.substr(0, 200);
    EXPECT_EQ(first.data.rfind("{\"width\":640,\"height\":480,\"patches\":[{\"x\":0,\"y\":0,", 0), 0u);
    EXPECT_EQ(stream.event().name, "programs");

    // Nothing has changed: the next event is the line added to the log, with no screen before it.
    { std::ofstream(platform::Pc::current().eventLog(), std::ios::app) << "marker\n"; }
    Client::Event next;
    do next = stream.event();
    while (next.name == "log" && next.data.find("marker") == std::string::npos);
    EXPECT_EQ(next.name, "log");
    EXPECT_NE(next.data.find("marker"), std::string::npos);

    gBoxColour = RGB(0, 255, 0);
    InvalidateRect(box, nullptr, TRUE);
    UpdateWindow(box);
    Client::Event change = stream.event();
    ASSERT_EQ(change.name, "screen");
    // Only the box that changed colour: 10 x 4 pixels at the window's place.
    EXPECT_EQ(change.data.rfind("{\"width\":640,\"height\":480,\"patches\":[{\"x\":102,\"y\":102,\"png\":", 0), 0u)
        << change.data.substr(0, 200);
    EXPECT_EQ(change.data.find("\"x\"", 60), std::string::npos) << "one patch";
}

}  // namespace
}  // namespace console
