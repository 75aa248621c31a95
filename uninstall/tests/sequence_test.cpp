// The whole removal in this process: the sample kit installed by the setup program and removed
// again; the ways out that keep an installation; the restart; the choices of the dialogs.
#include "sample_kit.h"
#include "uninstall_test.h"

#include "program_groups.h"
#include "win/registry.h"

#include <algorithm>
#include <functional>

namespace {

using namespace uninstall_testing;

const char kRecord[] = R"([SETUP]
VERSION=TV Player 2.0
TITLE=TV Player Setup
BOOT=0
[GROUP]
COUNT=2
PATH=C:\TVPLAYER
NAME=TV Player
[GROUP0]
COUNT=2
ITEM0=@C,PLAYER.EXE
ITEM1=@W,PLAYER.DRV
[GROUP1]
COUNT=2
ITEM0=@S,MPEG.VXD
ITEM1=@C,PLAYER.INI
[GROUP2]
COUNT=0
[REGISTRY]
COUNT=1
REGISTRY0=HKEY_LOCAL_MACHINE,SOFTWARE\Tavel\TV Player,Version,2.0
)";

const char* const kInstalledFiles[] = {"C:\\TVPLAYER\\PLAYER.EXE", "C:\\WINDOWS\\PLAYER.DRV",
                                       "C:\\WINDOWS\\SYSTEM\\MPEG.VXD", "C:\\TVPLAYER\\PLAYER.INI"};

class Sequence : public UninstallTest {
protected:
    // An installation as setup leaves it: RECORD in C:\TVPLAYER, the four files, the registry key
    // and the Program Manager group.
    void installByHand(const std::string& record = kRecord)
    {
        CreateDirectoryA("C:\\TVPLAYER", nullptr);
        write("C:\\TVPLAYER\\_UNSETUP.INI", crlf(record));
        for (const char* file : kInstalledFiles)
            write(file, "installed");
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavel\\TV Player", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        ASSERT_TRUE(progman::GroupStore().create("TV Player").has_value());
    }
    static bool registryKeyExists(const char* subkey)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    static bool groupExists(const char* name) { return progman::GroupStore().find(name).has_value(); }
    static bool recordExists() { return exists("C:\\TVPLAYER\\_UNSETUP.INI"); }
};

TEST_F(Sequence, RemovesTheSampleKitThatSetupInstalled)
{
    // Before the installation the PC holds no uninstall program; the kit brings it.
    std::filesystem::remove(host("C:\\WINDOWS\\_UNSETUP.EXE"));
    Snapshot fresh = snapshot(pc.root());
    stageSampleKit(pc.root());
    ASSERT_NO_FATAL_FAILURE(installStagedKit());
    ASSERT_TRUE(exists("C:\\TVPLAYER\\_UNSETUP.INI"));
    ASSERT_TRUE(groupExists("TV Player"));

    run({{"EXECPATH",
          [](HWND dialog) {
              EXPECT_EQ(dialogText(dialog, IDC_HEADING), "TV Player Setup");
              EXPECT_EQ(dialogText(dialog, IDC_PATH), "C:\\TVPLAYER");
              EXPECT_EQ(dialogText(dialog, IDC_GROUP), "TV Player");
              PostMessageA(dialog, WM_COMMAND, IDOK, 0);
              return true;
          }},
         {"EXITDLG", press(ANSWER_NO_RESTART)}});

    std::vector<std::string> dialogs;
    std::copy_if(seen.begin(), seen.end(), std::back_inserter(dialogs),
                 [](const std::string& name) { return name != "InstDosWinClass"; });
    EXPECT_EQ(dialogs, (std::vector<std::string>{"EXECPATH", "FILEDEL", "EXITDLG"}));
    expectOnlyTheLeftovers(fresh, snapshot(pc.root()));
}

TEST_F(Sequence, WithoutARecordPathNoWindowOpens)
{
    installByHand();
    run({}, "");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(uninstall.mainWindow, nullptr);
    EXPECT_TRUE(recordExists());
}

