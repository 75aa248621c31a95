/*
 * Copies text byte by byte, keeping printable and high bytes and rewriting control bytes and DEL:
 * an escape byte becomes \x1b, a newline \n.
 */
#include "kernel/log_text.h"

namespace platform::text {

std::string escapedForLog(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up stay, so UTF-8 passes through unchanged.
        if (byte >= 0x20 && byte != 0x7f) {
            line += c;
            continue;
        }
        switch (c) {
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        case '\t': line += "\\t"; break;
        default:
            line += "\\x";
            line += kHex[byte >> 4];
            line += kHex[byte & 0xf];
        }
    }
    return line;
}

}  // namespace platform::text
