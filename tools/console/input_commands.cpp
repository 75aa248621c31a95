#include "input_commands.h"

#include "automation/automation.h"

#include <vector>

namespace console {
namespace {

// The UTF-8 characters of TEXT, one string each; BadInput when TEXT is not UTF-8.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) throw BadInput("the text is not UTF-8");
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) throw BadInput("the text is not UTF-8");
        if (lead < 0x20 || lead == 0x7F) throw BadInput("control characters are sent as keys, not text");
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

void keys(const std::vector<std::string>& list) {
    try {
        platform::automation::keys(list);
    } catch (const platform::automation::AutomationError& e) {
        throw BadInput(e.what());
    }
}

}  // namespace

void applyInput(const std::string& command) {
    std::size_t blank = command.find(' ');
    std::string verb = command.substr(0, blank);
    std::string rest = blank == std::string::npos ? std::string() : command.substr(blank + 1);
    if (command.find_first_of("\r\n") != std::string::npos) throw BadInput("one command a request");
    if (verb == "key") {
        if (rest.empty() || rest.size() > 32) throw BadInput("key wants a key's name");
        keys({rest});
    } else if (verb == "text") {
        if (rest.empty() || rest.size() > kMaxTypedText)
            throw BadInput("text wants 1 to " + std::to_string(kMaxTypedText) + " bytes");
        keys(characters(rest));
    } else {
        throw BadInput("unknown input \"" + verb.substr(0, 32) + "\"");
    }
}

}  // namespace console