// Each way out before the end leaves the installation as it was, but for the files already
// deleted, and keeps the record; the removal script never ran.
TEST_F(Sequence, WaysOutKeepTheInstallationAndItsRecord)
{
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        const char* missingBefore;  // a file the user deleted before, or null
        const char* commandLine;
        size_t filesDeleted;        // of the installed files, in record order
    };
    // Cancels the deletion once the first file is gone.
    auto cancelAfterFirstFile = [](HWND dialog) {
        if (uninstall.filesDeleted < 1)
            return false;
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    };
    const Case cases[] = {
        {"cancel in the path dialog", {{"EXECPATH", press(IDCANCEL)}}, nullptr, "C:\\TVPLAYER\\_UNSETUP.INI", 0},
        {"close the path dialog", {{"EXECPATH", [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); return true; }}},
         nullptr, "C:\\TVPLAYER\\_UNSETUP.INI", 0},
        {"cancel during the deletion", {{"EXECPATH", press(IDOK)}, {"FILEDEL", cancelAfterFirstFile}}, nullptr,
         "C:\\TVPLAYER\\_UNSETUP.INI", 1},
        {"a recorded file already deleted",
         {{"EXECPATH", press(IDOK)},
          {"UnInstall Error",
           [](HWND box) {
               EXPECT_EQ(dialogText(box, 0xFFFF), "Error File Delete!\r\nExit UnInstall !");
               PostMessageA(box, WM_COMMAND, IDOK, 0);
               return true;
           }}},
         kInstalledFiles[1], "C:\\TVPLAYER\\_UNSETUP.INI", 1},
        {"a record that does not exist",
         {{"EXECPATH",
           [](HWND dialog) {
               EXPECT_EQ(dialogText(dialog, IDC_PATH), "C:\\TAVEL");
               EXPECT_EQ(dialogText(dialog, IDC_GROUP), "Tavel Application");
               PostMessageA(dialog, WM_COMMAND, IDOK, 0);
               return true;
           }},
          {"UnInstall Error", press(IDOK)}},
         nullptr, "C:\\NOWHERE\\_UNSETUP.INI", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installByHand();
        ASSERT_TRUE(progman::GroupStore().create("Tavel Application").has_value());
        CreateDirectoryA("C:\\TAVEL", nullptr);
        if (c.missingBefore)
            DeleteFileA(c.missingBefore);

        run(c.answers, c.commandLine);

        for (size_t i = 0; i < std::size(kInstalledFiles); ++i) {
            if (kInstalledFiles[i] == c.missingBefore)
                continue;
            EXPECT_EQ(exists(kInstalledFiles[i]), i >= c.filesDeleted) << kInstalledFiles[i];
        }
        EXPECT_TRUE(recordExists());
        EXPECT_TRUE(groupExists("TV Player"));
        EXPECT_TRUE(groupExists("Tavel Application"));
        EXPECT_TRUE(exists("C:\\TAVEL"));
        EXPECT_TRUE(registryKeyExists("SOFTWARE\\Tavel\\TV Player"));
        EXPECT_FALSE(exists("C:\\WINDOWS\\WININST.INF"));
        EXPECT_EQ(events().find("PROGMAN.EXE"), std::string::npos);

        progman::GroupStore().remove("Tavel Application");
        progman::GroupStore().remove("TV Player");
    }
}

