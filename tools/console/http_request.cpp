/*
 * Turns the bytes received so far on a connection into a Request, says that more are needed, or
 * refuses with an HTTP status and a reason. parseRequest feeds Boost.Beast's parser in two passes.
 * The first pass reads the head alone, which is checked and copied out as a decoded path, a query
 * map and lower-cased header names. The second pass reads the body. A default Parsed is returned
 * while the request is unfinished. A complete one carries consumed, the byte count of this request
 * alone, so that bytes after it stay with the caller.
 */
#include "http_request.h"

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <algorithm>
#include <cctype>

namespace console {
namespace {

// Only state, status and reason are set; the request and consumed keep their defaults.
Parsed refuse(int status, std::string reason) {
    Parsed p;
    p.state = Parsed::State::refused;
    p.status = status;
    p.reason = std::move(reason);
    return p;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "a=1&b=2" into QUERY; false on a broken escape.
bool parseQuery(std::string_view text, std::map<std::string, std::string>& query) {
    // "a=1&&b" skips the empty pair and gives b an empty value. A repeated name keeps its last
    // value, so "a=1&a=2" gives a=2.
    while (!text.empty()) {
        std::size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) continue;
        std::size_t eq = pair.find('=');
        auto name = percentDecode(pair.substr(0, eq), true);
        auto value = percentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), true);
        if (!name || !value) return false;
        query[*name] = *value;
    }
    return true;
}

// Whether LINE is a request line of a version of HTTP other than 1.x (METHOD TARGET HTTP/d.d).
bool otherVersion(std::string_view line) {
    // "GET / HTTP/2.0" has two blanks and an 8-character version, so it counts (505). "GET /
    // HTTP/2" does not, and it falls through to 400.
    std::size_t blank = line.rfind(' ');
    if (blank == std::string_view::npos || std::count(line.begin(), line.end(), ' ') != 2) return false;
    std::string_view version = line.substr(blank + 1);
    return version.size() == 8 && version.rfind("HTTP/", 0) == 0 && std::isdigit(static_cast<unsigned char>(version[5])) &&
           version[6] == '.' && std::isdigit(static_cast<unsigned char>(version[7]));
}

}  // namespace

std::string Request::header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

std::optional<std::string> percentDecode(std::string_view text, bool form) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Two characters must follow '%'. "%4" at the end has i+2 equal to the size and is
            // refused.
            if (i + 2 >= text.size()) return std::nullopt;
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // "%2F" gives 2*16+15 = 47, which is '/'. In the path this is done after the split at
            // '?', so a decoded '/' or '?' is never taken as a separator.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += (form && c == '+') ? ' ' : c;
        }
    }
    return out;
}

Parsed parseRequest(std::string_view bytes) {
    namespace http = boost::beast::http;
    http::request_parser<http::string_body> parser;
    parser.header_limit(kMaxHead);
    parser.body_limit(kMaxBody);
    boost::beast::error_code error;
    std::size_t used = 0;
    // The head first, to refuse what the console does not take before any body is read.
    while (!error && !parser.is_header_done() && used < bytes.size())
        used += parser.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), error);
    // A head still unfinished is waited for, unless the bytes already exceed kMaxHead.
    if (error == http::error::need_more || (!error && !parser.is_header_done())) {
        if (bytes.size() > kMaxHead) return refuse(431, "the request head is longer than " + std::to_string(kMaxHead) + " bytes");
        return {};
    }
    if (error == http::error::header_limit)
        return refuse(431, "the request head is longer than " + std::to_string(kMaxHead) + " bytes");
    if (error == http::error::bad_content_length) return refuse(400, "the Content-Length is not a number");
    // Only a request line shaped like HTTP/d.d becomes 505; any other bad version line is refused
    // with 400 below.
    if (error == http::error::bad_version && otherVersion(bytes.substr(0, bytes.find("\r\n"))))
        return refuse(505, "only HTTP/1.0 and 1.1 are spoken");
    if (error == http::error::body_limit) return refuse(413, "the body is longer than " + std::to_string(kMaxBody) + " bytes");
    if (error) return refuse(400, "the request is not HTTP/1.1: " + error.message());
    // A line folded onto the next is refused, as a reader that did not fold it would see two.
    std::string_view head = bytes.substr(0, used);
    // A CRLF followed by a space or tab inside the head is a folded header line.
    if (head.find("\r\n ") != std::string_view::npos || head.find("\r\n\t") != std::string_view::npos)
        return refuse(400, "a header line is not NAME: VALUE");

    const auto& message = parser.get();
    // The parser can accept a version such as 2.0 written in the 1.x syntax, so the version is
    // checked again here.
    if (message.version() != 10 && message.version() != 11) return refuse(505, "only HTTP/1.0 and 1.1 are spoken");
    if (message.count(http::field::transfer_encoding)) return refuse(501, "bodies are taken only with a Content-Length");
    if (message.count(http::field::content_length) > 1) return refuse(400, "two Content-Length headers");
    Request request;
    request.method = std::string(message.method_string());
    std::string_view target(message.target().data(), message.target().size());
    if (target.empty() || target.front() != '/') return refuse(400, "the target is not a path");
    std::size_t question = target.find('?');
    std::optional<std::string> path = percentDecode(target.substr(0, question), false);
    // A decoded NUL, as from "%00", is refused along with broken escapes.
    if (!path || path->find('\0') != std::string::npos) return refuse(400, "the path has a broken escape");
    request.path = *path;
    if (question != std::string_view::npos && !parseQuery(target.substr(question + 1), request.query))
        return refuse(400, "the query has a broken escape");
    // Names are lower-cased so that header() lookups ignore case. A repeated header keeps its last
    // value.
    for (const auto& field : message)
        request.headers[lower(std::string_view(field.name_string().data(), field.name_string().size()))] =
            std::string(field.value());

    // eager lets each put run on past the head into the body instead of stopping.
    parser.eager(true);
    while (!error && !parser.is_done() && used < bytes.size())
        used += parser.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), error);
    if (error == http::error::body_limit) return refuse(413, "the body is longer than " + std::to_string(kMaxBody) + " bytes");
    if (error && error != http::error::need_more) return refuse(400, "the body is not whole: " + error.message());
    // The body is not yet whole, so the caller waits for more bytes.
    if (!parser.is_done()) return {};
    request.body = parser.get().body();
    Parsed p;
    p.state = Parsed::State::complete;
    p.request = std::move(request);
    // The head and the body together, not counting bytes of any request that follows.
    p.consumed = used;
    return p;
}

}  // namespace console
