// Lines of a command script as Program Manager receives them: each EXECUTE argument through the
// execute parser, which gives commands or refuses the string, never anything between.
#include "execute_parser.h"
#include "scratch_file.h"

#include <cstdlib>
#include <string_view>

namespace {

// Tabs count as blanks inside a command; every other control character is refused.
bool hasControlCharacter(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Double-byte characters are scanned by the PC's code page.
    fuzz::attachScratchPc();
    std::string_view script(reinterpret_cast<const char*>(data), size);
    while (!script.empty()) {
        const std::size_t end = script.find('\n');
        std::string_view line = script.substr(0, end);
        script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        // The whole line as well, as a server sent it directly.
        for (std::string_view text : {line, colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1)}) {
            const auto commands = progman::parseExecute(text);
            if (!commands) continue;
            if (commands->empty()) std::abort();
            for (const progman::ExecuteCommand& command : *commands) {
                if (command.name.empty() || hasControlCharacter(command.name)) std::abort();
                for (const std::string& argument : command.arguments)
                    if (hasControlCharacter(argument)) std::abort();
            }
        }
    }
    return 0;
}
