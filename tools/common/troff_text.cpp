#include "troff_text.h"

#include <cstdio>
#include <utility>

namespace tools {

namespace {

// The character that the UTF-8 sequence at TEXT[AT] encodes, as troff names it (\[u00E9]), and
// the bytes it takes; a byte that begins no whole sequence stands for itself as U+FFFD.
std::pair<std::string, std::size_t> unicodeName(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    unsigned long code = length == 4 ? lead & 0x07u : length == 3 ? lead & 0x0Fu : lead & 0x1Fu;
    bool whole = length > 1 && at + length <= text.size();
    for (std::size_t i = 1; whole && i < length; ++i) {
        whole = (byte(at + i) & 0xC0) == 0x80;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    if (!whole) return {"\\[uFFFD]", 1};
    char name[16];
    std::snprintf(name, sizeof name, "\\[u%04lX]", code);
    return {name, length};
}

}  // namespace

std::string troffText(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // groff reads its input as Latin-1: other characters go by their names.
            auto [name, length] = unicodeName(text, at);
            out += name;
            at += length - 1;
            continue;
        }
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else if ((c == '.' || c == '\'') && (out.empty() || out.back() == '\n')) out += std::string("\\&") + c;
        else out += c;
    }
    return out;
}

std::string troffInline(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::string_view mark = text.substr(at, 2) == "**" ? "**" : text[at] == '`' ? "`" : "";
        std::size_t end = mark.empty() ? std::string_view::npos : text.find(mark, at + mark.size());
        if (end == std::string_view::npos) {
            // Plain text up to the next mark that has its end.
            std::size_t next = text.find_first_of("`*", at + 1);
            std::string_view plain = text.substr(at, next == std::string_view::npos ? next : next - at);
            std::string set = troffText(plain);
            // Only the line's own start may begin a request.
            if (!out.empty() && set.starts_with("\\&")) set.erase(0, 2);
            out += set;
            at += plain.size();
            continue;
        }
        out += "\\fB" + troffText(text.substr(at + mark.size(), end - at - mark.size())) + "\\fR";
        at = end + mark.size();
    }
    return out;
}

}  // namespace tools
