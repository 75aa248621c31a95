// `tvpc groups` and `tvpc start` as a user runs them on a PC whose groups Program Manager has written.
#include "command_interpreter.h"

#include "kernel/pc.h"
#include "process/programs.h"
#include "kernel/testing/test_pc.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using platform::testing::readHostFile;
using platform::testing::writeHostFile;

namespace {

// The tvpc program built with the kit; every test runs it through the shell, as a user would.
const fs::path kPc = fs::path(KIT_BINARY_DIR) / "tools/tvpc/tvpc";

class PcCommands : public ::testing::Test {
protected:
    // What one run of tvpc gave: its exit code and the text it wrote to standard output and to
    // standard error.
    struct Run {
        int exitCode;
        std::string out;
        std::string errors;
    };
    // An empty group and one with a Korean name (code page 949) and two items.
    static void makeTwoGroups() {
        progman::CommandInterpreter progman;
        // Commands run in order, and both AddItem calls go into the group created last, as the
        // listings below show; the AddItem fields read command line, name, icon file, icon index,
        // two empty fields, working directory.
        ASSERT_TRUE(progman.execute("[CreateGroup(Empty)][CreateGroup(TV \xC7\xD1)]"
                                    "[AddItem(\"C:\\TV\\PLAYER.EXE\" MPEG,Player,C:\\TV\\PLAYER.ICO,1,,,C:\\TV)]"
                                    "[AddItem(C:\\TV\\README.TXT,Readme)]")
                        .acknowledged);
    }
    // Each argument is wrapped in single quotes for the shell, so blanks in paths and names pass
    // as one word.
    Run groups() { return pc("groups '" + pc_.root().string() + "'"); }
    Run start(const std::string& group, const std::string& item) {
        return pc("start '" + pc_.root().string() + "' '" + group + "' '" + item + "'");
    }
    // Runs tvpc through the shell with standard output and error redirected into files in the PC's
    // root, then reads both back.
    Run pc(const std::string& arguments) {
        const fs::path out = pc_.root() / "out.txt", errors = pc_.root() / "errors.txt";
        std::string command = "'" + kPc.string() + "' " + arguments + " > '" + out.string() + "' 2> '" + errors.string() + "'";
        int status = std::system(command.c_str());
        // An exit code of -1 means tvpc did not end by exiting, for example when a signal stopped
        // it.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readHostFile(out), readHostFile(errors)};
    }

