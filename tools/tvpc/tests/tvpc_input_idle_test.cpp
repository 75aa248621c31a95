// tvpc click, key, menu and close return once the program has taken the input and waits for more,
// so that the next command sees what it did.
#include "testing/tool_run.h"

#include "kernel/testing/test_pc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using platform::testing::readHostFile;

namespace {

const fs::path kTvpc = fs::path(KIT_BINARY_DIR) / "tools/tvpc/tvpc";

class InputTaken : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pc-idle-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
        ASSERT_EQ(tvpc({"init", "PC"}).exitCode, 0);
    }
    void TearDown() override {
        tvpc({"close", "PC", "GLENTA", "--timeout", "0"});
        tvpc({"close", "PC", "NOTEPAD", "--timeout", "0"});
        tvpc({"wait", "PC", "--timeout", "20"});
        fs::remove_all(dir_);
    }
    tools::testing::ToolRun tvpc(const std::vector<std::string>& arguments) {
        return tools::testing::runTool(kTvpc, arguments, dir_);
    }
    bool notepadShown() { return tvpc({"windows", "PC"}).out.find("NOTEPAD") != std::string::npos; }
    fs::path dir_;
};

// The agent writes the port it was told into RCV.INI in the menu command's handler: the file holds
// it when tvpc menu returns. Each port is chosen in turn, so a stale file never passes.
TEST_F(InputTaken, MenuReturnsOnceTheAgentHasWrittenThePort) {
    fs::copy_file(KIT_AGENT_PROGRAM, dir_ / "PC/c/WINDOWS/RCAGENT.EXE");
    ASSERT_EQ(tvpc({"run", "PC", "C:\\WINDOWS\\RCAGENT.EXE"}).exitCode, 0);
    struct Case {
        const char* item;
        const char* address;
    } cases[] = {{"Port 셋업/2B0", "Address=12"}, {"Port 셋업/2A0", "Address=11"}, {"Port 셋업/200", "Address=1"},
                 {"Port 셋업/2B0", "Address=12"}, {"Port 셋업/2A0", "Address=11"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.item);
        tools::testing::ToolRun chosen = tvpc({"menu", "PC", "GLENTA", k.item, "--timeout", "20"});
        ASSERT_EQ(chosen.exitCode, 0) << chosen.errors;
        EXPECT_NE(readHostFile(dir_ / "PC/c/WINDOWS/RCV.INI").find(k.address), std::string::npos);
    }
}

TEST_F(InputTaken, CloseAndKeysReturnOnceTheWindowHasGone) {
    struct Case {
        std::vector<std::string> arguments;
    } cases[] = {{{"close", "PC", "NOTEPAD"}}, {{"key", "PC", "Alt+F4"}}, {{"close", "PC", "NOTEPAD"}}, {{"key", "PC", "Alt+F4"}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.arguments[0]);
        ASSERT_EQ(tvpc({"run", "PC", "NOTEPAD.EXE C:\\WINDOWS\\WIN.INI"}).exitCode, 0);
        ASSERT_EQ(tvpc({"text", "PC", "NOTEPAD", "--shown", "--timeout", "20"}).exitCode, 0);
        tools::testing::ToolRun closed = tvpc(k.arguments);
        ASSERT_EQ(closed.exitCode, 0) << closed.errors;
        EXPECT_FALSE(notepadShown());
        ASSERT_EQ(tvpc({"wait", "PC", "--timeout", "20"}).exitCode, 0);
    }
}

}  // namespace
