// What the console answers: whole responses, and the head of the event stream that stays open.
#pragma once

#include <string>
#include <string_view>

namespace console {

// A complete response that closes nothing: status line, the headers, the body.
// EXTRA_HEADERS are whole lines, each ending in "\r\n".
std::string response(int status, std::string_view contentType, std::string_view body,
                     std::string_view extraHeaders = {});
// An error page naming the reason.
std::string errorResponse(int status, std::string_view reason);
// The head of a text/event-stream response; events follow as they happen.
std::string eventStreamHead();
// One server-sent event NAME carrying DATA (lines of DATA become data: lines).
std::string event(std::string_view name, std::string_view data);

const char* statusText(int status);

}  // namespace console
