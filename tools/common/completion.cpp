// Completion for the shell, from the command table: the commands, each command's options, and the
// candidates of the argument word or option value at the place completed.
#include "command_table.h"
#include "synopsis.h"

#include <cstring>

namespace tools {
namespace {

// The candidates for the word at INDEX of the command's words (its name first).
Candidates commandCandidates(const Tool& tool, const Command& command, const Args& words, std::size_t index) {
    Args positional;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < index; ++i) {
        const std::string& word = words[i];
        if (optionsEnded || !looksLikeOption(word)) {
            positional.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (const Option* o = optionNamed(command, word); o && o->value) {
            if (i + 1 == index) return o->complete(positional);
            ++i;
        }
    }
    const std::string& current = words[index];
    if (!optionsEnded && current.starts_with("-")) {
        Candidates options;
        for (const Option& o : command.options) options.words.push_back(o.name);
        options.words.push_back("--help");
        return options;
    }
    std::vector<SynopsisWord> synopsis = synopsisWords(command.synopsis);
    if (synopsis.empty()) return {};
    std::size_t place = positional.size();
    if (place >= synopsis.size()) {
        if (!synopsis.back().repeated) return {};
        place = synopsis.size() - 1;
    }
    return termOf(tool, command, synopsis[place].name).complete(positional);
}

Candidates candidates(const Tool& tool, const Args& words, std::size_t index) {
    Candidates commands;
    for (const Command& c : tool.commands) commands.words.push_back(c.name);
    if (index == 0) {
        for (const char* word : {"help", "--help", "--version", "--man"}) commands.words.push_back(word);
        return commands;
    }
    if (words[0] == "help" || words[0] == "--help") return index == 1 ? commands : Candidates{};
    const Command* command = commandNamed(tool, words[0]);
    return command ? commandCandidates(tool, *command, words, index) : Candidates{};
}

}  // namespace

Candidates fileNames(const Args&) { return {Candidates::files}; }
Candidates folderNames(const Args&) { return {Candidates::folders}; }
Candidates nothing(const Args&) { return {}; }

std::string completion(const Tool& tool, const Args& words, std::size_t index) {
    if (index >= words.size()) throw UsageError("--complete wants the place of a word among the words given");
    Candidates found;
    try {
        found = candidates(tool, words, index);
    } catch (const std::exception&) {
        // What cannot be asked now (no such PC, no desktop) is not offered.
    }
    static const char* const kKinds[] = {"words", "files", "folders"};
    std::string out = std::string(kKinds[found.kind]) + "\n";
    for (const std::string& word : found.words)
        if (word.starts_with(words[index])) out += word + "\n";
    return out;
}

}  // namespace tools
