// The command-line shape shared by the tools: `TOOL COMMAND ARGS... [OPTIONS]`, one function and
// one table row per command. The row is the one place a command's usage, help and options live:
// the tool checks the arguments against it, answers `--help` from it and lists it in `TOOL help`.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using Args = std::vector<std::string>;

namespace tools {

// What every tool answers with: 0 done, 1 failed, 2 wrong usage, 3 timed out.
enum ExitCode : int { kDone = 0, kFailed = 1, kUsage = 2, kTimedOut = 3 };

// Wrong arguments or options: the tool prints the message and the command's usage, exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A wait ran out: the tool prints the message, exit code 3.
class TimedOut : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a shell may offer to complete an argument or an option's value: these words, or the names
// of this computer's files or folders.
struct Candidates {
    enum Kind { listed, files, folders };
    Kind kind = listed;
    std::vector<std::string> words = {};
};

// The candidates for an argument, given the command's arguments before it, in order. What it
// cannot tell (no such PC, no desktop running) it leaves out.
using Completer = Candidates (*)(const Args& before);
Candidates fileNames(const Args& before);
Candidates folderNames(const Args& before);
Candidates nothing(const Args& before);

// The meaning of an argument word of a synopsis (DIR, WINDOW, ...).
struct Term {
    const char* name;
    const char* meaning;
    Completer complete = fileNames;
};

struct Option {
    const char* name;     // "--timeout"
    const char* value;    // the value's word in the usage ("S"), or nullptr for a flag
    const char* meaning;
    Completer complete = nothing;  // its values
};

// A command's arguments as given: the positional ones in order, and the options by name.
class Invocation {
public:
    Invocation(Args positional, std::vector<std::pair<std::string, std::string>> options)
        : positional_(std::move(positional)), options_(std::move(options)) {}

    const Args& args() const { return positional_; }
    const std::string& arg(std::size_t i) const { return positional_.at(i); }
    std::size_t count() const { return positional_.size(); }

    bool flag(std::string_view name) const;
    // The value of the option given last under NAME.
    std::optional<std::string> value(std::string_view name) const;
    // A number of seconds (a decimal number, nothing after it), or FALLBACK when not given.
    double seconds(std::string_view name, double fallback) const;
    // A whole number (nothing after it), or FALLBACK when not given.
    long integer(std::string_view name, long fallback) const;

private:
    Args positional_;
    std::vector<std::pair<std::string, std::string>> options_;
};

struct Command {
    const char* name;
    int (*run)(const Invocation&);
    // The arguments in order: "DIR WINDOW [ID]", "DIR KEY..." (one or more), "[KEY]" (optional).
    // The tool refuses fewer or more arguments than the synopsis takes.
    const char* synopsis;
    const char* summary;      // one line, for the tool's list of commands
    const char* description;  // what the command does, in full sentences
    std::vector<Option> options = {};
    // Meanings of this command's argument words; words not here are found in the tool's terms.
    std::vector<Term> terms = {};
    const char* example = "";
};

// A text that `TOOL help NAME` prints whole: a reference beyond one command's usage.
struct Topic {
    const char* name;
    const char* summary;  // one line, for the tool's list of topics
    std::string_view text;
};

struct Tool {
    const char* name;
    const char* description;
    std::span<const Command> commands;
    std::span<const Term> terms;  // argument words shared by the tool's commands
    const char* seeAlso = "";     // the manual pages its own names: "kit(1), tvkit-script(5)"
    std::span<const Topic> topics = {};
};

// Runs the command that argv[1] names, or answers help and --version. What the command throws
// becomes the message "TOOL COMMAND: what" on stderr and the exit code of its kind.
int runTool(const Tool& tool, int argc, char** argv);

// The help texts, as `TOOL help` and `TOOL help COMMAND` print them (`TOOL help TOPIC` prints the
// topic's text as it is).
std::string toolHelp(const Tool& tool);
std::string commandHelp(const Tool& tool, const Command& command);
std::string usageLine(const Tool& tool, const Command& command);
// The tool's manual page in troff, made of the same texts as its help.
std::string toolManPage(const Tool& tool);

// The meaning of the argument word WORD of COMMAND: its own, else the tool's.
const Term& termOf(const Tool& tool, const Command& command, const std::string& word);

// What `TOOL --complete INDEX WORD...` prints for a shell: the kind of candidates ("words",
// "files" or "folders") on the first line, then the words that begin as WORDS[INDEX] does, one a
// line. WORDS are the command line's words after the tool's name.
std::string completion(const Tool& tool, const Args& words, std::size_t index);

// The command of TOOL, or the option of COMMAND, of that name; nullptr when there is none.
const Command* commandNamed(const Tool& tool, std::string_view name);
const Option* optionNamed(const Command& command, std::string_view name);

// "-x" and "--x" are options; "-" alone and "-1" are arguments.
bool looksLikeOption(const std::string& word);

// Splits ARGS by COMMAND's options and checks them and the argument count against its row.
// Throws UsageError naming what is wrong.
Invocation parseInvocation(const Command& command, const Args& args);

// A whole number in TEXT, nothing else; WHAT names it in the error.
long wholeNumber(const std::string& text, const std::string& what);

}  // namespace tools
