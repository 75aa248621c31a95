// The cleaner started with a file path: invisible, it deletes the file once nothing holds it,
// and ends by itself when there is nothing it could delete.
#include "install_test.h"

#include "kernel/hooks.h"
#include "win/time.h"

namespace {

using namespace install_testing;

struct CleanerCase {
    const char* name;
    std::string tail;       // the command-line tail
    std::string file;       // made before the run ("" for none)
    bool directory;         // FILE is made as a directory
    int busyAttempts;       // deletions refused while the file is a running program's image (-1: always)
    bool gone;              // FILE is gone afterwards
    DWORD elapsed;          // milliseconds of the PC's clock until the program ended
};

void PrintTo(const CleanerCase& c, std::ostream* out) { *out << c.name; }

class Cleaner : public InstallTest, public ::testing::WithParamInterface<CleanerCase> {
protected:
    ~Cleaner() override { platform::hooks::isRunningImage() = nullptr; }
};

TEST_P(Cleaner, DeletesTheFileWhenItCanAndEndsInvisibly)
{
    const CleanerCase& c = GetParam();
    if (c.directory)
        std::filesystem::create_directories(pc.root() / "c" / c.file.substr(3));
    else if (!c.file.empty())
        write(c.file, "setup program");
    int refusals = 0;
    platform::hooks::isRunningImage() = [&](const std::filesystem::path& image) {
        if (image.filename() != host(c.file).filename())
            return false;
        return c.busyAttempts < 0 || refusals++ < c.busyAttempts;
    };
    bool everVisible = false;
    onEveryPoll = [&] { everVisible = everVisible || (install.window && IsWindowVisible(install.window)); };

    DWORD start = GetTickCount();
    run(c.tail.c_str());
    DWORD elapsed = GetTickCount() - start;

    EXPECT_TRUE(install.cleanerMode);
    EXPECT_FALSE(everVisible);
    EXPECT_TRUE(boxes.empty());
    if (!c.file.empty()) {
        EXPECT_EQ(exists(c.file), !c.gone);
    }
    EXPECT_EQ(elapsed, c.elapsed);
    EXPECT_TRUE(startedCommands().empty());
}

const DWORD kTick = CLEANER_TICK_MS;

INSTANTIATE_TEST_SUITE_P(
    Cases, Cleaner,
    ::testing::Values(
        // Setup still runs from its file for three attempts; the fourth deletes it.
        CleanerCase{"FileFreedAfterSomeTicks", "C:\\_SETUP.EXE", "C:\\_SETUP.EXE", false, 3, true, 4 * kTick},
        CleanerCase{"FileFreeAtOnce", "C:\\_SETUP.EXE", "C:\\_SETUP.EXE", false, 0, true, kTick},
        // The whole tail is the file name, blanks and all.
        CleanerCase{"BlanksInTheName", "C:\\SETUP FILES\\MY SETUP.EXE", "C:\\SETUP FILES\\MY SETUP.EXE", false, 0, true,
                    kTick},
        CleanerCase{"MissingFile", "C:\\_SETUP.EXE", "", false, 0, false, kTick},
        CleanerCase{"DirectoryIsNeverDeleted", "C:\\TVPLAYER", "C:\\TVPLAYER", true, 0, false, kTick},
        // A file that never frees is given up after ten minutes of the PC's clock.
        CleanerCase{"NeverFreed", "C:\\_SETUP.EXE", "C:\\_SETUP.EXE", false, -1, false, CLEANER_LIMIT_MS}),
    [](const auto& info) { return info.param.name; });

// A tail too long for the file name is not cut into the name of another file.
TEST_F(InstallTest, CleanerNeverDeletesACutName)
{
    const std::string cut = "C:\\" + std::string(252, 'F');
    write(cut, "another file");
    run((cut + "GH").c_str());
    EXPECT_TRUE(exists(cut));
}

}  // namespace