// The way to finish a removal that "Error File Delete!" stopped, as the README gives it: the box
// stops it at the first listed file that is gone, after the files before it were deleted; putting
// back only that file fails again on those. Putting back every listed file that is gone, or taking
// each such line out of the record, lets the removal finish.
TEST_F(Sequence, TheReadmesAdviceAfterErrorFileDeleteFinishesTheRemoval)
{
    const auto stoppedByTheBox = [](HWND box) {
        EXPECT_EQ(dialogText(box, 0xFFFF), "Error File Delete!\r\nExit UnInstall !");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        return true;
    };
    const auto everyListedFileThatIsGoneIsPutBack = [] {
        for (const char* file : kInstalledFiles)
            if (!exists(file))
                write(file, "any content");
    };
    const auto everySuchLineIsTakenOutOfTheRecord = [] {
        // PLAYER.EXE and PLAYER.DRV of GROUP0 are gone, MPEG.VXD of GROUP1 too: PLAYER.INI is left.
        const char* record = "C:\\TVPLAYER\\_UNSETUP.INI";
        WritePrivateProfileStringA("GROUP0", "ITEM0", nullptr, record);
        WritePrivateProfileStringA("GROUP0", "ITEM1", nullptr, record);
        WritePrivateProfileStringA("GROUP0", "COUNT", "0", record);
        WritePrivateProfileStringA("GROUP1", "ITEM0", "@C,PLAYER.INI", record);
        WritePrivateProfileStringA("GROUP1", "ITEM1", nullptr, record);
        WritePrivateProfileStringA("GROUP1", "COUNT", "1", record);
    };
    struct Way {
        const char* name;
        std::function<void()> follow;
        bool shownFileFirst;  // the file the box stopped at is put back alone first
    };
    for (const Way& way : {Way{"put back every listed file that is gone", everyListedFileThatIsGoneIsPutBack, true},
                           Way{"take each such line out of the record", everySuchLineIsTakenOutOfTheRecord, false}}) {
        SCOPED_TRACE(way.name);
        installByHand();
        DeleteFileA(kInstalledFiles[2]);
        run({{"EXECPATH", press(IDOK)}, {"UnInstall Error", stoppedByTheBox}});
        ASSERT_FALSE(exists(kInstalledFiles[0]));
        ASSERT_TRUE(exists(kInstalledFiles[3]));

        if (way.shownFileFirst) {
            // The file the box stopped at alone is not enough.
            write(kInstalledFiles[2], "any content");
            run({{"EXECPATH", press(IDOK)}, {"UnInstall Error", stoppedByTheBox}});
            ASSERT_TRUE(recordExists());
        }

        way.follow();
        run({{"EXECPATH", press(IDOK)}});

        for (const char* file : kInstalledFiles)
            EXPECT_FALSE(exists(file)) << file;
        EXPECT_FALSE(recordExists());
        EXPECT_FALSE(groupExists("TV Player"));
        EXPECT_FALSE(registryKeyExists("SOFTWARE\\Tavel\\TV Player"));
    }
}

// The restart is offered when the record asks for it and requested only after the record is gone.
TEST_F(Sequence, TheRestartFollowsTheRecordAndTheAnswer)
{
    struct Case {
        const char* boot;
        int answer;  // 0: no exit dialog expected
        bool restart;
    };
    const Case cases[] = {{"0", 0, false}, {"1", ANSWER_RESTART, true}, {"1", ANSWER_NO_RESTART, false},
                          {"5", ANSWER_RESTART, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("BOOT=") + c.boot + " answer " + std::to_string(c.answer));
        std::string record = kRecord;
        record.replace(record.find("BOOT=0"), 6, std::string("BOOT=") + c.boot);
        installByHand(record);
        size_t eventsBefore = events().size();
        bool recordGoneAtRestart = false;
        std::vector<Answer> answers = {{"EXECPATH", press(IDOK)}};
        if (c.answer)
            answers.push_back({"EXITDLG", [&](HWND dialog) {
                                   recordGoneAtRestart = !recordExists();
                                   PostMessageA(dialog, WM_COMMAND, c.answer, 0);
                                   return true;
                               }});
        run(answers);

        EXPECT_EQ(std::count(seen.begin(), seen.end(), "EXITDLG"), c.answer ? 1 : 0);
        EXPECT_FALSE(recordGoneAtRestart) << "the record goes with the window, after the answer";
        EXPECT_FALSE(recordExists());
        for (const char* file : kInstalledFiles)
            EXPECT_FALSE(exists(file)) << file;
        EXPECT_FALSE(exists("C:\\TVPLAYER"));
        EXPECT_FALSE(groupExists("TV Player"));
        EXPECT_FALSE(registryKeyExists("SOFTWARE\\Tavel\\TV Player"));
        EXPECT_TRUE(registryKeyExists("SOFTWARE\\Tavel")) << "a parent the record did not name";
        std::string log = events().substr(eventsBefore);
        EXPECT_EQ(log.find("restart requested by") != std::string::npos, c.restart) << log;
        if (c.restart) {
            EXPECT_NE(log.find("): reboot\n"), std::string::npos) << log;
        }
    }
}

