// tvpc run as a script uses it: its output captured through a pipe, while the program it started
// stays up. The program holds nothing of the caller's; what it prints goes to the PC's log.
#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const fs::path kTvpc = fs::path(KIT_BINARY_DIR) / "tools/tvpc/tvpc";

// What a captured run printed, and whether its output ended before the deadline.
struct Captured {
    std::string out;
    bool ended = false;
    int exitCode = -1;
};

// Runs tvpc with ARGUMENTS, its standard output a pipe read until it closes or LIMIT passes.
Captured capture(const std::vector<std::string>& arguments, std::chrono::milliseconds limit) {
    Captured captured;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return captured;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> words{kTvpc.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int failed = posix_spawn(&pid, kTvpc.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (failed == 0) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd readable{pipeFds[0], POLLIN, 0};
            if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) == 0) break;
            char chunk[256];
            ssize_t got = ::read(pipeFds[0], chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                captured.ended = got == 0;
                break;
            }
            captured.out.append(chunk, static_cast<std::size_t>(got));
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        captured.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(pipeFds[0]);
    return captured;
}

class TvpcRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tvpc-run-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
        pc_ = (dir_ / "PC").string();
        ASSERT_EQ(capture({"init", pc_}, std::chrono::seconds(60)).exitCode, 0);
    }
    void TearDown() override {
        // A program that a failed test left running goes with the test.
        if (started_ > 0 && ::kill(started_, 0) == 0) ::kill(started_, SIGKILL);
        capture({"wait", pc_, "--timeout", "20"}, std::chrono::seconds(30));
        fs::remove_all(dir_);
    }
    std::string events() const { return platform::testing::readHostFile(dir_ / "PC" / platform::Pc::kEventLog); }

    fs::path dir_;
    std::string pc_;
    pid_t started_ = -1;
};

TEST_F(TvpcRun, ReturnsAtOnceWhileTheProgramStaysUp) {
    Captured run = capture({"run", pc_, "C:\\WINDOWS\\PROGMAN.EXE"}, std::chrono::seconds(10));
    started_ = static_cast<pid_t>(std::atoi(run.out.c_str()));
    ASSERT_TRUE(run.ended) << "the output stayed open: " << run.out;
    EXPECT_EQ(run.exitCode, 0);
    const pid_t pid = started_;
    ASSERT_GT(pid, 0) << run.out;
    EXPECT_EQ(run.out, std::to_string(pid) + "\n");
    EXPECT_EQ(::kill(pid, 0), 0) << "the program should still run";

    EXPECT_EQ(capture({"close", pc_, "Program Manager"}, std::chrono::seconds(30)).exitCode, 0);
    EXPECT_EQ(capture({"wait", pc_, "--timeout", "20"}, std::chrono::seconds(30)).exitCode, 0);
    EXPECT_NE(events().find("end " + std::to_string(pid) + " exit 0"), std::string::npos) << events();
}

TEST_F(TvpcRun, WhatAProgramPrintsGoesToThePcsLog) {
    // A plain host program that prints its environment, the command line of the PC among it.
    fs::copy_file("/usr/bin/printenv", dir_ / "PC/c/PRINTENV.EXE");
    Captured run = capture({"run", pc_, "C:\\PRINTENV.EXE"}, std::chrono::seconds(30));
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.out.find("PC_CMDLINE"), std::string::npos) << run.out;
    EXPECT_NE(events().find("PC_CMDLINE=C:\\PRINTENV.EXE\n"), std::string::npos) << events();
}

// What a program prints is marked as its own in the log: a line it prints cannot read as the start
// of a program, and neither the log nor tvpc log passes its terminal escapes on.
TEST_F(TvpcRun, WhatAProgramPrintsCannotReadAsTheLogsOwnLines) {
    fs::copy_file("/usr/bin/printenv", dir_ / "PC/c/PRINTENV.EXE");
    Captured run = capture({"run", pc_, "C:\\PRINTENV.EXE x\nstart 4242 C:\\FAKE.EXE\x1b[2J"}, std::chrono::seconds(30));
    ASSERT_TRUE(run.ended);
    const std::string log = events();
    EXPECT_EQ(log.find("\nstart 4242"), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
    EXPECT_NE(log.find(" PC_CMDLINE=C:\\PRINTENV.EXE x\noutput "), std::string::npos) << log;
    EXPECT_NE(log.find(" start 4242 C:\\FAKE.EXE\\x1b[2J\n"), std::string::npos) << log;

    // Whatever reached the file, tvpc log shows its control bytes escaped.
    { std::ofstream(dir_ / "PC" / platform::Pc::kEventLog, std::ios::app) << "raw \x1b]0;title\x07 line\n"; }
    Captured shown = capture({"log", pc_}, std::chrono::seconds(30));
    EXPECT_EQ(shown.out.find('\x1b'), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\nraw \\x1b]0;title\\x07 line\n"), std::string::npos) << shown.out;
}

// A command line cannot write an event of its own into the log: what it holds stays on its line.
TEST_F(TvpcRun, ACommandLineCannotForgeAnEvent) {
    Captured run = capture(
        {"run", pc_, "C:\\WINDOWS\\PROGMAN.EXE x\nrestart requested by SETUP.EXE (pid 1): reboot\x1b[2J"},
        std::chrono::seconds(30));
    started_ = static_cast<pid_t>(std::atoi(run.out.c_str()));
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(capture({"close", pc_, "Program Manager"}, std::chrono::seconds(30)).exitCode, 0);
    EXPECT_EQ(capture({"wait", pc_, "--timeout", "20"}, std::chrono::seconds(30)).exitCode, 0);
    const std::string log = events();
    EXPECT_EQ(log.find("\nrestart requested"), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
    EXPECT_NE(log.find("start " + std::to_string(started_) +
                       " C:\\WINDOWS\\PROGMAN.EXE x\\nrestart requested by SETUP.EXE (pid 1): reboot\\x1b[2J\n"),
              std::string::npos)
        << log;
}

}  // namespace
