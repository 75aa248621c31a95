/*
 * Dispatches a tool's command line. The help forms, --version, --man and shell completion are
 * answered first; otherwise the first word must name a command, whose arguments are parsed and
 * run, and each kind of exception it throws becomes its own exit code. Help text is built from the
 * tool's command and topic tables, and every printed answer ends as kDone or, when stdout cannot
 * be flushed, kFailed.
 */
#include "command_table.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace tools {
namespace {

bool isHelp(const char* word) {
    return std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0 || std::strcmp(word, "help") == 0;
}

int print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // A failed flush, such as output to a closed pipe, turns the result into kFailed.
    return std::fflush(stdout) == 0 ? kDone : kFailed;
}

int unknownCommand(const Tool& tool, const char* name) {
    std::fprintf(stderr, "%s: unknown command '%s' (%s help lists the commands)\n", tool.name, name, tool.name);
    return kUsage;
}

// The references beyond the commands that `TOOL help NAME` prints, as help of help names them.
std::string topicsOfHelp(const Tool& tool) {
    std::string text;
    for (const Topic& topic : tool.topics)
        text += "\n" + std::string(tool.name) + " help " + topic.name + ": " + topic.summary + "\n";
    return text;
}

// `TOOL help help`: what help itself does.
std::string helpOfHelp(const Tool& tool) {
    const std::string name = tool.name;
    return "usage: " + name + " help [COMMAND]\n       " + name + " COMMAND --help\n\n" +
           "Without COMMAND, lists every command of " + name + " with a line on each; with one, tells what that "
           "command does, its arguments and options, with an example. " + name + " COMMAND --help (or -h) is the same "
           "as " + name + " help COMMAND.\n" + topicsOfHelp(tool);
}

}  // namespace

int runTool(const Tool& tool, int argc, char** argv) {
    // No arguments, or help, -h or --help as the first word, all lead to help.
    if (argc < 2 || isHelp(argv[1])) {
        // Help takes at most one name; more words are a usage error.
        if (argc > 3) {
            std::fprintf(stderr, "usage: %s help [COMMAND]\n", tool.name);
            return kUsage;
        }
        if (argc < 3) return print(toolHelp(tool));
        if (isHelp(argv[2])) return print(helpOfHelp(tool));
        if (const Command* c = commandNamed(tool, argv[2])) return print(commandHelp(tool, *c));
        // Topics are looked up only after commands, so a command shadows a topic of the same name.
        for (const Topic& topic : tool.topics)
            if (std::strcmp(argv[2], topic.name) == 0) return print(std::string(topic.text));
        return unknownCommand(tool, argv[2]);
    }
    if (std::strcmp(argv[1], "--version") == 0) return print(std::string(tool.name) + " " KIT_VERSION "\n");
    if (std::strcmp(argv[1], "--man") == 0) return print(toolManPage(tool));
    if (std::strcmp(argv[1], "--complete") == 0) {
        try {
            if (argc < 4) throw UsageError("--complete wants INDEX and the words of the command line");
            return print(completion(tool, Args(argv + 3, argv + argc), static_cast<std::size_t>(wholeNumber(argv[2], "INDEX"))));
        } catch (const UsageError& e) {
            std::fprintf(stderr, "%s --complete: %s\nusage: %s --complete INDEX WORD...\n", tool.name, e.what(), tool.name);
            return kUsage;
        }
    }
    const Command* c = commandNamed(tool, argv[1]);
    if (!c) return unknownCommand(tool, argv[1]);
    Args args(argv + 2, argv + argc);
    // A --help or -h anywhere before "--" shows the command's help instead of running it; after
    // "--" it is left as an argument.
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") return print(commandHelp(tool, *c));
    }
    try {
        return c->run(parseInvocation(*c, args));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "%s %s: %s\nusage: %s\n", tool.name, c->name, e.what(), usageLine(tool, *c).c_str());
        return kUsage;
    } catch (const TimedOut& e) {
        std::fprintf(stderr, "%s %s: %s\n", tool.name, c->name, e.what());
        return kTimedOut;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s %s: %s\n", tool.name, c->name, e.what());
        return kFailed;
    }
}

}  // namespace tools
