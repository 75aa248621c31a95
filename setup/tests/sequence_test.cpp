// The whole installation in this process: the steps, the files, the record, the registry, the
// Program Manager group and the system files; the ways out; the mended faults.
#include "setup_test.h"

#include "lz/compress.h"
#include "program_groups.h"
#include "win/gdi.h"
#include "win/paint.h"
#include "win/registry.h"

#include <algorithm>

namespace {

using namespace setup_testing;

// Fixture whose helpers stage a run: the script beside C:\_SETUP.EXE, the distribution files on
// A:, which run passes as the source directory by default, and reads of the uninstall record.
class Sequence : public SetupTest {
protected:
    // The program runs as C:\_SETUP.EXE, so its setup directory is C: and the script it reads is
    // C:\_SETUP.INI; the text gets CRLF line ends first.
    void script(const std::string& text) { write("C:\\_SETUP.INI", crlf(text)); }
    void disk(const std::string& name, const std::string& content) { write("A:\\" + name, content); }
    // Packs the content with the kit's LZ compressor, so setup must expand the file for the
    // installed copy to match the plain text.
    void compressedDisk(const std::string& name, const std::string& content)
    {
        std::vector<std::uint8_t> packed =
            platform::lz::compress({reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
        write("A:\\" + name, std::string(packed.begin(), packed.end()));
    }
    std::string record(const char* section, const char* key, const std::string& path = "C:\\TVPLAYER")
    {
        return profile(path + "\\_UNSETUP.INI", section, key);
    }
};

// One script touching every section. The EXEC programs do not exist, ITEM1 carries an empty extra
// field, and GROUP1's location is @S followed by stray letters; the record checked below expects
// each item reduced to location and target.
const char kWholeScript[] = R"([SETUP]
VERSION=TV Player 2.0
TITLE=TV Player Setup
BOOT=3
[GROUP]
COUNT=2
PATH=C:\TVPLAYER
NAME=TV Player
[GROUP0]
COUNT=2
EXEC=@W,NOTHERE.EXE
UNEXEC=@C,REMOVE0.EXE
ITEM0=@C,PLAYER.EX_,PLAYER.EXE
ITEM1=@W,,README.TXT,PLAYER.TXT
[GROUP1]
COUNT=1
EXEC=@X,NOTHERE.EXE
UNEXEC=@W,REMOVE1.EXE
ITEM0=@Sxyz,MPEG.VXD,MPEG.VXD
[DELETE]
COUNT=2
DELETE0=@W,OLD.DRV
DELETE1=@C,MISSING.TXT
[REGISTER]
COUNT=1
REGISTER0=TV Player,PLAYER.EXE
[REGISTRY]
COUNT=1
REGISTRY0=HKEY_LOCAL_MACHINE,SOFTWARE\Tavel\Player,Version,2.0
[PROFILE]
COUNT=5
PROFILE0=WIN.INI,windows,load,@C\PLAYER.EXE
PROFILE1=SYSTEM.INI,386Enh,device,@S\MPEG.VXD
PROFILE2=CONFIG.SYS,DEVICE=C:\TVPLAYER\TVCARD.SYS
PROFILE3=AUTOEXEC.BAT,@C\TVINIT.EXE
PROFILE4=@C\PLAYER.INI,Player,Home,@C
)";

TEST_F(Sequence, InstallsEveryPartOfTheScriptAndRecordsIt)
{
    script(kWholeScript);
    // Only the compressed PLAYER.EX_ has to come out as PLAYER.EXE with its plain content.
    compressedDisk("PLAYER.EX_", "the player program");
    disk("README.TXT", "notes");
    disk("MPEG.VXD", "capture device");
    // The file that DELETE0 names in the Windows directory, so that its removal can be checked.
    write("C:\\WINDOWS\\OLD.DRV", "old");
    // The Program Manager that the command script starts, as on a PC made by tvpc init.
    std::filesystem::copy_file(KIT_PROGMAN_PROGRAM, host("C:\\WINDOWS\\PROGMAN.EXE"));

    // The destination dialog is accepted with the script's values, and the restart dialog is
    // answered Cancel rather than Yes.
    run({{"EXECPATH",
          [](HWND dialog) {
              EXPECT_EQ(dialogText(dialog, IDC_TITLE), "TV Player Setup");
              EXPECT_EQ(dialogText(dialog, IDC_PATH), "C:\\TVPLAYER");
              EXPECT_EQ(dialogText(dialog, IDC_GROUP), "TV Player");
              PostMessageA(dialog, WM_COMMAND, IDOK, 0);
              return true;
          }},
         {"REBOOTDLG", press(IDCANCEL)}});

    // seen also lists the progress window's class; leaving it out gives just the dialogs in the
    // order they came.
    std::vector<std::string> dialogs;
    std::copy_if(seen.begin(), seen.end(), std::back_inserter(dialogs),
                 [](const std::string& name) { return name != "InstDosWinClass"; });
    EXPECT_EQ(dialogs, (std::vector<std::string>{"EXECPATH", "FILECOPY", "REBOOTDLG"}));

    // Files: expanded, copied plain, into each location; the listed deletion done.
    EXPECT_EQ(read("C:\\TVPLAYER\\PLAYER.EXE"), "the player program");
    // @W places the file in C:\WINDOWS under the last field's name, past the empty field.
    EXPECT_EQ(read("C:\\WINDOWS\\PLAYER.TXT"), "notes");
    // @S is the system directory, C:\WINDOWS\SYSTEM; the letters after S make no difference.
    EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM\\MPEG.VXD"), "capture device");
    EXPECT_FALSE(exists("C:\\WINDOWS\\OLD.DRV"));
    // The staging is gone.
    EXPECT_FALSE(exists("C:\\_SETUP.INI"));
    EXPECT_FALSE(exists("C:\\WININST.INF"));

    struct Line {
        const char* section;
        const char* key;
        const char* value;
    };
    // The record rewrites each item as location and target, stores each group's UNEXEC as its
    // EXEC, closes with an empty GROUP2 after the two groups, and keeps BOOT as 1 although the
    // script gave 3.
    const Line lines[] = {
        {"GROUP0", "COUNT", "2"},           {"GROUP0", "EXEC", "@C,REMOVE0.EXE"},
        {"GROUP0", "ITEM0", "@C,PLAYER.EXE"}, {"GROUP0", "ITEM1", "@W,PLAYER.TXT"},
        {"GROUP1", "COUNT", "1"},           {"GROUP1", "EXEC", "@W,REMOVE1.EXE"},
        {"GROUP1", "ITEM0", "@S,MPEG.VXD"},   {"GROUP2", "COUNT", "0"},
        {"GROUP", "COUNT", "2"},            {"GROUP", "NAME", "TV Player"},
        {"GROUP", "PATH", "C:\\TVPLAYER"},   {"SETUP", "VERSION", "TV Player 2.0"},
        {"SETUP", "TITLE", "TV Player Setup"}, {"SETUP", "BOOT", "1"},
        {"REGISTRY", "COUNT", "1"},         {"PROFILE", "COUNT", "5"},
    };
    // Section and key go with each failure, so a wrong line names itself.
    for (const Line& line : lines)
        EXPECT_EQ(record(line.section, line.key), line.value) << line.section << " " << line.key;

    // REGISTRY0's four fields are the root, the key path, the value name and its data.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavel\\Player", 0, KEY_READ, &key), ERROR_SUCCESS);
    char version[32] = "";
    DWORD size = sizeof version;
    EXPECT_EQ(RegQueryValueExA(key, "Version", nullptr, nullptr, reinterpret_cast<LPBYTE>(version), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(version, "2.0");
    RegCloseKey(key);

    // The group takes [GROUP] NAME and holds the REGISTER0 program under its title, plus a removal
    // item named after the group.
    std::optional<progman::ProgramGroup> group = progman::GroupStore().find("TV Player");
    ASSERT_TRUE(group.has_value());
    EXPECT_NE(group->findItem("TV Player"), nullptr);
    EXPECT_NE(group->findItem("Remove TV Player"), nullptr);

    // @C and @S in PROFILE values expand to the install and system directories before they are
    // written.
    EXPECT_NE(profile("WIN.INI", "windows", "load").find("C:\\TVPLAYER\\PLAYER.EXE"), std::string::npos);
    EXPECT_NE(read("C:\\WINDOWS\\SYSTEM.INI").find("C:\\WINDOWS\\SYSTEM\\MPEG.VXD"), std::string::npos);
    // CONFIG.SYS and AUTOEXEC.BAT entries have no section or key, so they are only searched for as
    // text in the file.
    EXPECT_NE(read("C:\\CONFIG.SYS").find("DEVICE=C:\\TVPLAYER\\TVCARD.SYS"), std::string::npos);
    EXPECT_NE(read("C:\\AUTOEXEC.BAT").find("C:\\TVPLAYER\\TVINIT.EXE"), std::string::npos);
    // The profile file's own name may start with @C, so PLAYER.INI lands in the install directory.
    EXPECT_EQ(profile("C:\\TVPLAYER\\PLAYER.INI", "Player", "Home"), "C:\\TVPLAYER");
}

// Cancel in the first dialog still clears the staged script, and no destination directory appears.
TEST_F(Sequence, CancelInTheDestinationDialogInstallsNothing)
{
    script("[GROUP]\nCOUNT=1\n[GROUP0]\nCOUNT=1\nITEM0=@C,A.TXT,A.TXT\n");
    disk("A.TXT", "a");
    run({{"EXECPATH", press(IDCANCEL)}});
    EXPECT_EQ(seen, std::vector<std::string>{"EXECPATH"});
    EXPECT_FALSE(exists("C:\\TAVEL"));
    EXPECT_FALSE(exists("C:\\_SETUP.INI"));
}

// Each path is refused with an error box, after which the destination dialog returns holding
// exactly the typed path and the script's group name, not the changed one.
TEST_F(Sequence, AnUnusablePathLeadsBackToTheDestinationDialogWithThePathAsTyped)
{
    script("[GROUP]\nNAME=Player\n");
    const std::string tooLong = "C:\\" + std::string(130, 'A');
    struct Case {
        std::string path;
    };
    const Case cases[] = {{"C:\\TAVEL\\"}, {"TAVEL"}, {""}, {tooLong}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The script is written again for each case because each run removes it.
        script("[GROUP]\nNAME=Player\n");
        run({{"EXECPATH", enterDestination(c.path, "Changed")},
             {"Setup Error", press(IDOK)},
             {"EXECPATH",
              [&](HWND dialog) {
                  EXPECT_EQ(dialogText(dialog, IDC_PATH), c.path);
                  EXPECT_EQ(dialogText(dialog, IDC_GROUP), "Player");
                  PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                  return true;
              }}});
        EXPECT_EQ(seen, (std::vector<std::string>{"EXECPATH", "Setup Error", "EXECPATH"}));
    }
    // The long path was refused whole, not cut into a shorter directory.
    for (const auto& entry : std::filesystem::directory_iterator(host("C:\\")))
        EXPECT_NE(entry.path().filename().string().substr(0, 4), "AAAA");
}

// The path is 3 + 97 = 100 characters, so with 94 fixed characters a group name of 61 makes a line
// of exactly 255, and 62 makes one too many.
TEST_F(Sequence, APathAndGroupTooLongForTheRemovalItemAreRefusedLikeAnInvalidPath)
{
    // The removal item's line holds 94 characters besides the install path and the group name;
    // a command-script line holds 255.
    const std::string path = "C:\\" + std::string(97, 'P');
    // Program Manager has to be present for the group and its removal item to be created.
    std::filesystem::copy_file(KIT_PROGMAN_PROGRAM, host("C:\\WINDOWS\\PROGMAN.EXE"));
    struct Case {
        std::string group;
        bool fits;
    };
    const Case cases[] = {{std::string(62, 'G'), false}, {std::string(61, 'G'), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group.size());
        script("[GROUP]\nNAME=Player\n[REGISTER]\nCOUNT=1\nREGISTER0=Player,PLAYER.EXE\n");
        if (c.fits) {
            run({{"EXECPATH", enterDestination(path, c.group)}});
            std::optional<progman::ProgramGroup> group = progman::GroupStore().find(c.group);
            ASSERT_TRUE(group.has_value());
            EXPECT_NE(group->findItem("Remove " + c.group), nullptr);
        } else {
            run({{"EXECPATH", enterDestination(path, c.group)},
                 {"Setup Error", press(IDOK)},
                 {"EXECPATH", press(IDCANCEL)}});
            EXPECT_FALSE(exists(path));
        }
    }
}

// Names go into Program Manager's commands as quoted arguments: a group name that reads like a
// command is a group name and nothing else. A name that quotes cannot hold, or an install path with
// a bracket or comma where the removal item's command line holds it unquoted, is refused as an
// invalid path, and nothing is installed.
TEST_F(Sequence, NoGroupNameOrInstallPathCanSmuggleACommandIntoProgramManager)
{
    std::filesystem::copy_file(KIT_PROGMAN_PROGRAM, host("C:\\WINDOWS\\PROGMAN.EXE"));
    struct Case {
        std::string path;
        std::string group;
        bool accepted;
    };
    // Bracket and parenthesis in a group name pass because the name is quoted; a quote or a tab in
    // it, and a parenthesis, bracket or comma in the path, are refused.
    const Case cases[] = {
        {"C:\\TVPLAYER", "TV Player)][DeleteGroup(Other", true},
        {"C:\\TVPLAYER", "TV Player (Korean)", true},
        {"C:\\TVPLAYER", "Say \"Other\"", false},
        {"C:\\TVPLAYER", "Tab\tOther", false},
        {"C:\\TV)][DeleteGroup(Other", "TV Player", false},
        {"C:\\TV,Other", "TV Player", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " / " + c.group);
        // A group named Other exists in each case, so that a smuggled DeleteGroup would show as
        // its loss at the end.
        ASSERT_TRUE(progman::GroupStore().create("Other").has_value());
        script("[GROUP]\nNAME=Player\n[REGISTER]\nCOUNT=1\nREGISTER0=Player,PLAYER.EXE\n");
        if (c.accepted) {
            run({{"EXECPATH", enterDestination(c.path, c.group)}});
            std::optional<progman::ProgramGroup> group = progman::GroupStore().find(c.group);
            ASSERT_TRUE(group.has_value());
            EXPECT_NE(group->findItem("Player"), nullptr);
            EXPECT_NE(group->findItem("Remove " + c.group), nullptr);
            // The accepted group and the directory are removed so that each case starts from the
            // same Program Manager and disk.
            progman::GroupStore().remove(c.group);
        } else {
            run({{"EXECPATH", enterDestination(c.path, c.group)},
                 {"Setup Error", press(IDOK)},
                 {"EXECPATH", press(IDCANCEL)}});
            EXPECT_FALSE(exists(c.path));
            EXPECT_FALSE(exists("C:\\TVPLAYER"));
            EXPECT_FALSE(progman::GroupStore().find(c.group).has_value());
        }
        EXPECT_TRUE(progman::GroupStore().find("Other").has_value());
        std::error_code ignored;
        std::filesystem::remove_all(host("C:\\TVPLAYER"), ignored);
    }
}

// GONE.TXT is missing from the disk, so the third of four copies fails after two have succeeded.
TEST_F(Sequence, AFailedCopyLeavesWhatWasDoneAndKeepsAnExistingDestination)
{
    script("[GROUP]\nCOUNT=1\nPATH=C:\\TVPLAYER\n[GROUP0]\nCOUNT=4\n"
           "ITEM0=@C,A.TXT,A.TXT\nITEM1=@C,B.TXT,B.TXT\nITEM2=@C,GONE.TXT,KEEP.TXT\nITEM3=@C,D.TXT,D.TXT\n");
    disk("A.TXT", "a");
    disk("B.TXT", "b");
    disk("D.TXT", "d");
    // An existing destination already holding KEEP.TXT, the target of the failing item.
    CreateDirectoryA("C:\\TVPLAYER", nullptr);
    write("C:\\TVPLAYER\\KEEP.TXT", "precious");

    HWND copyDialog = nullptr;
    // The copy dialog's handle is kept when it becomes active, because the answer receives only
    // the error box.
    watch = [&](HWND active) {
        if (windowName(active) == "FILECOPY")
            copyDialog = active;
    };
    int barWidth = -1;
    run({{"EXECPATH", press(IDOK)},
         {"Setup Error",
          [&](HWND box) {
              // The bar shows two of four files.
              RECT bar;
              GetWindowRect(GetDlgItem(copyDialog, IDC_PROGRESS), &bar);
              POINT corner = {bar.left, bar.top};
              ScreenToClient(copyDialog, &corner);
              int width = bar.right - bar.left;
              int row = corner.y + 1;  // above the percentage
              HDC dc = GetDC(copyDialog);
              barWidth = 0;
              // The last black pixel of the row, counted from the bar's left edge, is taken as the
              // filled width.
              for (int x = corner.x + 1; x < corner.x + width - 1; ++x)
                  if (GetPixel(dc, x, row) == RGB(0, 0, 0))
                      barWidth = x - corner.x;
              ReleaseDC(copyDialog, dc);
              // Two of four files fill half of the bar less its two border pixels: a 202-pixel bar
              // gives 200 * 2 / 4 = 100.
              EXPECT_EQ(barWidth, (width - 2) * 2 / 4) << "bar of 50 %";
              PostMessageA(box, WM_COMMAND, IDOK, 0);
              return true;
          }}});

    EXPECT_EQ(read("C:\\TVPLAYER\\A.TXT"), "a");
    EXPECT_EQ(read("C:\\TVPLAYER\\B.TXT"), "b");
    // The failing copy leaves the existing file untouched, and D.TXT after it is never copied.
    EXPECT_EQ(read("C:\\TVPLAYER\\KEEP.TXT"), "precious");
    EXPECT_FALSE(exists("C:\\TVPLAYER\\D.TXT"));
    // The record stops at the last file copied, and [GROUP] PATH is not written.
    EXPECT_EQ(record("GROUP0", "ITEM1"), "@C,B.TXT");
    EXPECT_EQ(record("GROUP0", "ITEM2"), "<none>");
    EXPECT_EQ(record("GROUP", "PATH"), "<none>");
}

TEST_F(Sequence, ScriptsOfFewGroupsAndNoRecord)
{
    struct Case {
        const char* name;
        const char* script;
        const char* section;
        const char* key;
        const char* recorded;  // in C:\TVPLAYER\_UNSETUP.INI, "<none>" when absent
    };
    // Two keys are checked per script; a script without group sections still records a COUNT of 0
    // for [GROUP] and GROUP0, and UNSETUP=0 leaves no record at all.
    const Case cases[] = {
        {"no [GROUP]", "[GROUP]\nPATH=C:\\TVPLAYER\n", "GROUP", "COUNT", "0"},
        {"no [GROUP]", "[GROUP]\nPATH=C:\\TVPLAYER\n", "GROUP0", "COUNT", "0"},
        {"UNSETUP=0", "[SETUP]\nUNSETUP=0\n[GROUP]\nCOUNT=1\nPATH=C:\\TVPLAYER\n[GROUP0]\nCOUNT=1\nITEM0=@C,A.TXT,A.TXT\n",
         "GROUP", "COUNT", "<none>"},
        {"UNSETUP=0", "[SETUP]\nUNSETUP=0\n[GROUP]\nCOUNT=1\nPATH=C:\\TVPLAYER\n[GROUP0]\nCOUNT=1\nITEM0=@C,A.TXT,A.TXT\n",
         "GROUP0", "ITEM0", "<none>"},
        // An empty group before a group with files is passed over.
        {"empty group first",
         "[GROUP]\nCOUNT=2\nPATH=C:\\TVPLAYER\n[GROUP0]\nCOUNT=0\nUNEXEC=@C,U.EXE\n[GROUP1]\nCOUNT=1\nITEM0=@C,A.TXT,A.TXT\n",
         "GROUP0", "EXEC", "@C,U.EXE"},
        {"empty group first",
         "[GROUP]\nCOUNT=2\nPATH=C:\\TVPLAYER\n[GROUP0]\nCOUNT=0\nUNEXEC=@C,U.EXE\n[GROUP1]\nCOUNT=1\nITEM0=@C,A.TXT,A.TXT\n",
         "GROUP1", "ITEM0", "@C,A.TXT"},
        // The script's restart kind is recorded even where the record had none.
        {"restart kind 4", "[SETUP]\nBOOT=4\n[GROUP]\nPATH=C:\\TVPLAYER\n", "SETUP", "BOOT", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.section + " " + c.key);
        // Each case starts without the install directory, so a record from the previous case
        // cannot be read.
        std::filesystem::remove_all(host("C:\\TVPLAYER"));
        script(c.script);
        disk("A.TXT", "a");
        std::vector<Answer> answers = {{"EXECPATH", press(IDOK)}};
        // Only the BOOT=4 script brings up EXITDLG, which is answered Cancel.
        if (std::string(c.name) == "restart kind 4")
            answers.push_back({"EXITDLG", press(IDCANCEL)});
        run(answers);
        EXPECT_EQ(record(c.section, c.key), c.recorded);
        EXPECT_EQ(std::find(seen.begin(), seen.end(), "Setup Error"), seen.end()) << "a copy error";
    }
}

// Absurd counts end after the last entry present instead of walking billions of missing ones.
TEST_F(Sequence, AbsurdCountsStopAfterTheLastEntry)
{
    struct Case {
        const char* name;
        const char* groupCount;
        const char* deleteCount;
        const char* recordedGroupCount;
    };
    // The recorded group count is the script's value as read, not the number of groups handled;
    // 99999999999, beyond 32 bits, reads as 2147483647.
    const Case cases[] = {
        {"group count", "2147483647", "1", "2147483647"},
        {"group count beyond 32 bits", "99999999999", "1", "2147483647"},
        {"deletion count", "1", "2147483647", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(host("C:\\TVPLAYER"));
        write("C:\\WINDOWS\\OLD.DRV", "old");
        script(std::string("[GROUP]\nCOUNT=") + c.groupCount +
               "\nPATH=C:\\TVPLAYER\n[GROUP0]\nCOUNT=1\nITEM0=@C,A.TXT,A.TXT\n[DELETE]\nCOUNT=" + c.deleteCount +
               "\nDELETE0=@W,OLD.DRV\n");
        disk("A.TXT", "a");
        run({{"EXECPATH", press(IDOK)}});
        EXPECT_EQ(read("C:\\TVPLAYER\\A.TXT"), "a");
        EXPECT_FALSE(exists("C:\\WINDOWS\\OLD.DRV"));
        EXPECT_EQ(record("GROUP", "COUNT"), c.recordedGroupCount);
        EXPECT_EQ(record("GROUP0", "ITEM0"), "@C,A.TXT");
        EXPECT_EQ(std::find(seen.begin(), seen.end(), "Setup Error"), seen.end()) << "a copy error";
    }
}

}  // namespace
