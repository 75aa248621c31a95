/*
 * Turns a small Markdown text into a troff manual page by walking it line by line. Each line opens
 * one block: blank lines are skipped, headings become .SH or .SS, lines indented by four blanks
 * start a literal block in no-fill mode, and any other line starts a paragraph or bullet item that
 * takes in the lines after it. manPageHead writes the .TH line and the NAME section that every
 * page, including toolManPage's, begins with.
 */
#include "markdown_man.h"
#include "troff_text.h"

#include <cctype>
#include <vector>

namespace tools {
namespace {

// A trailing '\r' is dropped so that text with CRLF line ends reads the same. A final newline adds
// no empty last line, because the loop stops at the text's end.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

bool blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

std::string_view trimmed(std::string_view line) {
    std::size_t start = line.find_first_not_of(" \t");
    // A line of only blanks and tabs trims to an empty view.
    return start == std::string_view::npos ? std::string_view() : line.substr(start);
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string manPageHead(const ManPage& page) {
    // The page name is upper-cased for .TH, the date field is left empty, and KIT_VERSION is a
    // string literal joined to "tvkit " at compile time.
    return ".TH \"" + upper(page.name) + "\" \"" + std::to_string(page.section) + "\" \"\" \"tvkit " KIT_VERSION
           "\" \"" + page.manual + "\"\n.SH NAME\n" + troffText(page.name) + " \\- " + troffText(page.summary) + "\n";
}

std::string markdownManPage(const ManPage& page, std::string_view markdown) {
    std::string out = manPageHead(page);
    std::vector<std::string_view> lines = linesOf(markdown);
    bool first = true;
    for (std::size_t i = 0; i < lines.size();) {
        std::string_view line = lines[i];
        if (blank(line)) {
            ++i;
            continue;
        }
        if (line.starts_with("# ") || line.starts_with("## ")) {
            // TOP is true for "# " and false for "## ", whose second character is '#'.
            bool top = line[1] == ' ';
            std::string_view title = trimmed(line.substr(top ? 2 : 3));
            // The heading is dropped only when it is a top-level heading, on the first line that
            // is not blank, and starts with the page's name. FIRST is cleared by any heading or
            // text, so a later heading is always kept.
            if (!(first && top && title.starts_with(page.name)))
                out += (top ? ".SH \"" + upper(troffInline(title)) : ".SS \"" + troffInline(title)) + "\"\n";
            first = false;
            ++i;
            continue;
        }
        first = false;
        if (line.starts_with("    ")) {
            // A literal block: lines as they are, blank ones within it kept.
            out += ".PP\n.RS 4\n.nf\n";
            // The block takes indented and blank lines, then gives back its trailing blank lines
            // so that the gap before the next paragraph is not printed. The main loop then skips
            // those lines as blank.
            std::size_t end = i;
            while (end < lines.size() && (lines[end].starts_with("    ") || blank(lines[end]))) ++end;
            while (end > i && blank(lines[end - 1])) --end;
            // Four columns of indent come off each line; a blank line inside the block, shorter
            // than that, becomes an empty line.
            for (; i < end; ++i) out += troffText(lines[i].size() > 4 ? lines[i].substr(4) : "") + "\n";
            out += ".fi\n.RE\n";
            continue;
        }
        // A paragraph or an item: its lines up to a blank line, a heading, a literal block or the next item.
        bool item = line.starts_with("- ");
        std::string text(trimmed(item ? line.substr(2) : line));
        // Inside an item, indented lines continue the item's text. After a plain paragraph line,
        // an indented line ends the paragraph and starts a literal block.
        for (++i; i < lines.size() && !blank(lines[i]) && !lines[i].starts_with("#") && !lines[i].starts_with("- ") &&
                  !(lines[i].starts_with("    ") && !item);
             ++i)
            text += " " + std::string(trimmed(lines[i]));
        // ".IP \(bu 2" sets a bullet with the text indented by 2.
        out += (item ? ".IP \\(bu 2\n" : ".PP\n") + troffInline(text) + "\n";
    }
    return out;
}

}  // namespace tools
