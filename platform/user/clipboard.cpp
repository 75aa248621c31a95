/*
 * Puts text on the desktop's clipboard and reads it back through calls on the link's connection,
 * turning any exception from those calls into false or into no text.
 */
#include "user/clipboard.h"

#include "desktop/connection.h"
#include "user/link.h"

namespace platform::user {

bool setClipboardText(const std::string& text) {
    try {
        link::connection().call(desktop::Kind::setClipboard, desktop::Writer().text(text));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::string> clipboardText() {
    try {
        desktop::Reader r = link::connection().call(desktop::Kind::getClipboard, desktop::Writer());
        // The reply is a flag byte followed by the text, and the text is returned only when the
        // flag is set, so an empty clipboard can be told apart from an empty text.
        bool has = r.u8() != 0;
        std::string text = r.text();
        if (has) return text;
    } catch (const std::exception&) {
        // No desktop, no clipboard.
    }
    return std::nullopt;
}

}  // namespace platform::user