// Files are found whatever their attributes and however the groups are laid out.
TEST_F(Sequence, ReadOnlyFilesEmptyGroupsAndAnAbsurdGroupCount)
{
    struct Case {
        const char* name;
        std::string record;
        bool readOnly;
    };
    // The groups' files as in the record above, with an empty group whose program is this one.
    const std::string registry = "[REGISTRY]\nCOUNT=1\nREGISTRY0=HKEY_LOCAL_MACHINE,SOFTWARE\\Tavel\\TV Player\n";
    const std::string emptyGroupBetween = "[GROUP]\nCOUNT=3\nPATH=C:\\TVPLAYER\nNAME=TV Player\n"
                                          "[GROUP0]\nCOUNT=2\nITEM0=@C,PLAYER.EXE\nITEM1=@W,PLAYER.DRV\n"
                                          "[GROUP1]\nCOUNT=0\nEXEC=@W,_UNSETUP.EXE\n"
                                          "[GROUP2]\nCOUNT=2\nITEM0=@S,MPEG.VXD\nITEM1=@C,PLAYER.INI\n"
                                          "[GROUP3]\nCOUNT=0\n" + registry;
    const std::string emptyGroupFirst = "[GROUP]\nCOUNT=3\nPATH=C:\\TVPLAYER\nNAME=TV Player\n"
                                        "[GROUP0]\nCOUNT=0\nEXEC=@W,_UNSETUP.EXE\n"
                                        "[GROUP1]\nCOUNT=3\nITEM0=@C,PLAYER.EXE\nITEM1=@W,PLAYER.DRV\n"
                                        "ITEM2=@S,MPEG.VXD\n"
                                        "[GROUP2]\nCOUNT=1\nITEM0=@C,PLAYER.INI\n" + registry;
    std::string absurdGroupCount = kRecord;
    absurdGroupCount.replace(absurdGroupCount.find("[GROUP]\nCOUNT=2"), 15, "[GROUP]\nCOUNT=2147483647");
    const Case cases[] = {
        {"read-only files", kRecord, true},
        {"an empty group between groups", emptyGroupBetween, false},
        {"an empty group first", emptyGroupFirst, false},
        // Ends after the last group present instead of summing billions of missing ones.
        {"an absurd group count", absurdGroupCount, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installByHand(c.record);
        if (c.readOnly)
            for (const char* file : kInstalledFiles)
                SetFileAttributesA(file, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        size_t eventsBefore = events().size();
        run({{"EXECPATH", press(IDOK)}});
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "UnInstall Error"), 0);
        for (const char* file : kInstalledFiles)
            EXPECT_FALSE(exists(file)) << file;
        EXPECT_FALSE(recordExists());
        bool emptyGroup = c.record.find("EXEC=@W,_UNSETUP.EXE") != std::string::npos;
        EXPECT_EQ(events().find("_UNSETUP.EXE", eventsBefore) != std::string::npos, emptyGroup)
            << "the empty group's program";
        ASSERT_TRUE(platform::process::waitForNoPrograms(std::chrono::seconds(20)));
    }
}

// A group name that quotes cannot hold could smuggle a command into the removal script: it is
// refused as an invalid path, and the dialog opens again with what was typed.
TEST_F(Sequence, AGroupNameThatQuotesCannotHoldIsRefusedAndShownAgain)
{
    installByHand();
    ASSERT_TRUE(progman::GroupStore().create("Other").has_value());
    const std::string typed = "Say \"Other\"";
    run({{"EXECPATH", enterPathAndGroup("C:\\TVPLAYER", typed)},
         {"UnInstall Error",
          [](HWND box) {
              EXPECT_EQ(dialogText(box, 0xFFFF), "The path name is invalid. Please modify the path name !");
              PostMessageA(box, WM_COMMAND, IDOK, 0);
              return true;
          }},
         {"EXECPATH",
          [&](HWND dialog) {
              EXPECT_EQ(dialogText(dialog, IDC_PATH), "C:\\TVPLAYER");
              EXPECT_EQ(dialogText(dialog, IDC_GROUP), typed);
              PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
              return true;
          }}});
    EXPECT_EQ(seen, (std::vector<std::string>{"EXECPATH", "UnInstall Error", "EXECPATH"}));
    for (const char* file : kInstalledFiles)
        EXPECT_TRUE(exists(file)) << file;
    EXPECT_TRUE(recordExists());
    EXPECT_TRUE(groupExists("Other"));
    EXPECT_TRUE(groupExists("TV Player"));
}

