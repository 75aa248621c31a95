#include "http_response.h"

namespace console {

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

std::string response(int status, std::string_view contentType, std::string_view body, std::string_view extraHeaders) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + statusText(status) + "\r\n";
    if (!contentType.empty()) out += "Content-Type: " + std::string(contentType) + "\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    // The page is the PC's own: no other site may frame it or guess its types, and its address,
    // which carries the token, goes nowhere else.
    out += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nX-Frame-Options: DENY\r\n"
           "Referrer-Policy: no-referrer\r\n";
    out += extraHeaders;
    out += "\r\n";
    out += body;
    return out;
}

std::string errorResponse(int status, std::string_view reason) {
    return response(status, "text/plain; charset=utf-8",
                    std::to_string(status) + " " + statusText(status) + ": " + std::string(reason) + "\n",
                    "Connection: close\r\n");
}

std::string eventStreamHead() {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
           "X-Content-Type-Options: nosniff\r\nConnection: keep-alive\r\n\r\n";
}

std::string event(std::string_view name, std::string_view data) {
    std::string out = "event: " + std::string(name) + "\n";
    // A line break inside the data would end the event early: each line is a data line of its own.
    while (true) {
        std::size_t newline = data.find_first_of("\r\n");
        out += "data: " + std::string(data.substr(0, newline)) + "\n";
        if (newline == std::string_view::npos) break;
        std::size_t skip = (data[newline] == '\r' && newline + 1 < data.size() && data[newline + 1] == '\n') ? 2 : 1;
        data.remove_prefix(newline + skip);
    }
    return out + "\n";
}

}  // namespace console
