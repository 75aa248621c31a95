#include "http_request.h"

#include <algorithm>
#include <cctype>

namespace console {
namespace {

Parsed refuse(int status, std::string reason) {
    Parsed p;
    p.state = Parsed::State::refused;
    p.status = status;
    p.reason = std::move(reason);
    return p;
}

bool isTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "a=1&b=2" into QUERY; false on a broken escape.
bool parseQuery(std::string_view text, std::map<std::string, std::string>& query) {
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

// The decimal Content-Length, or std::nullopt when it is not one.
std::optional<std::size_t> length(std::string_view text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::size_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    return n;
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
            if (i + 2 >= text.size()) return std::nullopt;
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += (form && c == '+') ? ' ' : c;
        }
    }
    return out;
}

Parsed parseRequest(std::string_view bytes) {
    std::size_t end = bytes.find("\r\n\r\n");
    if (end == std::string_view::npos || end + 4 > kMaxHead) {
        if (end != std::string_view::npos || bytes.size() > kMaxHead)
            return refuse(431, "the request head is longer than " + std::to_string(kMaxHead) + " bytes");
        return {};
    }
    std::string_view head = bytes.substr(0, end);
    std::size_t lineEnd = head.find("\r\n");
    std::string_view line = head.substr(0, lineEnd);
    std::string_view fields = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);

    Request request;
    std::size_t firstBlank = line.find(' ');
    std::size_t secondBlank = firstBlank == std::string_view::npos ? firstBlank : line.find(' ', firstBlank + 1);
    if (secondBlank == std::string_view::npos || line.find(' ', secondBlank + 1) != std::string_view::npos)
        return refuse(400, "the request line is not METHOD TARGET VERSION");
    request.method = std::string(line.substr(0, firstBlank));
    std::string_view target = line.substr(firstBlank + 1, secondBlank - firstBlank - 1);
    std::string_view version = line.substr(secondBlank + 1);
    if (request.method.empty() || !std::all_of(request.method.begin(), request.method.end(), isTokenChar))
        return refuse(400, "the method is not a word");
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return refuse(505, "only HTTP/1.0 and 1.1 are spoken");
    if (target.empty() || target.front() != '/') return refuse(400, "the target is not a path");
    std::size_t question = target.find('?');
    std::optional<std::string> path = percentDecode(target.substr(0, question), false);
    if (!path || path->find('\0') != std::string::npos) return refuse(400, "the path has a broken escape");
    request.path = *path;
    if (question != std::string_view::npos && !parseQuery(target.substr(question + 1), request.query))
        return refuse(400, "the query has a broken escape");

    while (!fields.empty()) {
        std::size_t next = fields.find("\r\n");
        std::string_view field = fields.substr(0, next);
        fields = next == std::string_view::npos ? std::string_view() : fields.substr(next + 2);
        std::size_t colon = field.find(':');
        if (colon == 0 || colon == std::string_view::npos ||
            !std::all_of(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(colon), isTokenChar))
            return refuse(400, "a header line is not NAME: VALUE");
        std::string name = lower(field.substr(0, colon));
        std::string value(trim(field.substr(colon + 1)));
        if (name == "content-length" && request.headers.count(name) && request.headers[name] != value)
            return refuse(400, "two different Content-Length headers");
        request.headers[name] = value;
    }
    if (request.headers.count("transfer-encoding")) return refuse(501, "bodies are taken only with a Content-Length");
    std::size_t bodySize = 0;
    if (request.headers.count("content-length")) {
        std::optional<std::size_t> n = length(request.header("content-length"));
        if (!n) return refuse(400, "the Content-Length is not a number");
        if (*n > kMaxBody) return refuse(413, "the body is longer than " + std::to_string(kMaxBody) + " bytes");
        bodySize = *n;
    }
    if (bytes.size() < end + 4 + bodySize) return {};
    request.body = std::string(bytes.substr(end + 4, bodySize));
    Parsed p;
    p.state = Parsed::State::complete;
    p.request = std::move(request);
    p.consumed = end + 4 + bodySize;
    return p;
}

}  // namespace console