// A record made to delete more than the installation deletes nothing it does not name: an item too
// long for its field is never cut into the name of another file, an item never leads out of its
// directory, and neither a key cut short by a zero byte nor a key right below a root, which holds
// every program's keys, is deleted.
TEST_F(Sequence, HostileRecordsDeleteNothingTheyDoNotName)
{
    using namespace std::string_literals;
    std::string longItem = kRecord;
    std::string dots;
    for (int i = 0; i < 57; ++i)
        dots += ".\\";
    longItem.replace(longItem.find("ITEM0=@C,PLAYER.EXE"), 19, "ITEM0=@C," + dots + "README.TXT.OLD");
    std::string climbing = kRecord;
    climbing.replace(climbing.find("ITEM0=@C,PLAYER.EXE"), 19, "ITEM0=@C,..\\WINDOWS\\WIN.INI");
    std::string zeroByte = kRecord;
    zeroByte.replace(zeroByte.find("SOFTWARE\\Tavel"), 8, "SOFTWARE\0"s);
    std::string belowRoot = kRecord;
    belowRoot.replace(belowRoot.find("[REGISTRY]\nCOUNT=1"), 18,
                      "[REGISTRY]\nCOUNT=3\nREGISTRY1=HKEY_LOCAL_MACHINE,SOFTWARE\nREGISTRY2=hkey_current_user,Software\\");
    struct Case {
        const char* name;
        std::string record;
        bool stops;  // at the item with the error message
        std::vector<std::string> said;  // the lines on the standard error (the PC's event log)
    };
    const Case cases[] = {
        {"an item longer than its field", longItem, true, {}},
        {"an item that climbs out of the install path", climbing, true, {}},
        {"a key cut short by a zero byte", zeroByte, false, {"[REGISTRY] REGISTRY0 ", "the entry is skipped"}},
        {"keys right below a root",
         belowRoot,
         false,
         {"[REGISTRY] REGISTRY1 names HKEY_LOCAL_MACHINE\\SOFTWARE, a root or a key directly below one",
          "[REGISTRY] REGISTRY2 names hkey_current_user\\Software\\, a root or a key directly below one"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installByHand(c.record);
        write("C:\\TVPLAYER\\README.TXT", "not recorded");
        write("C:\\TVPLAYER\\README.TXT.OLD", "recorded, but not in a field that holds it");
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKeyExA(root, "Software\\Vendor\\App", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                      nullptr),
                      ERROR_SUCCESS);
            RegCloseKey(key);
        }
        testing::internal::CaptureStderr();
        if (c.stops)
            run({{"EXECPATH", press(IDOK)},
                 {"UnInstall Error",
                  [](HWND box) {
                      EXPECT_EQ(dialogText(box, 0xFFFF), "Error File Delete!\r\nExit UnInstall !");
                      PostMessageA(box, WM_COMMAND, IDOK, 0);
                      return true;
                  }}});
        else
            run({{"EXECPATH", press(IDOK)}});
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_TRUE(exists("C:\\TVPLAYER\\README.TXT"));
        EXPECT_TRUE(exists("C:\\TVPLAYER\\README.TXT.OLD"));
        EXPECT_TRUE(exists("C:\\WINDOWS\\WIN.INI"));
        EXPECT_EQ(recordExists(), c.stops);
        EXPECT_TRUE(registryKeyExists("SOFTWARE\\Vendor\\App"));
        HKEY user = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vendor\\App", 0, KEY_READ, &user), ERROR_SUCCESS);
        RegCloseKey(user);
        for (const std::string& line : c.said)
            EXPECT_NE(said.find(line), std::string::npos) << said;
        if (c.record == belowRoot) {
            EXPECT_FALSE(registryKeyExists("SOFTWARE\\Tavel\\TV Player")) << "the installation's own key still goes";
        }
        ASSERT_TRUE(platform::process::waitForNoPrograms(std::chrono::seconds(20)));
        std::error_code ignored;
        std::filesystem::remove_all(host("C:\\TVPLAYER"), ignored);
        progman::GroupStore().remove("TV Player");
    }
}

