// Answer files: tvpc record writes what tvpc commands do to the PC's programs, tvpc play replays
// it on the PC as it was before; a file with a fault does nothing, and a step whose window does
// not come stops the replay at its line.
#include "pc_tool_fixture.h"

#include "kernel/testing/test_pc.h"
#include "testing/background_tool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using platform::testing::readHostFile;

namespace {

const fs::path kTvpc = fs::path(KIT_BINARY_DIR) / "tools/tvpc/tvpc";

// The steps of an answer file, without its comments.
std::string steps(const fs::path& file) {
    std::istringstream in(readHostFile(file));
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("#")) out += line + "\n";
    return out;
}

class Answers : public PcToolTest {
protected:
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
};

// The agent's menu and the remote, done by tvpc commands while tvpc record runs, come back as
// steps; replayed on the PC as it was before, they set the agent's port again.
TEST_F(Answers, RecordedCommandsReplayOnThePcAsItWasBefore) {
    fs::copy_file(KIT_AGENT_PROGRAM, dir_ / "PC/c/WINDOWS/RCAGENT.EXE");
    ASSERT_EQ(tvpc({"snapshot", "PC", "before"}).exitCode, 0);
    {
        tools::testing::BackgroundTool recorder(kTvpc, {"record", (dir_ / "PC").string(), (dir_ / "answers.txt").string()});
        ASSERT_NE(recorder.firstLine().find("recording"), std::string::npos) << recorder.firstLine();
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"run", "PC", "C:\\WINDOWS\\RCAGENT.EXE"},
              {"remote", "PC", "5", "--hold", "60"},
              // The card answers at its own port only: the remote comes before the agent moves away.
              {"menu", "PC", "GLENTA", "Port 셋업/2A0", "--timeout", "20"},
              {"close", "PC", "GLENTA", "--timeout", "20"},
              {"wait", "PC", "--timeout", "20"}}) {
            tools::testing::ToolRun done = tvpc(command);
            ASSERT_EQ(done.exitCode, 0) << command[0] << ": " << done.errors;
        }
        EXPECT_EQ(recorder.interrupt(), 0);
    }
    EXPECT_EQ(steps(dir_ / "answers.txt"),
              "run \"C:\\WINDOWS\\RCAGENT.EXE\"\n"
              "remote 5 --hold 60\n"
              "menu GLENTA \"Port 셋업/2A0\"\n"
              "close GLENTA\n"
              "wait\n");
    ASSERT_NE(readHostFile(dir_ / "PC/c/WINDOWS/RCV.INI").find("Address=11"), std::string::npos);

    ASSERT_EQ(tvpc({"restore", "PC", "before"}).exitCode, 0);
    ASSERT_FALSE(fs::exists(dir_ / "PC/c/WINDOWS/RCV.INI"));
    tools::testing::ToolRun played = tvpc({"play", "PC", "answers.txt", "--timeout", "20"});
    ASSERT_EQ(played.exitCode, 0) << played.errors;
    EXPECT_NE(readHostFile(dir_ / "PC/c/WINDOWS/RCV.INI").find("Address=11"), std::string::npos);
}

// Keys, a click of the mouse at a place of the window and a paste, replayed into the setup
// program's fields: the path typed over, the group field chosen with the mouse and pasted into.
TEST_F(Answers, KeysTheMouseAndAPasteReplayIntoSetupsFields) {
    const fs::path stage = fs::path(KIT_SOURCE_DIR) / "samples/kit/stage.sh";
    ASSERT_EQ(std::system(("timeout 120 bash '" + stage.string() + "' '" KIT_BINARY_DIR "' '" + (dir_ / "PC").string() +
                           "' >/dev/null")
                              .c_str()),
              0);
    ASSERT_EQ(tvpc({"run", "PC", "C:\\_SETUP.EXE A:"}).exitCode, 0);
    // The middle of the group field, as a place of the dialog.
    nlohmann::json dialog;
    std::istringstream windows(tvpc({"windows", "PC", "--json"}).out);
    for (std::string line; std::getline(windows, line);)
        if (nlohmann::json w = nlohmann::json::parse(line); w["template"] == "EXECPATH") dialog = w["rectangle"];
    ASSERT_FALSE(dialog.is_null());
    const nlohmann::json group = nlohmann::json::parse(tvpc({"text", "PC", "EXECPATH", "112", "--json"}).out)["rectangle"];
    const int x = (group["left"].get<int>() + group["right"].get<int>()) / 2 - dialog["left"].get<int>();
    const int y = (group["top"].get<int>() + group["bottom"].get<int>()) / 2 - dialog["top"].get<int>();

    write("answers.txt", "key EXECPATH End Shift+Home \"C:\\KEYED\"\n"
                         "mouse EXECPATH " + std::to_string(x) + " " + std::to_string(y) + "\n"
                         "clipboard \"Pasted Group\"\n"
                         "key EXECPATH End Shift+Home Ctrl+V\n");
    tools::testing::ToolRun played = tvpc({"play", "PC", "answers.txt", "--timeout", "20"});
    EXPECT_EQ(played.exitCode, 0) << played.errors;
    EXPECT_EQ(tvpc({"text", "PC", "EXECPATH", "111"}).out, "C:\\KEYED\n");
    EXPECT_EQ(tvpc({"text", "PC", "EXECPATH", "112"}).out, "Pasted Group\n");
    ASSERT_EQ(tvpc({"click", "PC", "EXECPATH", "2"}).exitCode, 0);  // setup is cancelled
}

