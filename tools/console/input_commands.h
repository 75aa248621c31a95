// Input that the page sends, one command a request, checked before anything reaches the PC:
//   key NAME      a key as tvpc key names it ("Enter", "Alt+F4", "Shift+Tab")
//   text TEXT     characters typed (UTF-8), each one the PC's code page can show
#pragma once

#include <stdexcept>
#include <string>

namespace console {

// Thrown for a command that is malformed, too long, or names what the PC has not.
class BadInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest text one command types.
constexpr std::size_t kMaxTypedText = 256;

// Carries out COMMAND on the current PC; throws BadInput when it is refused.
void applyInput(const std::string& command);

}  // namespace console
