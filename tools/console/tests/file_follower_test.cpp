// Following the PC's logs: lines as they are added, a log begun anew, and a link or a pipe in a
// log's place said once and never followed.
#include "file_follower.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace console {
namespace {

namespace fs = std::filesystem;

class FileFollowerTest : public ::testing::Test {
protected:
    // Each process gets its own directory, emptied first, so files left by an earlier run cannot
    // add lines.
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("follower_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the follower next reads.
    void append(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::app | std::ios::binary) << text; }

    fs::path dir_;
};

using Lines = std::vector<std::string>;

TEST_F(FileFollowerTest, GivesTheLinesAddedAndBeginsAgainWhenTheLogWasBegunAnew) {
    const fs::path log = dir_ / "events.log";
    FileFollower follower(log);
    EXPECT_EQ(follower.newLines(), Lines{}) << "no log yet";
    // The last piece, "end 1 ", has no line break yet, so only the two whole lines come back.
    append(log, "start 1 A\nstart 2 B\nend 1 ");
    EXPECT_EQ(follower.newLines(), (Lines{"start 1 A", "start 2 B"}));
    append(log, "0\n");
    EXPECT_EQ(follower.newLines(), Lines{"end 1 0"}) << "the line waited for its break";
    EXPECT_EQ(follower.newLines(), Lines{});
    // The log is now shorter than what was already read, which the follower must take as a new log
    // and read from its start.
    std::ofstream(log, std::ios::trunc) << "start 3 C\n";
    EXPECT_EQ(follower.newLines(), Lines{"start 3 C"});
}

TEST_F(FileFollowerTest, ALinkOrAPipeInTheLogsPlaceIsSaidOnceAndNeverFollowed) {
    const fs::path outside = dir_ / "outside.txt";
    append(outside, "secret\n");
    const fs::path linked = dir_ / "linked.log", piped = dir_ / "piped.log";
    fs::create_symlink(outside, linked);
    // The FIFO stands in the log's place; the test expects a message about it, not lines read from
    // it.
    ASSERT_EQ(::mkfifo(piped.c_str(), 0600), 0);
    for (const fs::path& log : {linked, piped}) {
        FileFollower follower(log);
        const Lines first = follower.newLines();
        ASSERT_EQ(first.size(), 1u) << log;
        // The message names the log's own path.
        EXPECT_NE(first[0].find(log.string() + " is a link or not a plain file"), std::string::npos) << first[0];
        EXPECT_EQ(follower.newLines(), Lines{}) << "said once";
    }
}

}  // namespace
}  // namespace console
