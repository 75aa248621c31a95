// The editors on the PC's own files: working copies, whole files, files that cannot be changed.
#include "actions/text_editors.h"

#include "action_test.h"
#include "win/kernel.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using TextEditors = ActionTest;

// Driver path used as the SYSTEM.INI value by most tests.
const char kVxd[] = "C:\\WINDOWS\\SYSTEM\\MPEG.VXD";

// "[386Enh]\r\n" is 10 characters, so the new line goes right after the header. system.TMP keeps
// the file as it was before each edit, and removal takes the whole line, leaving no empty one.
TEST_F(TextEditors, SystemIniDriverLineGoesFirstInTheSectionAndComesOutAgain)
{
    const std::string original = read("C:\\WINDOWS\\SYSTEM.INI");
    addSystemIniDevice("386Enh", "DEVICE", kVxd);

    std::string added = original;
    added.insert(original.find("[386Enh]\r\n") + 10, "DEVICE=C:\\WINDOWS\\SYSTEM\\MPEG.VXD\r\n");
    EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM.INI"), added);
    EXPECT_EQ(read("C:\\WINDOWS\\system.TMP"), original);

    // Already there: nothing more is added.
    addSystemIniDevice("386Enh", "DEVICE", kVxd);
    EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM.INI"), added);

    removeSystemIniDevice("386Enh", kVxd);
    EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM.INI"), original);
    EXPECT_EQ(read("C:\\WINDOWS\\system.TMP"), added);
}

// The value sits in [drivers], before [386Enh]: searching only after the [386Enh] header finds
// nothing to remove, while searching after [boot] finds it and so refuses to add. A missing
// section or a missing file means no edit, and no file is created.
TEST_F(TextEditors, SystemIniIsLeftAloneWithoutItsSectionOrTheValueAfterIt)
{
    const std::string text = "[boot]\r\nshell=x\r\n[drivers]\r\ndevice=C:\\WINDOWS\\SYSTEM\\MPEG.VXD\r\n"
                             "[386Enh]\r\ndevice=*vpd\r\n";
    write("C:\\WINDOWS\\SYSTEM.INI", text);
    // Missing section: no section is made.
    addSystemIniDevice("Tavel", "DEVICE", kVxd);
    EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM.INI"), text);
    // The value does not follow the section's header: the line before it stays.
    removeSystemIniDevice("386Enh", kVxd);
    EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM.INI"), text);
    // It follows the header of [boot], in a later section: nothing is added to [boot].
    addSystemIniDevice("boot", "DEVICE", kVxd);
    EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM.INI"), text);

    DeleteFileA("C:\\WINDOWS\\SYSTEM.INI");
    addSystemIniDevice("386Enh", "DEVICE", kVxd);
    EXPECT_FALSE(exists("C:\\WINDOWS\\SYSTEM.INI"));
}

// A missing CONFIG.SYS is made with a [COMMON] section and no final CRLF; the second add,
// differing only in case, counts as already there, and the working file C:\CONFIG.S__ is gone
// after either run.
TEST_F(TextEditors, ConfigSysIsCreatedWhenMissingAndTheWorkingFileGoes)
{
    DeleteFileA("C:\\CONFIG.SYS");
    addConfigSysLine("DEVICE=C:\\PLAYER\\MPEG.SYS");
    EXPECT_EQ(read("C:\\CONFIG.SYS"), "\r\n[COMMON]\r\nDEVICE=C:\\PLAYER\\MPEG.SYS");
    EXPECT_FALSE(exists("C:\\CONFIG.S__"));

    addConfigSysLine("device=c:\\player\\mpeg.sys");
    EXPECT_EQ(read("C:\\CONFIG.SYS"), "\r\n[COMMON]\r\nDEVICE=C:\\PLAYER\\MPEG.SYS");
    EXPECT_FALSE(exists("C:\\CONFIG.S__"));
}

