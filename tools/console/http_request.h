// Requests that the console's page sends: HTTP/1.1 request heads and small bodies, read with
// limits so that a broken or hostile client can neither make the console hold much nor crash it.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The largest request head and body the console takes; a page sends far less.
constexpr std::size_t kMaxHead = 8192;
constexpr std::size_t kMaxBody = 4096;

struct Request {
    std::string method;
    std::string path;                            // decoded, without the query
    std::map<std::string, std::string> query;    // decoded
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    // A header's value, or empty.
    std::string header(const std::string& lowerName) const;
};

// What reading the start of a connection's bytes gave.
struct Parsed {
    enum class State { incomplete, complete, refused } state = State::incomplete;
    Request request;           // when complete
    std::size_t consumed = 0;  // bytes of the request, when complete
    int status = 0;            // the error status, when refused
    std::string reason;        // why, for the error page
};

Parsed parseRequest(std::string_view bytes);

// %XX escapes (and '+' for a blank when FORM) decoded; std::nullopt for a broken escape.
std::optional<std::string> percentDecode(std::string_view text, bool form);

}  // namespace console