    platform::testing::TestPc pc_;
};

TEST_F(PcCommands, ListsEveryGroupWithItsItemsInUtf8) {
    makeTwoGroups();
    Run run = groups();
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The group name is stored as code page 949 bytes and listed in UTF-8; an item without an icon
    // file or working directory shows a placeholder instead of an empty field.
    EXPECT_EQ(run.out,
              "Empty  (C:\\WINDOWS\\EMPTY.GRP)\n"
              "  (no items)\n"
              "TV \xED\x95\x9C  (C:\\WINDOWS\\TV.GRP)\n"
              "  Player\n"
              "    command line:      \"C:\\TV\\PLAYER.EXE\" MPEG\n"
              "    icon file:         C:\\TV\\PLAYER.ICO, icon 1\n"
              "    working directory: C:\\TV\n"
              "  Readme\n"
              "    command line:      C:\\TV\\README.TXT\n"
              "    icon file:         (the program's), icon 0\n"
              "    working directory: (none)\n");
}

TEST_F(PcCommands, ListsGroupsAsJsonOneObjectALine) {
    makeTwoGroups();
    Run run = pc("groups '" + pc_.root().string() + "' --json");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // In JSON an empty icon path becomes null while an empty working directory stays an empty
    // string, and every backslash is escaped.
    EXPECT_EQ(run.out,
              "{\"name\":\"Empty\",\"file\":\"C:\\\\WINDOWS\\\\EMPTY.GRP\",\"items\":[]}\n"
              "{\"name\":\"TV \xED\x95\x9C\",\"file\":\"C:\\\\WINDOWS\\\\TV.GRP\",\"items\":["
              "{\"name\":\"Player\",\"commandLine\":\"\\\"C:\\\\TV\\\\PLAYER.EXE\\\" MPEG\",\"iconFile\":"
              "\"C:\\\\TV\\\\PLAYER.ICO\",\"iconIndex\":1,\"workingDirectory\":\"C:\\\\TV\"},"
              "{\"name\":\"Readme\",\"commandLine\":\"C:\\\\TV\\\\README.TXT\",\"iconFile\":null,\"iconIndex\":0,"
              "\"workingDirectory\":\"\"}]}\n");
}

// The shell is offered the groups, and the items of the group named, in UTF-8 as tvpc groups shows them.
TEST_F(PcCommands, CompletionOffersGroupsAndTheirItems) {
    makeTwoGroups();
    const std::string dir = "'" + pc_.root().string() + "'";
    // The leading number is the index of the word being completed, counting start as 0 and the PC
    // folder as 1: 2 asks for a group, 3 for an item of the group in word 2; the matches follow a
    // line reading words.
    struct Case {
        std::string words;
        const char* offered;
    } cases[] = {
        {"2 start " + dir + " ''", "words\nEmpty\nTV \xED\x95\x9C\n"},
        {"2 start " + dir + " T", "words\nTV \xED\x95\x9C\n"},
        {"3 start " + dir + " 'TV \xED\x95\x9C' ''", "words\nPlayer\nReadme\n"},
        {"3 start " + dir + " Empty ''", "words\n"},
        {"3 start " + dir + " NoSuch ''", "words\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        Run run = pc("--complete " + c.words);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.out, c.offered);
    }
}

TEST_F(PcCommands, NamesAGroupFileThatCannotBeReadAndFails) {
    progman::CommandInterpreter progman;
    ASSERT_TRUE(progman.execute("[CreateGroup(Kept)]").acknowledged);
    // The group stays listed in PROGMAN.INI while its file is deleted on the host, so listing
    // fails with exit code 1 and names the file.
    fs::remove(pc_.host("C:\\WINDOWS\\KEPT.GRP"));
    Run run = groups();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "no groups\n");
    EXPECT_NE(run.errors.find("C:\\WINDOWS\\KEPT.GRP: the group file is missing"), std::string::npos) << run.errors;
}

TEST_F(PcCommands, InitPutsProgramManagerIntoTheWindowsDirectory) {
    // init makes a new PC folder, in which the C: drive appears on the host as its c folder.
    Run run = pc("init '" + (pc_.root() / "fresh").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const fs::path image = pc_.root() / "fresh/c/WINDOWS/PROGMAN.EXE";
    ASSERT_TRUE(fs::exists(image));
    EXPECT_NE(fs::status(image).permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(PcCommands, RefusesAFolderThatIsNoPc) {
    const fs::path notPc = pc_.root() / "plain";
    fs::create_directory(notPc);
    std::string command = "'" + kPc.string() + "' groups '" + notPc.string() + "' 2> '" + (pc_.root() / "e.txt").string() + "'";
    int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(readHostFile(pc_.root() / "e.txt").find("is not a PC folder"), std::string::npos);
}

// A text file's item opens in the PC's Notepad, as WIN.INI [Extensions] of a fresh PC says.
TEST_F(PcCommands, ATextFilesItemShowsTheTextInNotepad) {
    // The PC's Notepad must be present, since starting the text file's item runs it.
    fs::copy_file(KIT_NOTEPAD_PROGRAM, pc_.host("C:\\WINDOWS\\NOTEPAD.EXE"));
    fs::create_directories(pc_.host("C:\\TV"));
    writeHostFile(pc_.host("C:\\TV\\README.TXT"), "TV Card\r\n\r\nThe notes of the kit.\r\n");
    progman::CommandInterpreter progman;
    ASSERT_TRUE(progman.execute("[CreateGroup(TV Kit)][AddItem(C:\\TV\\README.TXT,Read Me)]").acknowledged);

    Run run = start("TV Kit", "Read Me");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string dir = "'" + pc_.root().string() + "'";
    // The expected output is the file's text followed by one more newline.
    Run text = pc("text " + dir + " 'README.TXT - Notepad' 15 --timeout 20");
    EXPECT_EQ(text.exitCode, 0) << text.errors;
    EXPECT_EQ(text.out, "TV Card\r\n\r\nThe notes of the kit.\r\n\n");
    // Down scrolls the view by a line.
    EXPECT_EQ(pc("key " + dir + " Down").exitCode, 0);
    std::string scrolled;
    // Read up to 100 times until the text no longer starts with the first line, which Down scrolls
    // away.
    for (int tries = 0; tries < 100 && scrolled != "\r\nThe notes of the kit.\r\n\n"; ++tries)
        scrolled = pc("text " + dir + " NOTEPAD 15").out;
    EXPECT_EQ(scrolled, "\r\nThe notes of the kit.\r\n\n");
    EXPECT_EQ(pc("close " + dir + " NOTEPAD").exitCode, 0);
    // Closing Notepad must leave no program running on the PC within 20 seconds.
    EXPECT_TRUE(platform::process::waitForNoPrograms(std::chrono::seconds(20)));
}

TEST_F(PcCommands, StartsAnItemAsADoubleClickDoes) {
    fs::create_directories(pc_.host("C:\\TV"));
    fs::copy_file(KIT_TEST_PROGRAM, pc_.host("C:\\TV\\PLAYER.EXE"));
    progman::CommandInterpreter progman;
    // The player's command line passes a class and a title, by which its window is found below;
    // Gone names a file that does not exist.
    ASSERT_TRUE(progman.execute("[CreateGroup(TV Kit)]"
                                "[AddItem(C:\\TV\\PLAYER.EXE StartedPlayer Player Window,Player,,,,,C:\\TV)]"
                                "[AddItem(C:\\TV\\GONE.EXE,Gone)]")
                    .acknowledged);
    // A group file edited by hand can hold a command line that names no program.
    progman::GroupStore store;
    std::optional<progman::ProgramGroup> group = store.find("TV Kit");
    ASSERT_TRUE(group);
    // A command line whose opening quote is never closed, saved directly through GroupStore.
    group->items.push_back({"Broken", "\"C:\\TV\\OPEN.EXE", "", 0, std::nullopt, "", 0, false});
    ASSERT_TRUE(store.save(*group));

    // The group and item names differ in case from the stored ones and still match.
    Run run = start("tv kit", "PLAYER");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.out, "started C:\\TV\\PLAYER.EXE StartedPlayer Player Window\n");
    // The program runs on the PC and waits for input with its window.
    HWND player = FindWindowA("StartedPlayer", "Player Window");
    ASSERT_TRUE(player);
    // A timeout of 10 seconds keeps a hung program from blocking the test.
    SendMessageTimeoutA(player, WM_CLOSE, 0, 0, SMTO_NORMAL, 10000, nullptr);
    EXPECT_TRUE(platform::process::waitForNoPrograms(std::chrono::seconds(20)));

    struct Case {
        const char* group;
        const char* item;
        const char* message;
    };
    // Each failure exits with code 1 and names its cause on standard error: an unknown group, an
    // unknown item, a missing program file, and a command line that names no program.
    const Case cases[] = {
        {"Nowhere", "Player", "no group \"Nowhere\""},
        {"TV Kit", "Nobody", "no item \"Nobody\" in group \"TV Kit\""},
        {"TV Kit", "Gone", "cannot start \"Gone\": the file was not found: C:\\TV\\GONE.EXE"},
        {"TV Kit", "Broken", "item \"Broken\" has no program in its command line \"\"C:\\TV\\OPEN.EXE\""},
    };
    for (const Case& c : cases) {
        Run failed = start(c.group, c.item);
        EXPECT_EQ(failed.exitCode, 1) << c.item;
        EXPECT_NE(failed.errors.find(c.message), std::string::npos) << failed.errors;
    }
}

}  // namespace
