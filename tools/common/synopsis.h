// The argument words of a command's synopsis: "DIR WINDOW [ID]", "DIR KEY...".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct SynopsisWord {
    std::string name;  // without brackets and dots: "ID", "KEY"
    bool optional;     // "[ID]"
    bool repeated;     // "KEY...": any number more
};

std::vector<SynopsisWord> synopsisWords(std::string_view synopsis);

}  // namespace tools
