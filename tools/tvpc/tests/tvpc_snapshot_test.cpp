// tvpc snapshot, snapshots, restore and diff as a user runs them, with the PC's programs running.
#include "pc_tool_fixture.h"

#include "kernel/testing/test_pc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using platform::testing::readHostFile;
using platform::testing::writeHostFile;

namespace {

using SnapshotTool = PcToolTest;

// Running programs block both a restore and a new snapshot, and each refusal names them; only
// restore --force goes ahead, and it ends the programs as well as putting the disk back.
TEST_F(SnapshotTool, RestoreWhileProgramsRunIsRefusedWithTheirListUnlessForced) {
    ASSERT_EQ(tvpc({"snapshot", "PC", "clean"}).exitCode, 0);
    writeHostFile(dir_ / "PC/c/NOTE.TXT", "written since");
    ASSERT_EQ(tvpc({"run", "PC", "NOTEPAD.EXE C:\\NOTE.TXT"}).exitCode, 0);
    // Waiting for Notepad's text means its window already exists when the refusals are tried, so
    // they meet a PC whose program is surely up rather than one still starting.
    ASSERT_EQ(tvpc({"text", "PC", "NOTEPAD", "--timeout", "20"}).exitCode, 0);

    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"restore", "PC", "clean"}, "the PC is not restored while programs of PC run: "},
        {{"snapshot", "PC", "busy"}, "no snapshot is taken while programs of PC run: "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        tools::testing::ToolRun refused = tvpc(k.arguments);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.errors.find(k.message), std::string::npos) << refused.errors;
        // Each refusal names the running program by the command line it was started with, here the
        // one given to tvpc run above.
        EXPECT_NE(refused.errors.find("NOTEPAD.EXE C:\\NOTE.TXT"), std::string::npos) << refused.errors;
    }
    // Neither refused command touched the disk: the file written after the clean snapshot is still
    // there, unchanged.
    EXPECT_EQ(readHostFile(dir_ / "PC/c/NOTE.TXT"), "written since");

    // The forced restore removes the file written since, leaves no NOTEPAD window listed, and diff
    // then finds the PC equal to clean.
    tools::testing::ToolRun forced = tvpc({"restore", "PC", "clean", "--force"});
    ASSERT_EQ(forced.exitCode, 0) << forced.errors;
    EXPECT_FALSE(fs::exists(dir_ / "PC/c/NOTE.TXT"));
    EXPECT_EQ(tvpc({"windows", "PC"}).out.find("NOTEPAD"), std::string::npos);
    EXPECT_EQ(tvpc({"diff", "PC", "clean"}).out, "no difference\n");
}

// Two snapshots are taken and listed one per line, each line starting with the name; the cases
// then check the refusals, and one is deleted at the end.
TEST_F(SnapshotTool, ListDeleteAndUsage) {
    ASSERT_EQ(tvpc({"snapshot", "PC", "one"}).exitCode, 0);
    ASSERT_EQ(tvpc({"snapshot", "PC", "two"}).exitCode, 0);
    tools::testing::ToolRun listed = tvpc({"snapshots", "PC"});
    EXPECT_EQ(listed.out.rfind("one ", 0), 0u) << listed.out;
    EXPECT_NE(listed.out.find("\ntwo "), std::string::npos) << listed.out;

    // Exit 1 marks a refusal that depends on what exists (a taken name, a missing snapshot, a
    // folder that is no PC), exit 2 marks arguments that diff cannot take as given.
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"snapshot", "PC", "one"}, 1, "there is a snapshot one already"},
        {{"snapshot", "PC", "../up"}, 1, "'../up' cannot name a snapshot"},
        {{"restore", "PC", "three"}, 1, "there is no snapshot three (tvpc snapshots lists them)"},
        {{"snapshot", "PC", "three", "--delete"}, 1, "there is no snapshot three"},
        {{"diff", "PC"}, 2, "give a snapshot's NAME or --fresh"},
        {{"diff", "PC", "one", "--fresh"}, 2, "give a snapshot's NAME or --fresh, not both"},
        {{"snapshot", "NOPC", "one"}, 1, "NOPC is not a PC folder"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        tools::testing::ToolRun run = tvpc(k.arguments);
        EXPECT_EQ(run.exitCode, k.exitCode);
        EXPECT_NE(run.errors.find(k.message), std::string::npos) << run.errors;
    }
    // Once one is deleted, two heads the listing; diff --fresh finds no difference because nothing
    // on this PC changed since init.
    ASSERT_EQ(tvpc({"snapshot", "PC", "one", "--delete"}).exitCode, 0);
    EXPECT_EQ(tvpc({"snapshots", "PC"}).out.rfind("two ", 0), 0u);
    EXPECT_EQ(tvpc({"diff", "PC", "--fresh"}).out, "no difference\n");
}

}  // namespace