// Each file is over 20000 bytes, so lines near the start and at the end are edited while the rest
// must survive whole. Removal from the boot files blanks the line but keeps its CRLF; from
// SYSTEM.INI it takes the whole line.
TEST_F(TextEditors, FilesLongerThanOneBufferAreEditedWhole)
{
    std::string tail;
    for (int i = 0; tail.size() < 20000; ++i)
        tail += "SET VARIABLE" + std::to_string(i) + "=VALUE\r\n";
    write("C:\\CONFIG.SYS", "[COMMON]\r\n" + tail);
    write("C:\\AUTOEXEC.BAT", tail);
    write("C:\\WINDOWS\\SYSTEM.INI", "[386Enh]\r\n" + tail);

    addConfigSysLine("DEVICE=C:\\PLAYER\\MPEG.SYS");
    addAutoexecLine("C:\\PLAYER\\RC.EXE");
    addSystemIniDevice("386Enh", "device", kVxd);
    EXPECT_EQ(read("C:\\CONFIG.SYS"), "[COMMON]\r\nDEVICE=C:\\PLAYER\\MPEG.SYS\r\n" + tail);
    EXPECT_EQ(read("C:\\AUTOEXEC.BAT"), tail + "\r\nC:\\PLAYER\\RC.EXE");
    EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM.INI"),
              "[386Enh]\r\ndevice=C:\\WINDOWS\\SYSTEM\\MPEG.VXD\r\n" + tail);

    removeBootFileLine("C:\\CONFIG.SYS", "DEVICE=C:\\PLAYER\\MPEG.SYS");
    removeBootFileLine("C:\\AUTOEXEC.BAT", "C:\\PLAYER\\RC.EXE");
    removeSystemIniDevice("386Enh", kVxd);
    EXPECT_EQ(read("C:\\CONFIG.SYS"), "[COMMON]\r\n\r\n" + tail);
    EXPECT_EQ(read("C:\\AUTOEXEC.BAT"), tail + "\r\n");
    EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM.INI"), "[386Enh]\r\n" + tail);
}

