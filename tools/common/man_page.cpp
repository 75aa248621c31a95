// A tool's manual page, made from its command table as its help is, so the two say the same.
#include "command_table.h"
#include "markdown_man.h"
#include "synopsis.h"
#include "troff_text.h"

namespace tools {
namespace {

// The font escapes switch to bold or italic and then back to roman; the text goes through
// troffText before it is wrapped.
std::string bold(std::string_view text) { return "\\fB" + troffText(text) + "\\fR"; }
std::string italic(std::string_view text) { return "\\fI" + troffText(text) + "\\fR"; }

// A tagged paragraph: TAG on its line, TEXT indented beneath it.
std::string tagged(const std::string& tag, std::string_view text) {
    // The .TP macro makes TAG the hanging tag and TEXT the indented body. TAG is already troff, so
    // only TEXT goes through troffText.
    return ".TP\n" + tag + "\n" + troffText(text) + "\n";
}

std::string commandSection(const Tool& tool, const Command& command) {
    // Each command gets an .SS subsection. Its usage line is rebuilt from the parsed synopsis
    // words so that they can be set in italics, with the brackets and dots put back around them.
    std::string out = ".SS \"" + troffText(command.name) + "\"\n" + bold(std::string(tool.name) + " " + command.name);
    for (const SynopsisWord& word : synopsisWords(command.synopsis)) {
        std::string name = italic(word.name) + (word.repeated ? "..." : "");
        out += " " + (word.optional ? "[" + name + "]" : name);
    }
    for (const Option& o : command.options) out += " [" + bold(o.name) + (o.value ? " " + italic(o.value) : "") + "]";
    out += "\n.PP\n" + troffText(command.description) + "\n";
    // As in the help, every synopsis word needs a term, or termOf throws and the page is not made.
    for (const SynopsisWord& word : synopsisWords(command.synopsis))
        out += tagged(italic(word.name), termOf(tool, command, word.name).meaning);
    for (const Option& o : command.options)
        out += tagged(bold(o.name) + (o.value ? " " + italic(o.value) : ""), o.meaning);
    // No-fill mode (.nf/.fi) keeps the example's line breaks, and .RS 4 indents it.
    if (*command.example) out += ".PP\nExample:\n.RS 4\n.nf\n" + troffText(command.example) + "\n.fi\n.RE\n";
    return out;
}

}  // namespace

std::string toolManPage(const Tool& tool) {
    std::string description = tool.description;
    // The NAME line takes the description up to its first full stop: "Drives PCs. More." gives
    // "Drives PCs". A description without a full stop gives npos, so the whole text is used.
    std::string summary = description.substr(0, description.find('.'));
    std::string out = manPageHead({tool.name, 1, summary, "User Commands"});
    out += ".SH SYNOPSIS\n" + bold(tool.name) + " " + italic("COMMAND") + " [" + italic("ARGUMENTS") + "] [" +
           italic("OPTIONS") + "]\n.br\n" + bold(tool.name) + " " + bold("help") + " [" + italic("COMMAND") + "]\n.br\n" +
           bold(tool.name) + " " + italic("COMMAND") + " " + bold("--help") + "\n.br\n" + bold(tool.name) + " " +
           bold("--version") + "\n";
    out += ".SH DESCRIPTION\n" + troffText(description) + "\n.PP\nEach command checks its arguments and options "
           "before it does anything; " + bold(std::string(tool.name) + " help COMMAND") +
           " prints what this page says of it.\n";
    out += ".SH COMMANDS\n";
    for (const Command& c : tool.commands) out += commandSection(tool, c);
    // These rows repeat the values of ExitCode and the last line of toolHelp.
    out += ".SH \"EXIT STATUS\"\n.TP\n0\ndone\n.TP\n1\nfailed\n.TP\n2\nwrong usage\n.TP\n3\ntimed out\n";
    // The SEE ALSO section appears only when the tool names pages to see.
    if (*tool.seeAlso) out += ".SH \"SEE ALSO\"\n" + troffText(tool.seeAlso) + "\n";
    return out;
}

}  // namespace tools
