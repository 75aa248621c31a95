// A manual page from a reference text in the small Markdown of the kit's references: `#` and
// `##` headings, paragraphs, `- ` items (their lines after the first indented), literal blocks
// indented by four blanks, `code` and **bold** within lines.
#pragma once

#include <string>
#include <string_view>

namespace tools {

struct ManPage {
    std::string name;     // "tvkit-script"
    int section;          // 5
    std::string summary;  // the line of its NAME section
    std::string manual;   // "File Formats"
};

// The page in troff (the man macros). A first `#` heading that repeats the page's name is left
// out, since the NAME section says it.
std::string markdownManPage(const ManPage& page, std::string_view markdown);

// The heading lines of a manual page: .TH and the NAME section.
std::string manPageHead(const ManPage& page);

}  // namespace tools
