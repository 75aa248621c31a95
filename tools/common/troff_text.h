// Text set for troff, the format of manual pages.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// TEXT with troff's special characters made literal: backslashes and hyphens, and a line that
// would begin with a control character ('.' or ').
std::string troffText(std::string_view text);

// Like troffText, with the inline marks of the reference texts set in bold: `code` and **bold**.
std::string troffInline(std::string_view text);

}  // namespace tools