// What the user types decides where "@C" files are looked for, which group goes and which
// directories are removed.
TEST_F(Sequence, TheTypedPathAndGroupDecideWhatIsRemoved)
{
    installByHand();
    ASSERT_TRUE(progman::GroupStore().create("Other Player").has_value());
    CreateDirectoryA("C:\\OTHER", nullptr);
    CreateDirectoryA("C:\\OTHER\\PLAYER", nullptr);
    write("C:\\OTHER\\PLAYER\\PLAYER.EXE", "moved");
    write("C:\\OTHER\\PLAYER\\PLAYER.INI", "moved");

    run({{"EXECPATH", enterPathAndGroup("C:\\OTHER\\PLAYER", "Other Player")}});

    EXPECT_FALSE(exists("C:\\OTHER"));
    EXPECT_TRUE(exists("C:\\TVPLAYER\\PLAYER.EXE"));
    EXPECT_TRUE(exists("C:\\TVPLAYER\\PLAYER.INI"));
    EXPECT_FALSE(exists("C:\\WINDOWS\\PLAYER.DRV"));
    EXPECT_FALSE(recordExists()) << "the record named on the command line";
    EXPECT_TRUE(groupExists("TV Player"));
    EXPECT_FALSE(groupExists("Other Player"));
}

// Paths and names read from the record are cut to what the dialog's fields hold, and so is what
// the user types.
TEST_F(Sequence, LongPathsAndNamesAreCutToTheFieldsThatHoldThem)
{
    const std::string longPath = "C:\\" + std::string(200, 'P');
    const std::string longName(200, 'N');
    std::string record = kRecord;
    record.replace(record.find("PATH=C:\\TVPLAYER"), 16, "PATH=" + longPath);
    record.replace(record.find("NAME=TV Player"), 14, "NAME=" + longName);
    installByHand(record);
    const std::string typed = "C:\\" + std::string(140, 'T');
    bool typing = false;
    run({{"EXECPATH",
          [&](HWND dialog) {
              if (!typing) {
                  EXPECT_EQ(dialogText(dialog, IDC_PATH), longPath.substr(0, 127));
                  EXPECT_EQ(dialogText(dialog, IDC_GROUP), longName.substr(0, 127));
                  platform::automation::type(platform::automation::findWindow("EXECPATH", 0), IDC_PATH, typed);
                  typing = true;
                  return false;
              }
              EXPECT_EQ(dialogText(dialog, IDC_PATH), typed.substr(0, 127));
              PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
              return true;
          }}});
    EXPECT_TRUE(recordExists());
}

}  // namespace

namespace {

class KoreanSequence : public uninstall_testing::UninstallTest {
protected:
    KoreanSequence() : UninstallTest(options()) {}
    static platform::PcOptions options()
    {
        platform::PcOptions o;
        o.korean = true;
        return o;
    }
};

// In Korean mode the path dialog and the progress window are the Korean templates.
TEST_F(KoreanSequence, UsesTheKoreanTemplates)
{
    CreateDirectoryA("C:\\TVPLAYER", nullptr);
    write("C:\\TVPLAYER\\_UNSETUP.INI", "[GROUP]\r\nPATH=C:\\TVPLAYER\r\nNAME=TV Player\r\n");
    ASSERT_TRUE(progman::GroupStore().create("TV Player").has_value());
    run({{"HEXECPATH", uninstall_testing::press(IDOK)}});
    EXPECT_NE(std::find(seen.begin(), seen.end(), "HInstDosWinClass"), seen.end());
    EXPECT_FALSE(progman::GroupStore().find("TV Player").has_value());
    EXPECT_FALSE(exists("C:\\TVPLAYER"));
}

}  // namespace
