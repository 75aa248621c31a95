/*
 * Builds the console's HTTP/1.1 answers as text with Boost.Beast. response() serializes a whole
 * message with a Content-Length, and errorResponse() wraps it as a plain-text page that closes the
 * connection. eventStreamHead() and event() make a server-sent event stream: its head is written
 * alone and its events follow on the same connection. Each answer passes through guard(), so every
 * one carries the same caching, sniffing, framing and referrer headers.
 */
#include "http_response.h"

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <sstream>

namespace console {
namespace {

namespace http = boost::beast::http;

// The page is the PC's own: no other site may frame it or guess its types, and its address,
// which carries the token, goes nowhere else.
template <class Message>
void guard(Message& message) {
    message.set(http::field::cache_control, "no-store");
    message.set("X-Content-Type-Options", "nosniff");
    message.set("X-Frame-Options", "DENY");
    message.set("Referrer-Policy", "no-referrer");
}

}  // namespace

// Unknown statuses still get a reason phrase, "Error", so the status line always has one.
const char* statusText(int status) {
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
    }
}

std::string response(int status, std::string_view contentType, std::string_view body, const Fields& extra) {
    // The 11 is Beast's encoding of HTTP/1.1.
    http::response<http::string_body> message{static_cast<http::status>(status), 11};
    message.reason(statusText(status));
    if (!contentType.empty()) message.set(http::field::content_type, std::string(contentType));
    guard(message);
    // EXTRA is set after guard(), and set() replaces a field of the same name, so a caller's field
    // wins over a guard header or the content type.
    for (const auto& [name, value] : extra) message.set(name, value);
    message.body() = body;
    // Sets Content-Length from the body, so the client knows where the answer ends without the
    // connection closing.
    message.prepare_payload();
    std::ostringstream out;
    out << message;
    return out.str();
}

std::string errorResponse(int status, std::string_view reason) {
    return response(status, "text/plain; charset=utf-8",
                    std::to_string(status) + " " + statusText(status) + ": " + std::string(reason) + "\n",
                    {{"Connection", "close"}});
}

std::string eventStreamHead() {
    http::response<http::empty_body> message{http::status::ok, 11};
    message.set(http::field::content_type, "text/event-stream");
    guard(message);
    message.set(http::field::connection, "keep-alive");
    std::ostringstream out;
    // Only the head is written, with no Content-Length, so the connection stays open for the
    // event() strings sent after it.
    out << message.base();
    return out.str();
}

std::string event(std::string_view name, std::string_view data) {
    std::string out = "event: " + std::string(name) + "\n";
    // A line break inside the data would end the event early: each line is a data line of its own.
    while (true) {
        // Example: DATA "a\r\nb" gives "data: a" and "data: b". A trailing break gives a last
        // empty data line, and empty DATA still gives one "data: " line.
        std::size_t newline = data.find_first_of("\r\n");
        out += "data: " + std::string(data.substr(0, newline)) + "\n";
        if (newline == std::string_view::npos) break;
        std::size_t skip = (data[newline] == '\r' && newline + 1 < data.size() && data[newline + 1] == '\n') ? 2 : 1;
        data.remove_prefix(newline + skip);
    }
    // The blank line ends the event for the reader.
    return out + "\n";
}

}  // namespace console
