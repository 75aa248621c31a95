// Reading the page's requests, and framing what goes back.
#include "http_request.h"
#include "http_response.h"

#include <gtest/gtest.h>

namespace console {
namespace {

// Each case feeds raw bytes to parseRequest and checks one of three outcomes. Incomplete means
// more bytes may still finish the request: the head lacks its blank line, or the body is short
// ("key" is 3 of the 10 bytes Content-Length names). Refused carries the status to answer with.
// Complete carries the decoded path.
TEST(ParseRequest, TakesWhatABrowserSendsAndRefusesTheRestWithItsStatus) {
    // This head ends properly but is longer than kMaxHead, so the size limit applies on its own
    // and the result is 431. The last case gives the same 431 for kMaxHead + 1 bytes with no line
    // end at all.
    const std::string longHead = "GET /" + std::string(kMaxHead, 'a') + " HTTP/1.1\r\n\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        Parsed::State state;
        int status;        // when refused
        std::string path;  // when complete
    };
    const Case cases[] = {
        {"plain get", "GET /events HTTP/1.1\r\nHost: x\r\n\r\n", Parsed::State::complete, 0, "/events"},
        {"escaped path", "GET /a%20b?token=t HTTP/1.0\r\n\r\n", Parsed::State::complete, 0, "/a b"},
        {"head not ended", "GET / HTTP/1.1\r\nHost: x\r\n", Parsed::State::incomplete, 0, ""},
        {"body not all there", "POST /input HTTP/1.1\r\nContent-Length: 10\r\n\r\nkey", Parsed::State::incomplete, 0, ""},
        {"no version", "GET /\r\n\r\n", Parsed::State::refused, 400, ""},
        {"blank in the target", "GET /a b HTTP/1.1\r\n\r\n", Parsed::State::refused, 400, ""},
        {"target not a path", "GET http://x/ HTTP/1.1\r\n\r\n", Parsed::State::refused, 400, ""},
        {"broken escape", "GET /%zz HTTP/1.1\r\n\r\n", Parsed::State::refused, 400, ""},
        {"escape cut at the end", "GET /?token=%4 HTTP/1.1\r\n\r\n", Parsed::State::refused, 400, ""},
        {"nul in the path", "GET /%00 HTTP/1.1\r\n\r\n", Parsed::State::refused, 400, ""},
        {"header without colon", "GET / HTTP/1.1\r\nHost x\r\n\r\n", Parsed::State::refused, 400, ""},
        {"folded header", "GET / HTTP/1.1\r\nHost: x\r\n y\r\n\r\n", Parsed::State::refused, 400, ""},
        {"other version", "GET / HTTP/2.0\r\n\r\n", Parsed::State::refused, 505, ""},
        {"length not a number", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Parsed::State::refused, 400, ""},
        {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", Parsed::State::refused, 400, ""},
        {"body too long", "POST / HTTP/1.1\r\nContent-Length: 100000\r\n\r\n", Parsed::State::refused, 413, ""},
        {"huge length", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", Parsed::State::refused, 400, ""},
        {"chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", Parsed::State::refused, 501, ""},
        {"head too long", longHead, Parsed::State::refused, 431, ""},
        {"head too long and unended", std::string(kMaxHead + 1, 'G'), Parsed::State::refused, 431, ""},
    };
    // Every expectation streams the case name, so a failure names its case; a refusal also shows
    // the parser's reason.
    for (const Case& c : cases) {
        Parsed p = parseRequest(c.bytes);
        EXPECT_EQ(p.state, c.state) << c.name;
        // Status is compared only for refusals and path only for complete requests; incomplete
        // cases check the state alone.
        if (c.state == Parsed::State::refused) {
            EXPECT_EQ(p.status, c.status) << c.name << ": " << p.reason;
        } else if (c.state == Parsed::State::complete) {
            EXPECT_EQ(p.request.path, c.path) << c.name;
        }
    }
}

// Two requests sit back to back in one buffer. Content-Length 9 covers exactly "key Enter", so the
// bytes of the second request must stay unread.
TEST(ParseRequest, SplitsQueryHeadersAndBodyAndLeavesTheNextRequest) {
    std::string two = "POST /input?token=a%2Bb+c HTTP/1.1\r\nCOOKIE: x=1; tvpc_console=abc\r\nContent-Length: 9\r\n\r\n"
                      "key EnterGET / HTTP/1.1\r\n\r\n";
    Parsed p = parseRequest(two);
    ASSERT_EQ(p.state, Parsed::State::complete);
    EXPECT_EQ(p.request.method, "POST");
    // The escaped %2B decodes to a literal '+', while a bare '+' in the query becomes a blank:
    // "a%2Bb+c" gives "a+b c".
    EXPECT_EQ(p.request.query.at("token"), "a+b c");
    // The header was sent as COOKIE and is looked up as cookie, so the lookup ignores case.
    EXPECT_EQ(p.request.header("cookie"), "x=1; tvpc_console=abc");
    EXPECT_EQ(p.request.body, "key Enter");
    // consumed counts the bytes of the first request, so the caller can parse the rest of the
    // buffer as the next request.
    EXPECT_EQ(two.substr(p.consumed), "GET / HTTP/1.1\r\n\r\n");
}

TEST(EventFraming, EveryLineOfTheDataIsADataLineAndTheEventEndsWithABlankLine) {
    EXPECT_EQ(event("log", "one"), "event: log\ndata: one\n\n");
    // A line ends at "\n", "\r\n" or a lone "\r", and each piece becomes its own data line.
    EXPECT_EQ(event("log", "one\ntwo\r\nthree\rfour"), "event: log\ndata: one\ndata: two\ndata: three\ndata: four\n\n");
    // Empty data still gives one empty data line, so the event is not just its name.
    EXPECT_EQ(event("log", ""), "event: log\ndata: \n\n");
    // A forged "event:" inside the data stays data.
    EXPECT_EQ(event("log", "x\n\nevent: screen"), "event: log\ndata: x\ndata: \ndata: event: screen\n\n");
}

TEST(Responses, CarryTheirLengthAndStatus) {
    std::string r = response(200, "text/plain", "hello", {{"X-A", "1"}});
    // 17 is the length of the status line "HTTP/1.1 200 OK\r\n".
    EXPECT_EQ(r.substr(0, 17), "HTTP/1.1 200 OK\r\n");
    EXPECT_NE(r.find("Content-Length: 5\r\n"), std::string::npos);
    EXPECT_NE(r.find("X-A: 1\r\n"), std::string::npos);
    // The last 9 bytes are the 4 that end the head plus the 5-byte body.
    EXPECT_EQ(r.substr(r.size() - 9), "\r\n\r\nhello");
    // 32 bytes is the whole status line; 413 is sent with the reason phrase "Content Too Large".
    EXPECT_EQ(errorResponse(413, "big").substr(0, 32), "HTTP/1.1 413 Content Too Large\r\n");
}

}  // namespace
}  // namespace console
