// The clipboard of the PC: one text, kept by the desktop, that any program of the PC (and the
// console's page) can put there and read back.
#pragma once

#include <optional>
#include <string>

namespace platform::user {

// Puts TEXT (bytes in the PC's code page) on the clipboard; false without a desktop.
bool setClipboardText(const std::string& text);
// The text on the clipboard; none while nothing was put there or without a desktop.
std::optional<std::string> clipboardText();

}  // namespace platform::user
