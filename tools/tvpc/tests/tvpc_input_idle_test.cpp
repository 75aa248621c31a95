// tvpc click, key, menu and close return once the program has taken the input and waits for more,
// tvpc remote once the presses are read,
// so that the next command sees what it did.
#include "pc_tool_fixture.h"

#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"
#include "port/receiver_queue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using platform::testing::readHostFile;

namespace {

class InputTaken : public PcToolTest {
protected:
    bool notepadShown() { return tvpc({"windows", "PC"}).out.find("NOTEPAD") != std::string::npos; }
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

// The remote's presses are read by the agent, a few reads of the card each, before tvpc remote returns.
TEST_F(InputTaken, RemoteReturnsOnceThePressesAreRead) {
    fs::copy_file(KIT_AGENT_PROGRAM, dir_ / "PC/c/WINDOWS/RCAGENT.EXE");
    ASSERT_EQ(tvpc({"run", "PC", "C:\\WINDOWS\\RCAGENT.EXE"}).exitCode, 0);
    const platform::Pc pc(dir_ / "PC");
    for (const char* hold : {"100", "200"}) {
        SCOPED_TRACE(hold);
        tools::testing::ToolRun pressed = tvpc({"remote", "PC", "1", "2", "--hold", hold});
        ASSERT_EQ(pressed.exitCode, 0) << pressed.errors;
        EXPECT_EQ(platform::port::ReceiverQueue(platform::port::receiverQueueFile(pc.runFolder())).waiting(), 0u);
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
