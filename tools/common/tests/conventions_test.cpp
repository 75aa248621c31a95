// What every command of every tool answers alike: help on standard output with exit code 0, the
// version, and wrong usage refused with exit code 2 and the command's usage.
#include "testing/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tools::testing::runTool;
using tools::testing::ToolRun;

struct ToolCase {
    const char* name;
    fs::path program;
};

const ToolCase kTools[] = {
    {"tvpc", fs::path(KIT_BINARY_DIR) / "tools/tvpc/tvpc"},
    {"kit", fs::path(KIT_BINARY_DIR) / "tools/kit/kit"},
};

void PrintTo(const ToolCase& c, std::ostream* out) { *out << c.name; }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Whether a shell keeps every backslash of LINE, as the paths of the PC need: each one lies within
// single quotes.
bool backslashesSurviveTheShell(const std::string& line) {
    bool quoted = false;
    for (char c : line) {
        if (c == '\'') quoted = !quoted;
        if (c == '\\' && !quoted) return false;
    }
    return true;
}

// The command names that `TOOL help` lists under "commands:".
std::vector<std::string> commandsOf(const std::string& help) {
    std::vector<std::string> names;
    std::istringstream lines(help.substr(help.find("commands:\n") + 10));
    std::string line;
    while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        names.push_back(name);
    }
    return names;
}

class ToolConventions : public ::testing::TestWithParam<ToolCase> {
protected:
    ToolRun run(std::vector<std::string> arguments) { return runTool(GetParam().program, arguments, fs::temp_directory_path()); }
};

TEST_P(ToolConventions, HelpOfTheToolOnStandardOutput) {
    const std::string tool = GetParam().name;
    ToolRun help = run({"help"});
    ASSERT_EQ(help.exitCode, 0) << help.errors;
    EXPECT_TRUE(contains(help.out, "usage: " + tool + " COMMAND")) << help.out;
    EXPECT_TRUE(contains(help.out, "exit codes: 0 done, 1 failed, 2 wrong usage, 3 timed out")) << help.out;
    EXPECT_FALSE(commandsOf(help.out).empty()) << help.out;
    for (const char* asked : {"", "--help", "-h"}) {
        SCOPED_TRACE(asked);
        ToolRun same = run(*asked ? std::vector<std::string>{asked} : std::vector<std::string>{});
        EXPECT_EQ(same.exitCode, 0);
        EXPECT_EQ(same.out, help.out);
        EXPECT_EQ(same.errors, "");
    }
    ToolRun version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.rfind(tool + " 1.", 0) == 0) << version.out;
}

TEST_P(ToolConventions, EveryCommandHasHelpAndRefusesWrongUsage) {
    const std::string tool = GetParam().name;
    for (const std::string& command : commandsOf(run({"help"}).out)) {
        SCOPED_TRACE(tool + " " + command);
        ToolRun help = run({"help", command});
        ASSERT_EQ(help.exitCode, 0) << help.errors;
        EXPECT_EQ(help.errors, "");
        EXPECT_TRUE(help.out.rfind("usage: " + tool + " " + command, 0) == 0) << help.out;
        std::size_t example = help.out.find("\nexample:\n  " + tool + " " + command);
        ASSERT_NE(example, std::string::npos) << help.out;
        EXPECT_TRUE(backslashesSurviveTheShell(help.out.substr(example))) << help.out;
        for (const char* asked : {"--help", "-h"}) {
            ToolRun same = run({command, "DIR", asked});
            EXPECT_EQ(same.exitCode, 0) << asked;
            EXPECT_EQ(same.out, help.out) << asked;
        }
        ToolRun wrong = run({command, "--no-such-option"});
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_EQ(wrong.out, "");
        EXPECT_TRUE(contains(wrong.errors, tool + " " + command + ": unknown option --no-such-option\nusage: " + tool + " " + command))
            << wrong.errors;
    }
}

// The manual page is made of the rows that the help prints: every command with its options, in
// troff that groff sets without a warning.
TEST_P(ToolConventions, ManualPageHasEveryCommandAndSetsCleanly) {
    const std::string tool = GetParam().name;
    ToolRun man = run({"--man"});
    ASSERT_EQ(man.exitCode, 0) << man.errors;
    EXPECT_TRUE(man.out.rfind(".TH \"" + std::string(tool == "kit" ? "KIT" : "TVPC") + "\" \"1\"", 0) == 0) << man.out;
    for (const std::string& command : commandsOf(run({"help"}).out)) {
        SCOPED_TRACE(tool + " " + command);
        EXPECT_TRUE(contains(man.out, ".SS \"" + command + "\"\n\\fB" + tool + " " + command + "\\fR")) << man.out;
        std::istringstream help(run({"help", command}).out);
        std::string line;
        while (std::getline(help, line))
            if (line.rfind("  --", 0) == 0 && line.rfind("  --help", 0) != 0) {
                std::string option;
                for (char c : line.substr(2, line.find(' ', 2) - 2)) option += c == '-' ? std::string("\\-") : std::string(1, c);
                EXPECT_TRUE(contains(man.out, ".TP\n\\fB" + option + "\\fR")) << option;
            }
    }
    ToolRun set = runTool("/usr/bin/groff", {"-man", "-Tutf8", "-ww", "-z"}, fs::temp_directory_path(), man.out);
    EXPECT_EQ(set.exitCode, 0);
    EXPECT_EQ(set.errors, "");
}

TEST_P(ToolConventions, UnknownCommandsAreUsageErrors) {
    const std::string tool = GetParam().name;
    for (std::vector<std::string> arguments : {std::vector<std::string>{"frobnicate"}, {"help", "frobnicate"}, {"help", "a", "b"}}) {
        SCOPED_TRACE(arguments.back());
        ToolRun r = run(arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.errors, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolConventions, ::testing::ValuesIn(kTools),
                         [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

}  // namespace
