// Starting a program against a host process that keeps swapping the program's folder with a link
// to a folder outside the PC: whatever the timing, a program outside is never made runnable, nor run.
#include "kernel/testing/test_pc.h"
#include "process/programs.h"
#include "win/process.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using platform::testing::TestPc;
using platform::testing::writeHostFile;

namespace {

constexpr int kRounds = 500;

TEST(StartRace, ASwappedFolderNeverStartsAProgramOutsideThePc) {
    TestPc pc;
    const fs::path home = pc.host("C:\\TVPLAYER");
    const fs::path sub = home / "SUB";
    const fs::path link = home / "LINK";
    const fs::path outside = pc.root().parent_path() / (pc.root().filename().native() + "-outside");
    fs::create_directories(sub);
    fs::create_directories(outside);
    // Inside, a file that is no program; outside, a program that is not runnable.
    writeHostFile(sub / "PROG.EXE", "not a program");
    fs::copy_file(KIT_TEST_PROGRAM, outside / "PROG.EXE");
    fs::permissions(outside / "PROG.EXE", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directory_symlink(outside, link);

    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread flipper([&] {
        while (!stop) {
            if (::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
        }
    });
    int escapes = 0, refusedAsNoProgram = 0;
    for (int round = 0; round < kRounds; ++round) {
        const UINT code = WinExec("C:\\TVPLAYER\\SUB\\PROG.EXE", SW_HIDE);
        if (code == ERROR_BAD_FORMAT) ++refusedAsNoProgram;
        const bool madeRunnable = (fs::status(outside / "PROG.EXE").permissions() & fs::perms::owner_exec) != fs::perms::none;
        if (code > 31 || madeRunnable) {
            ++escapes;
            fs::permissions(outside / "PROG.EXE", fs::perms::owner_read | fs::perms::owner_write);
        }
    }
    stop = true;
    flipper.join();
    EXPECT_EQ(escapes, 0);
    EXPECT_GT(refusedAsNoProgram, 0) << "the folder was never in its place";
    EXPECT_GT(swaps.load(), 0);
    if (escapes) platform::process::waitForNoPrograms(std::chrono::seconds(20));
    fs::remove_all(outside);
}

}  // namespace
