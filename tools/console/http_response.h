// What the console answers: whole responses, and the head of the event stream that stays open.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace console {

// Header fields beyond those every answer has: name and value.
using Fields = std::vector<std::pair<std::string, std::string>>;

// A complete response that closes nothing: status line, the headers, the body.
std::string response(int status, std::string_view contentType, std::string_view body, const Fields& extra = {});
// An error page naming the reason.
std::string errorResponse(int status, std::string_view reason);
// The head of a text/event-stream response; events follow as they happen.
std::string eventStreamHead();
// One server-sent event NAME carrying DATA (lines of DATA become data: lines).
std::string event(std::string_view name, std::string_view data);

const char* statusText(int status);

}  // namespace console
