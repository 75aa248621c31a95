// The help texts of the tools, made from their command tables.
#include "command_table.h"
#include "synopsis.h"

#include <algorithm>

namespace tools {
namespace {

// The right edge of every help line; the blanks before a table's meanings count against it, so a
// long name column leaves less room for its meaning.
constexpr std::size_t kWidth = 78;

// TEXT folded into lines of at most kWidth columns: the first goes on from column FIRST, the
// others begin after INDENT blanks.
std::string folded(std::string_view text, std::size_t indent, std::size_t first) {
    // The text is split at single blanks, and the words are placed one by one while COLUMN tracks
    // where the next one would start.
    std::string out;
    std::size_t column = first;
    bool lineStarted = false;
    for (std::size_t at = 0; at < text.size();) {
        // When no blank is left, find gives npos, and min turns it into the text's end; AT then
        // passes the end and the loop stops after this last word.
        std::size_t end = std::min(text.find(' ', at), text.size());
        std::string_view word = text.substr(at, end - at);
        at = end + 1;
        // Runs of blanks, and a blank at either end, give empty words, so they add nothing.
        if (word.empty()) continue;
        // A line breaks only when a word is already on it, so a word longer than the width sits
        // alone and runs past the edge. For example, at column 70 a word of 8 letters needs 70 + 1
        // + 8 = 79 > 78, so it starts the next line after INDENT blanks.
        if (lineStarted && column + 1 + word.size() > kWidth) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineStarted = false;
        }
        if (lineStarted) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineStarted = true;
    }
    return out;
}

// Lines "  NAME   meaning" with the meanings lined up.
std::string table(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::size_t width = 0;
    for (const auto& [name, meaning] : rows) width = std::max(width, name.size());
    std::string out;
    for (const auto& [name, meaning] : rows) {
        // The name column is as wide as the longest name, plus 2 blanks before it and 3 after.
        // With the names "open" and "close", the width is 5 and "open" gets a head of 2 + 4 + 4 =
        // 10 columns, so its meaning starts at column 10 and wraps back to column 10.
        std::string head = "  " + name + std::string(width - name.size() + 3, ' ');
        out += head + folded(meaning, head.size(), head.size()) + "\n";
    }
    return out;
}

}  // namespace

// The command's own terms are searched first, so they override a tool term of the same name. A
// word found in neither is a mistake in the table, not in the user's input, so it is a
// logic_error; commandHelp and the manual page pass it on.
const Term& termOf(const Tool& tool, const Command& command, const std::string& word) {
    for (const Term& t : command.terms)
        if (word == t.name) return t;
    for (const Term& t : tool.terms)
        if (word == t.name) return t;
    throw std::logic_error(std::string("the help of ") + tool.name + " " + command.name + " has no meaning for " + word);
}

std::string usageLine(const Tool& tool, const Command& command) {
    std::string line = std::string(tool.name) + " " + command.name;
    // An empty synopsis adds nothing, so no blank trails the command's name.
    if (*command.synopsis) line += std::string(" ") + command.synopsis;
    for (const Option& o : command.options) line += std::string(" [") + o.name + (o.value ? std::string(" ") + o.value : "") + "]";
    return line;
}

std::string toolHelp(const Tool& tool) {
    std::string out = folded(std::string(tool.name) + ": " + tool.description, 0, 0) + "\n\n";
    out += std::string("usage: ") + tool.name + " COMMAND [ARGUMENTS] [OPTIONS]\n";
    out += std::string("       ") + tool.name + " help [COMMAND]   this text, or what one command does\n";
    out += std::string("       ") + tool.name + " COMMAND --help   the same as help COMMAND\n";
    out += std::string("       ") + tool.name + " --version\n";
    out += std::string("       ") + tool.name + " --man            the manual page, in troff (man -l -)\n";
    out += std::string("       ") + tool.name + " --complete INDEX WORD...   what a shell may offer for WORD number INDEX\n";
    out += "\ncommands:\n";
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Command& c : tool.commands) rows.emplace_back(c.name, c.summary);
    out += table(rows);
    // A tool without topics gets no topics heading at all.
    if (!tool.topics.empty()) {
        rows.clear();
        for (const Topic& t : tool.topics) rows.emplace_back(t.name, t.summary);
        out += "\ntopics (" + std::string(tool.name) + " help TOPIC):\n" + table(rows);
    }
    out += "\nexit codes: 0 done, 1 failed, 2 wrong usage, 3 timed out\n";
    return out;
}

std::string commandHelp(const Tool& tool, const Command& command) {
    std::string out = "usage: " + usageLine(tool, command) + "\n\n";
    out += folded(command.description, 0, 0) + "\n";
    std::vector<std::pair<std::string, std::string>> rows;
    // Every argument word of the synopsis needs a meaning; a word without one makes termOf throw
    // and the whole help fail.
    for (const SynopsisWord& word : synopsisWords(command.synopsis))
        rows.emplace_back(word.name, termOf(tool, command, word.name).meaning);
    if (!rows.empty()) out += "\narguments:\n" + table(rows);
    rows.clear();
    for (const Option& o : command.options) rows.emplace_back(std::string(o.name) + (o.value ? std::string(" ") + o.value : ""), o.meaning);
    // --help is always a row, so the options section is printed even for a command that has no
    // options.
    rows.emplace_back("--help", "this text");
    out += "\noptions:\n" + table(rows);
    if (*command.example) out += std::string("\nexample:\n  ") + command.example + "\n";
    return out;
}

}  // namespace tools
