// The removal item of the sample kit's group started as a double-click starts it: the uninstall
// program runs in a process of its own, drives Program Manager in another through DDE, and ends.
#include "sample_kit.h"

#include "automation/automation.h"
#include "kernel/testing/test_pc.h"
#include "process/programs.h"
#include "time/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {

using namespace uninstall_testing;

class EndToEnd : public ::testing::Test {
protected:
    EndToEnd() { std::filesystem::copy_file(KIT_PROGMAN_PROGRAM, pc.host("C:\\WINDOWS\\PROGMAN.EXE")); }
    ~EndToEnd() override
    {
        endLeftoverPrograms();
        platform::clock::setMode(platform::clock::Mode::real);
    }

    // Runs the virtual PC tool on this PC, under a time limit.
    int tvpc(const std::string& arguments)
    {
        std::string command = "PC_CLOCK=fast timeout 60 '" KIT_PC_TOOL "' " + arguments + " >/dev/null";
        return std::system(command.c_str());
    }

    platform::testing::TestPc pc;
};

TEST_F(EndToEnd, TheRemoveItemRemovesTheSampleKit)
{
    Snapshot fresh = snapshot(pc.root());
    stageSampleKit(pc.root());
    ASSERT_NO_FATAL_FAILURE(installStagedKit());
    platform::clock::setMode(platform::clock::Mode::real);
    const std::string root = "'" + pc.root().string() + "'";

    ASSERT_EQ(tvpc("start " + root + " 'TV Player' 'Remove TV Player'"), 0);
    platform::automation::Window pathDialog = platform::automation::findWindow("EXECPATH", 20000, platform::automation::Shown::required);
    EXPECT_EQ(platform::automation::text(pathDialog, 115), "C:\\TVPLAYER");
    EXPECT_EQ(platform::automation::text(pathDialog, 100), "TV Player");
    platform::automation::click(pathDialog, 1);
    platform::automation::click(platform::automation::findWindow("EXITDLG", 60000, platform::automation::Shown::required), 2);
    ASSERT_EQ(tvpc("wait " + root + " --timeout 50"), 0);

    expectOnlyTheLeftovers(fresh, snapshot(pc.root()));
    // The item started the program with the record path; it started Program Manager for the
    // removal script, and both ended.
    std::string events = platform::testing::readHostFile(platform::Pc::current().eventLog());
    std::smatch found;
    ASSERT_TRUE(std::regex_search(events, found, std::regex(R"(start (\d+) .*_UNSETUP\.EXE.* C:\\TVPLAYER\\_UNSETUP\.INI)")))
        << events;
    EXPECT_NE(events.find("end " + found[1].str() + " exit 0"), std::string::npos) << events;
    std::string removal = events.substr(found.position());
    std::smatch progman;
    ASSERT_TRUE(std::regex_search(removal, progman, std::regex(R"(start (\d+) Progman)"))) << events;
    EXPECT_NE(removal.find("end " + progman[1].str() + " exit 0"), std::string::npos) << events;
}

}  // namespace
