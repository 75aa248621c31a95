// Reading a command's arguments against its table row: options by name, values checked whole,
// the count of arguments against the synopsis.
#include "command_table.h"
#include "synopsis.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace tools {
namespace {

// The bounds of the positional argument count a synopsis allows; a repeated word makes MOST the
// largest size_t, so no count exceeds it.
struct ArgumentCount {
    std::size_t least = 0;
    std::size_t most = 0;
};

// "DIR WINDOW [ID]" takes 2 or 3 arguments; a word ending in "..." takes any number more.
ArgumentCount countOf(std::string_view synopsis) {
    ArgumentCount count;
    for (const SynopsisWord& word : synopsisWords(synopsis)) {
        if (!word.optional) ++count.least;
        // For "DIR WINDOW [ID]", LEAST is 2 and MOST is 3. For "DIR KEY...", LEAST is 2, because
        // KEY is not optional and needs at least one, and MOST has no limit.
        count.most = word.repeated ? std::numeric_limits<std::size_t>::max() : count.most + 1;
    }
    return count;
}

std::string plural(std::size_t n, const char* word) {
    // plural(1, "argument") gives "1 argument"; plural(3, "argument") gives "3 arguments".
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

const Command* commandNamed(const Tool& tool, std::string_view name) {
    for (const Command& c : tool.commands)
        if (name == c.name) return &c;
    return nullptr;
}

const Option* optionNamed(const Command& command, std::string_view name) {
    for (const Option& o : command.options)
        if (name == o.name) return &o;
    return nullptr;
}

bool looksLikeOption(const std::string& word) {
    // "-" alone and words such as "-5" or "-.5" are arguments, so negative numbers pass as
    // positional words. "--" looks like an option here, and the callers treat it as the end of the
    // options.
    return word.size() > 1 && word[0] == '-' && !std::isdigit(static_cast<unsigned char>(word[1])) && word[1] != '.';
}

Invocation parseInvocation(const Command& command, const Args& args) {
    Args positional;
    std::vector<std::pair<std::string, std::string>> options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnded || !looksLikeOption(word)) {
            positional.push_back(word);
            continue;
        }
        // After "--", every word is positional, even one that begins with a dash.
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // "--timeout=5" splits at its first '=' into the name "--timeout" and the value "5".
        // Without '=', find gives npos and the name is the whole word.
        std::size_t equals = word.find('=');
        std::string name = word.substr(0, equals);
        const Option* option = optionNamed(command, name);
        if (!option) throw UsageError("unknown option " + name);
        if (!option->value) {
            if (equals != std::string::npos) throw UsageError(name + " takes no value");
            options.emplace_back(name, "");
            continue;
        }
        if (equals != std::string::npos) {
            options.emplace_back(name, word.substr(equals + 1));
        } else {
            if (i + 1 >= args.size()) throw UsageError(name + " needs a value " + option->value);
            options.emplace_back(name, args[++i]);
        }
    }
    // The count is checked only after all words are read, so option values never count as
    // arguments.
    ArgumentCount count = countOf(command.synopsis);
    if (positional.size() < count.least)
        throw UsageError("takes at least " + plural(count.least, "argument") + ", not " + std::to_string(positional.size()));
    // The word named is the first one past the limit. With MOST 3 and four arguments, it is
    // positional[3]; with MOST 0, it is the first argument.
    if (positional.size() > count.most)
        throw UsageError(count.most == 0 ? "takes no arguments, not '" + positional.front() + "'"
                                         : "takes at most " + plural(count.most, "argument") + "; '" +
                                               positional[count.most] + "' is one too many");
    return Invocation(std::move(positional), std::move(options));
}

// A flag counts as given if its name appears at all; its stored value is empty and is not looked
// at.
bool Invocation::flag(std::string_view name) const {
    for (const auto& [n, v] : options_)
        if (n == name) return true;
    return false;
}

// Each match overwrites FOUND, so "--x 1 --x 2" gives "2".
std::optional<std::string> Invocation::value(std::string_view name) const {
    std::optional<std::string> found;
    for (const auto& [n, v] : options_)
        if (n == name) found = v;
    return found;
}

double Invocation::seconds(std::string_view name, double fallback) const {
    std::optional<std::string> text = value(name);
    if (!text) return fallback;
    const char* begin = text->c_str();
    char* end = nullptr;
    errno = 0;
    double seconds = std::strtod(begin, &end);
    // Only digits and points are allowed, which rejects signs, blanks, exponents and words such as
    // "inf" that strtod would accept: "1e3" and "-1" fail, so the seconds are never negative. "."
    // alone leaves END on the point and fails the END check.
    bool digitsOnly = text->find_first_not_of("0123456789.") == std::string::npos;
    if (text->empty() || !digitsOnly || *end != '\0' || errno != 0 || seconds > 1e6)
        throw UsageError(std::string(name) + " wants a number of seconds (such as 10 or 0.5), not '" + *text + "'");
    return seconds;
}

long Invocation::integer(std::string_view name, long fallback) const {
    std::optional<std::string> text = value(name);
    if (!text) return fallback;
    return wholeNumber(*text, std::string(name));
}

// strtol skips leading white space and takes a sign, so "+5" and "-5" pass. The first-character
// check rejects " 5", END catches anything after the digits, and errno catches overflow. Empty
// text must be checked apart from these, since strtol leaves END on its terminator.
long wholeNumber(const std::string& text, const std::string& what) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(begin, &end, 10);
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || *end != '\0' || errno != 0)
        throw UsageError(what + " wants a whole number, not '" + text + "'");
    return n;
}

}  // namespace tools