// Read-only targets must come out unchanged and leave no working file behind.
TEST_F(TextEditors, ReadOnlyFilesStayAsTheyWere)
{
    const std::string config = read("C:\\CONFIG.SYS");
    const std::string system = read("C:\\WINDOWS\\SYSTEM.INI");
    SetFileAttributesA("C:\\CONFIG.SYS", FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA("C:\\WINDOWS\\SYSTEM.INI", FILE_ATTRIBUTE_READONLY);

    addConfigSysLine("DEVICE=C:\\PLAYER\\MPEG.SYS");
    removeBootFileLine("C:\\CONFIG.SYS", "FILES=40");
    addSystemIniDevice("386Enh", "DEVICE", kVxd);
    removeSystemIniDevice("386Enh", "*vpd");

    EXPECT_EQ(read("C:\\CONFIG.SYS"), config);
    EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM.INI"), system);
    EXPECT_FALSE(exists("C:\\CONFIG.S__"));
}

// Only the first matching line is blanked, and AUTOEXEC.TMP holds the text from before the edit.
TEST_F(TextEditors, RemovingKeepsTheFileBeforeTheEditAsItsWorkingCopy)
{
    write("C:\\AUTOEXEC.BAT", "A\r\nC:\\RC.EXE\r\nC:\\RC.EXE");
    removeBootFileLine("C:\\AUTOEXEC.BAT", "C:\\RC.EXE");
    EXPECT_EQ(read("C:\\AUTOEXEC.BAT"), "A\r\n\r\nC:\\RC.EXE");
    EXPECT_EQ(read("C:\\AUTOEXEC.TMP"), "A\r\nC:\\RC.EXE\r\nC:\\RC.EXE");

    // A missing file comes back empty.
    DeleteFileA("C:\\CONFIG.SYS");
    removeBootFileLine("C:\\CONFIG.SYS", "FILES=40");
    EXPECT_EQ(read("C:\\CONFIG.SYS"), "");
}

// Each editor replaces its file whole: a file that the target shared through a hard link keeps its
// text, and what killed writers left beside the target goes while a live writer's stays.
TEST_F(TextEditors, EditsReplaceTheFileAndClearWhatKilledWritersLeft)
{
    // Each case names its target, its text before, the edit to run and the expected text after.
    struct Case {
        const char* name;
        const char* target;
        std::string before;
        std::function<void()> edit;
        std::string after;
    };
    const std::string vxdLine = "device=C:\\WINDOWS\\SYSTEM\\MPEG.VXD\r\n";
    const Case cases[] = {
        {"driver line added", "C:\\WINDOWS\\SYSTEM.INI", "[386Enh]\r\nX=1\r\n",
         [] { addSystemIniDevice("386Enh", "device", kVxd); }, "[386Enh]\r\n" + vxdLine + "X=1\r\n"},
        {"driver line removed", "C:\\WINDOWS\\SYSTEM.INI", "[386Enh]\r\n" + vxdLine + "X=1\r\n",
         [] { removeSystemIniDevice("386Enh", kVxd); }, "[386Enh]\r\nX=1\r\n"},
        {"CONFIG.SYS line added", "C:\\CONFIG.SYS", "[COMMON]\r\nFILES=30\r\n",
         [] { addConfigSysLine("DEVICE=C:\\PLAYER\\MPEG.SYS"); },
         "[COMMON]\r\nDEVICE=C:\\PLAYER\\MPEG.SYS\r\nFILES=30\r\n"},
        {"CONFIG.SYS line removed", "C:\\CONFIG.SYS", "[COMMON]\r\nDEVICE=C:\\PLAYER\\MPEG.SYS\r\nFILES=30\r\n",
         [] { removeBootFileLine("C:\\CONFIG.SYS", "DEVICE=C:\\PLAYER\\MPEG.SYS"); }, "[COMMON]\r\n\r\nFILES=30\r\n"},
        {"AUTOEXEC.BAT line added", "C:\\AUTOEXEC.BAT", "PATH=C:\\DOS\r\n",
         [] { addAutoexecLine("C:\\PLAYER\\RC.EXE"); }, "PATH=C:\\DOS\r\n\r\nC:\\PLAYER\\RC.EXE"},
    };

    // A process that has ended, and one that lives for the whole test.
    const pid_t child = ::fork();
    // The child exits at once and waitpid reaps it, so its pid names a process that has ended; the
    // parent of the test stays alive throughout.
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child);
    const std::string live = std::to_string(::getppid());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path target = host(c.target);
        // outside.txt lies one directory above the folder that backs C:\, so it is not a file of
        // the PC at all.
        const std::filesystem::path outside = host("C:\\CONFIG.SYS").parent_path().parent_path() / "outside.txt";
        std::filesystem::remove(target);
        std::filesystem::remove(outside);
        platform::testing::writeHostFile(outside, c.before);
        // The target is a hard link to outside; if the editor wrote through the link, outside
        // would change too.
        std::filesystem::create_hard_link(outside, target);
        const std::string name = target.filename().native();
        // Files named after a dead pid, with or without a suffix, must be cleared; the one named
        // after the live pid must stay.
        const std::filesystem::path leftovers[] = {target.parent_path() / (name + ".~" + dead),
                                                   target.parent_path() / (name + ".~" + dead + "-7")};
        const std::filesystem::path living = target.parent_path() / (name + ".~" + live + "-1");
        for (const std::filesystem::path& file : leftovers)
            platform::testing::writeHostFile(file, "half");
        platform::testing::writeHostFile(living, "busy");

        c.edit();

        EXPECT_EQ(read(c.target), c.after);
        EXPECT_EQ(platform::testing::readHostFile(outside), c.before);
        for (const std::filesystem::path& file : leftovers)
            EXPECT_FALSE(std::filesystem::exists(file)) << file;
        EXPECT_TRUE(std::filesystem::exists(living));
        // The edit leaves no working file named after this process either.
        EXPECT_FALSE(std::filesystem::exists(target.parent_path() / (name + ".~" + std::to_string(::getpid()))));
        std::filesystem::remove(living);
        std::filesystem::remove(outside);
    }
}

}  // namespace
