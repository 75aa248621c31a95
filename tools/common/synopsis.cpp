/*
 * Splits a synopsis at blanks into words, each marked optional if it begins with '[' and repeated
 * if it holds "...", with brackets and dots removed from its name: "[KEY...]" gives KEY, both
 * optional and repeated.
 */
#include "synopsis.h"

#include <algorithm>

namespace tools {

std::vector<SynopsisWord> synopsisWords(std::string_view synopsis) {
    std::vector<SynopsisWord> words;
    for (std::size_t at = 0; at < synopsis.size();) {
        std::size_t end = std::min(synopsis.find(' ', at), synopsis.size());
        std::string word(synopsis.substr(at, end - at));
        at = end + 1;
        if (word.empty()) continue;
        SynopsisWord w{word, word.front() == '[', word.find("...") != std::string::npos};
        std::erase(w.name, '[');
        std::erase(w.name, ']');
        if (w.repeated) w.name.erase(w.name.find("..."));
        words.push_back(std::move(w));
    }
    return words;
}

}  // namespace tools