// Every line that cannot be played is said with its number, and nothing is done: the program of
// the first line is not started.
TEST_F(Answers, AFileWithAFaultIsRefusedWhole) {
    struct Case {
        const char* line;
        const char* fault;
    } cases[] = {
        {"click NOTEPAD", "click WINDOW ID: takes at least 2 arguments, not 1"},
        {"click", "click wants WINDOW ID"},
        {"clik NOTEPAD 1", "\"clik\" is no step"},
        {"click NOTEPAD one", "wants a whole number, not 'one'"},
        {"key NOTEPAD Hyper", "\"Hyper\" is not a key"},
        {"key NOTEPAD", "no key to press"},
        {"type NOTEPAD 15 \"open", "a quote is left open"},
        {"remote power", "the remote has no key 'power'"},
        {"tray GLENTA 1 squeeze", "'squeeze' is not click, double-click or right-click"},
        {"mouse NOTEPAD 10 20 thumb", "the button is left, right or middle"},
        {"wait now", "wait: takes no arguments, not 'now'"},
        {"close NOTEPAD --force", "unknown option --force"},
    };
    std::string file = "run NOTEPAD.EXE\n";
    for (const Case& c : cases) file += std::string(c.line) + "\n";
    write("faulty.txt", file);
    for (const char* check : {"--check", "--timeout=5"}) {
        SCOPED_TRACE(check);
        tools::testing::ToolRun refused = tvpc({"play", "PC", "faulty.txt", check});
        EXPECT_EQ(refused.exitCode, 1);
        std::istringstream said(refused.errors);
        std::string line;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            ASSERT_TRUE(std::getline(said, line)) << cases[i].line;
            const std::string where = "faulty.txt:" + std::to_string(i + 2) + ": ";
            EXPECT_TRUE(line.starts_with(where)) << line;
            EXPECT_NE(line.find(cases[i].fault), std::string::npos) << cases[i].line << " -> " << line;
        }
        EXPECT_NE(refused.errors.find("12 of its lines cannot be played; nothing was done"), std::string::npos) << refused.errors;
        EXPECT_EQ(tvpc({"windows", "PC"}).out.find("NOTEPAD"), std::string::npos) << "the first line ran";
    }
    write("fine.txt", "# only a comment\n\nrun NOTEPAD.EXE\nclose NOTEPAD # and closed\n");
    tools::testing::ToolRun checked = tvpc({"play", "PC", "fine.txt", "--check"});
    EXPECT_EQ(checked.exitCode, 0) << checked.errors;
    EXPECT_EQ(checked.out, "fine.txt: 2 steps, each can be played\n");
}

// The steps before the one whose window never comes are done, those after it are not.
TEST_F(Answers, AStepWhoseWindowDoesNotComeStopsTheReplayAtItsLine) {
    write("answers.txt", "run NOTEPAD.EXE\n\nclose NOSUCH\nclose NOTEPAD\n");
    tools::testing::ToolRun played = tvpc({"play", "PC", "answers.txt", "--timeout", "0.5"});
    EXPECT_EQ(played.exitCode, 3);
    EXPECT_NE(played.errors.find("answers.txt:3: no window \"NOSUCH\" appeared within 0.5 s"), std::string::npos)
        << played.errors;
    EXPECT_NE(tvpc({"windows", "PC"}).out.find("NOTEPAD"), std::string::npos) << "line 4 ran";
    // A step's own time holds over play's: the wait gives up at its line while Notepad runs.
    write("waits.txt", "wait --timeout 0.3\nclose NOTEPAD\n");
    played = tvpc({"play", "PC", "waits.txt", "--timeout", "600"});
    EXPECT_EQ(played.exitCode, 3);
    EXPECT_NE(played.errors.find("waits.txt:1: "), std::string::npos) << played.errors;
}

}  // namespace
