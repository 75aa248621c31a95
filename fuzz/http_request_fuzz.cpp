// The console's request reader on any bytes a browser or anyone else may send: a request taken
// whole within its bytes, more wanted, or refused with an error status; never a crash. What it
// reads goes back into an event without ending the event early.
#include "http_request.h"
#include "http_response.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    console::Parsed parsed = console::parseRequest(bytes);
    switch (parsed.state) {
    case console::Parsed::State::complete: {
        const console::Request& r = parsed.request;
        if (parsed.consumed > size || r.body.size() > console::kMaxBody || r.path.empty() || r.path[0] != '/')
            __builtin_trap();
        std::string framed = console::event("input", r.body);
        if (framed.find("\n\n") != framed.size() - 2) __builtin_trap();
        break;
    }
    case console::Parsed::State::refused:
        if (parsed.status < 400 || parsed.status > 505 || parsed.reason.empty()) __builtin_trap();
        break;
    case console::Parsed::State::incomplete:
        if (size > console::kMaxHead + console::kMaxBody) __builtin_trap();
        break;
    }
    return 0;
}
