// The launcher started as A:\INSTALL.EXE: the three files expanded to their places and setup
// started with the disk as its source, or, when a row fails, the box and nothing left behind.
#include "install_test.h"

#include "process/programs.h"

#include <chrono>

namespace {

using namespace install_testing;

const std::string kScript = "[SETUP]\r\nVERSION=Player\r\n";
const std::string kUninstaller = std::string("uninstall program\0\x01\x02 bytes", 27);

// Setup runs as a program of its own; this one shows a window whose class is its command-line
// tail, so the window tells what setup was started with. It is closed again here.
void closeStartedSetup(const std::string& windowClass)
{
    platform::automation::Window setupWindow = platform::automation::findWindow(windowClass, 20000);
    platform::automation::close(setupWindow);
    ASSERT_TRUE(platform::process::waitForNoPrograms(std::chrono::seconds(20)));
}

class Launcher : public InstallTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Launcher, ExpandsTheThreeFilesAndStartsSetupWithTheDisk)
{
    const bool packed = GetParam();
    const std::string program = hostFile(KIT_TEST_PROGRAM);
    write("A:\\_SETUP.IN_", packed ? compressed(kScript, 'I') : kScript);
    // The program stays as it is: compressing a whole sanitized build of it takes a minute, and
    // the journey from a disk built by kit expands the real setup program.
    write("A:\\_SETUP.EX_", program);
    write("A:\\_UNSETUP.EX_", packed ? compressed(kUninstaller, 'E') : kUninstaller);

    run("");

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(read("C:\\_SETUP.INI"), kScript);
    EXPECT_EQ(read("C:\\_SETUP.EXE"), program);
    EXPECT_EQ(read("C:\\WINDOWS\\_UNSETUP.EXE"), kUninstaller);
    EXPECT_STREQ(install.commandToStart, "C:\\_SETUP.EXE A:");
    EXPECT_EQ(startedCommands(), std::vector<std::string>{"C:\\_SETUP.EXE A:"});
    closeStartedSetup("A:");
}

// Compressed files are expanded; plain ones are copied as they are.
INSTANTIATE_TEST_SUITE_P(Sources, Launcher, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Compressed" : "Plain"; });

struct FailedRow {
    const char* name;
    std::vector<std::string> present;  // distribution files that are on the disk
    std::string brokenFile;            // a present file whose compressed data is cut short
    bool uninstallerRow;               // the failed row is the uninstall program's
};

void PrintTo(const FailedRow& row, std::ostream* out) { *out << row.name; }

class FailingRow : public InstallTest, public ::testing::WithParamInterface<FailedRow> {};

TEST_P(FailingRow, ShowsTheBoxRemovesWhatWasStagedAndStartsNothing)
{
    const FailedRow& row = GetParam();
    for (const std::string& name : row.present) {
        std::string content = compressed("content of " + name, 'X');
        if (name == row.brokenFile)
            content.resize(content.size() - 4);
        write("A:\\" + name, content);
    }
    // An uninstall program of an earlier installation is replaced, and on a failure of its own
    // row taken away with the rest.
    write("C:\\WINDOWS\\_UNSETUP.EXE", "earlier uninstall program");

    run("");

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Install");
    EXPECT_EQ(boxes[0].text, "Initialize Error !");
    EXPECT_FALSE(exists("C:\\_SETUP.INI"));
    EXPECT_FALSE(exists("C:\\_SETUP.EXE"));
    EXPECT_EQ(exists("C:\\WINDOWS\\_UNSETUP.EXE"), !row.uninstallerRow);
    EXPECT_STREQ(install.commandToStart, "");
    EXPECT_TRUE(startedCommands().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FailingRow,
    ::testing::Values(FailedRow{"ScriptMissing", {"_SETUP.EX_", "_UNSETUP.EX_"}, "", false},
                      FailedRow{"SetupMissing", {"_SETUP.IN_", "_UNSETUP.EX_"}, "", false},
                      FailedRow{"SetupBroken", {"_SETUP.IN_", "_SETUP.EX_", "_UNSETUP.EX_"}, "_SETUP.EX_", false},
                      FailedRow{"UninstallerMissing", {"_SETUP.IN_", "_SETUP.EX_"}, "", true},
                      FailedRow{"UninstallerBroken", {"_SETUP.IN_", "_SETUP.EX_", "_UNSETUP.EX_"}, "_UNSETUP.EX_",
                                true}),
    [](const auto& info) { return info.param.name; });

// A repaint while the failure box is up asks for the expansion again; it is not run twice.
TEST_F(InstallTest, ExpansionRunsOncePerProcess)
{
    write("A:\\_SETUP.IN_", kScript);
    onBox = [](HWND) {
        InvalidateRect(install.window, nullptr, TRUE);
        UpdateWindow(install.window);
        PostMessageA(install.window, WM_EXPAND_FILES, 0, 0);
    };

    run("");

    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(exists("C:\\_SETUP.INI"));
}

// An own directory so long that the setup command would not fit in its 255 characters, or that
// setup could not hand back in the command line that starts the cleaner ("%s\install.exe
// C:\_SETUP.EXE", 255 characters): the box, and neither a file staged nor a cut command started.
// One character less and the disk works.
struct LongDirectory {
    std::size_t length;  // of the own directory, "A:\" included
    bool refused;
};

class OwnDirectoryLength : public InstallTest, public ::testing::WithParamInterface<LongDirectory> {};

TEST_P(OwnDirectoryLength, OnlyADirectorySetupCanHandBackIsTaken)
{
    const std::string directory = "A:\\" + std::string(GetParam().length - 3, 'D');
    platform::module::setImagePath(directory + "\\INSTALL.EXE");
    write(directory + "\\_SETUP.IN_", kScript);
    write(directory + "\\_SETUP.EX_", "setup");
    write(directory + "\\_UNSETUP.EX_", kUninstaller);

    run("");

    if (!GetParam().refused) {
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(exists("C:\\_SETUP.EXE"));
        EXPECT_EQ(std::string(install.commandToStart), "C:\\_SETUP.EXE " + directory);
        return;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Initialize Error !");
    EXPECT_FALSE(exists("C:\\_SETUP.INI"));
    EXPECT_FALSE(exists("C:\\_SETUP.EXE"));
    EXPECT_FALSE(exists("C:\\WINDOWS\\_UNSETUP.EXE"));
    EXPECT_TRUE(startedCommands().empty());
}

INSTANTIATE_TEST_SUITE_P(Lengths, OwnDirectoryLength,
                         ::testing::Values(LongDirectory{229, false}, LongDirectory{230, true},
                                           LongDirectory{241, true}, LongDirectory{243, true}),
                         [](const auto& info) { return std::to_string(info.param.length); });

}  // namespace
