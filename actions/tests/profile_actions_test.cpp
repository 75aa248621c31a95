// Profile actions: each kind installed, recorded and undone from the record.
#include "actions/profile_actions.h"

#include "action_test.h"
#include "win/kernel.h"
#include "win/profile.h"

#include <string>

namespace {

// install reads _SETUP.INI and writes what it changed into _UNSETUP.INI. uninstall reads that
// record back as its script and passes no record of its own. The results expected are 1 for a
// finished run and 0 when a bad entry stops it.
class ProfileActions : public ActionTest {
protected:
    const std::string script = "C:\\_SETUP.INI";
    const std::string record = "C:\\PLAYER\\_UNSETUP.INI";

    // The record lives in C:\PLAYER, so that directory must exist before install writes to it.
    void SetUp() override { CreateDirectoryA("C:\\PLAYER", nullptr); }

    void writeProfile(const std::string& lines) { write(script, "[PROFILE]\r\n" + lines); }
    int install() { return applyProfileSection(context, ACTION_INSTALL, script.c_str(), record.c_str()); }
    int uninstall() { return applyProfileSection(context, ACTION_UNINSTALL, record.c_str(), nullptr); }

    std::string recorded(const char* key) const
    {
        char text[512];
        GetPrivateProfileStringA("PROFILE", key, "<none>", text, sizeof text, record.c_str());
        return text;
    }
    static std::string winIni(const char* section, const char* key)
    {
        char text[1024];
        GetProfileStringA(section, key, "<none>", text, sizeof text);
        return text;
    }
};

// The record stores the @C entry already expanded to C:\PLAYER. When the program is already in the
// list, compared regardless of case, the list is left alone and PROFILE0 is never written. COUNT
// is still recorded as 1, and removal then leaves the list as it was.
TEST_F(ProfileActions, ProgramListsRoundTrip)
{
    struct Case {
        const char* before;  // WIN.INI [windows] load
        const char* afterInstall;
        const char* record;  // PROFILE0 of the record
        const char* afterUninstall;
    };
    const Case cases[] = {
        {"", "C:\\PLAYER\\RC.EXE", "WIN.INI,windows,load,C:\\PLAYER\\RC.EXE", ""},
        // The blank left behind is trimmed off by the profile read.
        {"A.EXE", "A.EXE C:\\PLAYER\\RC.EXE", "WIN.INI,windows,load,C:\\PLAYER\\RC.EXE", "A.EXE"},
        // Already in the list: nothing changes and nothing is recorded.
        {"c:\\player\\rc.exe B.EXE", "c:\\player\\rc.exe B.EXE", "<none>", "c:\\player\\rc.exe B.EXE"},
    };
    for (const Case& c : cases) {
        // Emptying the record keeps the PROFILE0 of an earlier case from looking like this case's
        // result.
        write(record, "");
        WriteProfileStringA("windows", "load", c.before);
        writeProfile("COUNT=1\r\nPROFILE0=WIN.INI,windows,load,@C\\RC.EXE\r\n");
        EXPECT_EQ(install(), 1);
        EXPECT_EQ(winIni("windows", "load"), c.afterInstall) << c.before;
        EXPECT_EQ(recorded("PROFILE0"), c.record) << c.before;
        EXPECT_EQ(recorded("COUNT"), "1");
        EXPECT_EQ(uninstall(), 1);
        EXPECT_EQ(winIni("windows", "load"), c.afterUninstall) << c.before;
    }
}

TEST_F(ProfileActions, RemovingAProgramTakesTheSpaceAfterIt)
{
    // The record names the first program in the list. Removing it must also take the blank that
    // follows, so "B.EXE" is left with no leading space.
    WriteProfileStringA("windows", "run", "C:\\PLAYER\\RC.EXE B.EXE");
    write(record, "[PROFILE]\r\nCOUNT=1\r\nPROFILE0=WIN.INI,windows,run,C:\\PLAYER\\RC.EXE\r\n");
    uninstall();
    EXPECT_EQ(winIni("windows", "run"), "B.EXE");
}

TEST_F(ProfileActions, AProgramListLongerThanOneBufferIsKeptWhole)
{
    std::string list;
    // Each early entry such as "C:\OTHER\PROGRAM0.EXE " is 22 characters and each two-digit one is
    // 23. Ten short and eight long entries pass 400 (220 + 184 = 404) before LAST.EXE is added.
    for (int i = 0; list.size() < 400; ++i)
        list += "C:\\OTHER\\PROGRAM" + std::to_string(i) + ".EXE ";
    list += "LAST.EXE";
    WriteProfileStringA("windows", "load", list.c_str());
    writeProfile("COUNT=1\r\nPROFILE0=WIN.INI,windows,load,@C\\RC.EXE\r\n");
    install();
    EXPECT_EQ(winIni("windows", "load"), list + " C:\\PLAYER\\RC.EXE");
    uninstall();
    EXPECT_EQ(winIni("windows", "load"), list);
}

// @S expands to C:\WINDOWS\SYSTEM in the file, but the record keeps the entry exactly as written,
// prefix and all. Removal must then restore SYSTEM.INI byte for byte.
TEST_F(ProfileActions, SystemIniDriverRoundTrip)
{
    const std::string original = read("C:\\WINDOWS\\SYSTEM.INI");
    const char entry[] = "SYSTEM.INI,386Enh,device,@S\\MPEG.VXD";
    writeProfile(std::string("COUNT=1\r\nPROFILE0=") + entry + "\r\n");
    install();
    EXPECT_NE(read("C:\\WINDOWS\\SYSTEM.INI").find("[386Enh]\r\ndevice=C:\\WINDOWS\\SYSTEM\\MPEG.VXD\r\n"),
              std::string::npos);
    EXPECT_EQ(recorded("PROFILE0"), entry);
    uninstall();
    EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM.INI"), original);
}

TEST_F(ProfileActions, StartUpFileLinesRoundTripWithTheirBackups)
{
    const std::string config = read("C:\\CONFIG.SYS");
    const std::string autoexec = read("C:\\AUTOEXEC.BAT");
    context.install = "E:\\PLAYER";
    writeProfile("COUNT=3\r\n"
                 "PROFILE0=CONFIG.SYS,DEVICE=C:\\DRV\\A.SYS\r\n"
                 "PROFILE1=config.sys,@D\\DRV\\MPEG.SYS,ignored,ignored\r\n"
                 "PROFILE2=AUTOEXEC.BAT,@W\\RC.EXE\r\n");
    EXPECT_EQ(install(), 1);
    // PROFILE0 adds a [COMMON] header and its line at the end. PROFILE1 (the file name matched
    // regardless of case) is inserted directly under that header, ahead of it. @D gives only the
    // drive letter of E:\PLAYER, with no colon, and fields past the line are dropped.
    const std::string installed = config + "\r\n[COMMON]\r\nE\\DRV\\MPEG.SYS\r\nDEVICE=C:\\DRV\\A.SYS";
    EXPECT_EQ(read("C:\\CONFIG.SYS"), installed);
    EXPECT_EQ(read("C:\\AUTOEXEC.BAT"), autoexec + "\r\nC:\\WINDOWS\\RC.EXE");
    // Each backup holds its file as it was before its last line was handled.
    EXPECT_EQ(read("C:\\CONFIG.S--"), config + "\r\n[COMMON]\r\nDEVICE=C:\\DRV\\A.SYS");
    EXPECT_EQ(read("C:\\AUTOEXEC.B--"), autoexec);
    EXPECT_EQ(recorded("PROFILE1"), "config.sys,@D\\DRV\\MPEG.SYS,ignored,ignored");
    EXPECT_EQ(recorded("PROFILE2"), "AUTOEXEC.BAT,@W\\RC.EXE");

    // The recorded lines are expanded again with the install path of the removal run.
    EXPECT_EQ(uninstall(), 1);
    // Removal deletes the added lines but keeps the [COMMON] header and leaves a blank line.
    // Unlike the INI files, CONFIG.SYS and AUTOEXEC.BAT do not come back byte for byte.
    EXPECT_EQ(read("C:\\CONFIG.SYS"), config + "\r\n[COMMON]\r\n\r\n");
    EXPECT_EQ(read("C:\\AUTOEXEC.BAT"), autoexec + "\r\n");
    EXPECT_EQ(read("C:\\CONFIG.S--"), config + "\r\n[COMMON]\r\nE\\DRV\\MPEG.SYS\r\n");
    EXPECT_EQ(read("C:\\AUTOEXEC.B--"), autoexec + "\r\nC:\\WINDOWS\\RC.EXE");
}

TEST_F(ProfileActions, ABackupThatIsReadOnlyIsMadeWritableAndReplaced)
{
    write("C:\\CONFIG.S--", "stale");
    // The stale backup is read-only, so replacing it requires the attribute to be cleared first.
    SetFileAttributesA("C:\\CONFIG.S--", FILE_ATTRIBUTE_READONLY);
    const std::string config = read("C:\\CONFIG.SYS");
    writeProfile("COUNT=1\r\nPROFILE0=CONFIG.SYS,DEVICE=C:\\DRV\\A.SYS\r\n");
    install();
    EXPECT_EQ(read("C:\\CONFIG.S--"), config);
}

// The old values go into the record unexpanded and whole, including the "a,b,,c" list. Only the
// file path is expanded. A key missing from PLAYER.INI is recorded with an empty value, while the
// missing WIN.INI Wallpaper is recorded as "(None)".
TEST_F(ProfileActions, InitializationFileValuesRoundTrip)
{
    write("C:\\PLAYER\\PLAYER.INI", "[Setup]\r\nList=a,b,,c\r\nHome=@home\r\n");
    writeProfile("COUNT=5\r\n"
                 "PROFILE0=@C\\PLAYER.INI,Setup,List,new\r\n"
                 "PROFILE1=@C\\PLAYER.INI,Setup,Home,@C\\DATA\r\n"
                 "PROFILE2=@C\\PLAYER.INI,Setup,Fresh,1\r\n"
                 "PROFILE3=WIN.INI,,LOAD,X.EXE\r\n"
                 "PROFILE4=WIN.INI,Desktop,Wallpaper,@W\\TV.BMP\r\n");
    EXPECT_EQ(install(), 1);

    char text[256];
    GetPrivateProfileStringA("Setup", "Home", "", text, sizeof text, "C:\\PLAYER\\PLAYER.INI");
    EXPECT_STREQ(text, "C:\\PLAYER\\DATA");
    // The entry's section field is empty, so the fields shift: LOAD becomes the section, X.EXE the
    // key, and the value is empty. The record shows the same shift.
    EXPECT_EQ(winIni("LOAD", "X.EXE"), "");
    EXPECT_EQ(winIni("Desktop", "Wallpaper"), "C:\\WINDOWS\\TV.BMP");
    EXPECT_EQ(recorded("PROFILE0"), "C:\\PLAYER\\PLAYER.INI,Setup,List,a,b,,c");
    EXPECT_EQ(recorded("PROFILE1"), "C:\\PLAYER\\PLAYER.INI,Setup,Home,@home");
    EXPECT_EQ(recorded("PROFILE2"), "C:\\PLAYER\\PLAYER.INI,Setup,Fresh,");
    EXPECT_EQ(recorded("PROFILE3"), "WIN.INI,LOAD,X.EXE,");
    EXPECT_EQ(recorded("PROFILE4"), "WIN.INI,Desktop,Wallpaper,(None)");

    // Old values come back exactly, commas and all; keys that had none go.
    EXPECT_EQ(uninstall(), 1);
    // Fresh was recorded with an empty old value, so removal deletes it, and the file comes back
    // byte for byte.
    EXPECT_EQ(read("C:\\PLAYER\\PLAYER.INI"), "[Setup]\r\nList=a,b,,c\r\nHome=@home\r\n");
    EXPECT_EQ(winIni("LOAD", "X.EXE"), "<none>");
    // The recorded "(None)" is written back as a literal value, not treated as a missing key.
    EXPECT_EQ(winIni("Desktop", "Wallpaper"), "(None)");
}

TEST_F(ProfileActions, APrefixWithNothingAfterItIsTheDirectory)
{
    struct Case {
        const char* value;  // the value field of a WIN.INI entry
        const char* written;
    };
    // A prefix on its own gives the bare directory. A prefix followed by any one separator
    // character gives the directory with a backslash, as the "@S/" case shows.
    const Case cases[] = {
        {"@W\\", "C:\\WINDOWS\\"},
        {"@C\\", "C:\\PLAYER\\"},
        {"@S/", "C:\\WINDOWS\\SYSTEM\\"},  // the separator is dropped whatever it is
        {"@W", "C:\\WINDOWS"},
    };
    for (const Case& c : cases) {
        writeProfile(std::string("COUNT=1\r\nPROFILE0=WIN.INI,TV,Folder,") + c.value + "\r\n");
        EXPECT_EQ(install(), 1) << c.value;
        EXPECT_EQ(winIni("TV", "Folder"), c.written) << c.value;
    }
}

TEST_F(ProfileActions, AValueOfAFileThatIsGoneIsNotRestored)
{
    write(record, "[PROFILE]\r\nCOUNT=1\r\nPROFILE0=C:\\GONE\\GONE.INI,Setup,Key,1\r\n");
    EXPECT_EQ(uninstall(), 1);
    // Removal still finishes with 1, but it creates neither the named file nor one of that name in
    // the Windows directory.
    EXPECT_FALSE(exists("C:\\GONE\\GONE.INI"));
    EXPECT_FALSE(exists("C:\\WINDOWS\\GONE.INI"));
}

TEST_F(ProfileActions, AnInvalidLocationPrefixEndsTheRun)
{
    struct Case {
        const char* badEntry;
    };
    // The bad entries are: @c in lower case; @D in an INI value, though it is valid in a
    // CONFIG.SYS line; unknown @X, @x and @Q; and a bare "@" value.
    const Case cases[] = {
        {"WIN.INI,windows,run,@c\\X.EXE"},
        {"WIN.INI,windows,run,@D\\X.EXE"},
        {"SYSTEM.INI,386Enh,DEVICE,@X\\X.VXD"},
        {"AUTOEXEC.BAT,@x\\X.EXE"},
        {"@Q\\X.INI,Setup,Key,1"},
        {"X.INI,Setup,Key,@"},
    };
    for (const Case& c : cases) {
        write(record, "");
        WriteProfileStringA("windows", "load", "");
        const std::string autoexec = read("C:\\AUTOEXEC.BAT");
        writeProfile(std::string("COUNT=3\r\n"
                                 "PROFILE0=WIN.INI,windows,load,@C\\RC.EXE\r\n"
                                 "PROFILE1=") +
                     c.badEntry +
                     "\r\n"
                     "PROFILE2=AUTOEXEC.BAT,C:\\PLAYER\\RC.EXE\r\n");
        // The run stops at the bad entry. The entry before it is already applied, the one after is
        // never applied, and the record holds COUNT=3 with no PROFILE1 or PROFILE2.
        EXPECT_EQ(install(), 0) << c.badEntry;
        EXPECT_EQ(winIni("windows", "load"), "C:\\PLAYER\\RC.EXE") << c.badEntry;
        EXPECT_EQ(read("C:\\AUTOEXEC.BAT"), autoexec) << c.badEntry;
        EXPECT_EQ(recorded("COUNT"), "3") << c.badEntry;
        EXPECT_EQ(recorded("PROFILE1"), "<none>") << c.badEntry;
        EXPECT_EQ(recorded("PROFILE2"), "<none>") << c.badEntry;
    }
}

TEST_F(ProfileActions, NothingIsRecordedWithTheFlagOffAndCountZeroIsRecorded)
{
    writeProfile("COUNT=1\r\nPROFILE0=WIN.INI,windows,run,@C\\RC.EXE\r\n");
    // With recording off the change is still made, but no record file appears.
    context.record = FALSE;
    EXPECT_EQ(install(), 1);
    EXPECT_EQ(winIni("windows", "run"), "C:\\PLAYER\\RC.EXE");
    EXPECT_FALSE(exists(record));

    context.record = TRUE;
    // A script with no [PROFILE] section still succeeds and, with recording on, writes COUNT=0.
    write(script, "[SETUP]\r\nUNSETUP=1\r\n");
    EXPECT_EQ(install(), 1);
    EXPECT_EQ(recorded("COUNT"), "0");
}

TEST_F(ProfileActions, AWholeInstallationIsUndoneFromItsRecord)
{
    const std::string winIniBefore = read("C:\\WINDOWS\\WIN.INI");
    const std::string systemIniBefore = read("C:\\WINDOWS\\SYSTEM.INI");
    // PROFILE2 is missing from the script. The gap is passed over without ending the run, and the
    // record has no PROFILE2 either.
    writeProfile("COUNT=6\r\n"
                 "PROFILE0=WIN.INI,windows,load,@C\\RC.EXE\r\n"
                 "PROFILE1=WIN.INI,windows,run,@W\\TVSTART.EXE\r\n"
                 "PROFILE3=SYSTEM.INI,386Enh,DEVICE,@S\\MPEG.VXD\r\n"
                 "PROFILE4=WIN.INI,Desktop,Pattern,Dots\r\n"
                 "PROFILE5=SYSTEM.INI,boot,shell,@C\\SHELL.EXE\r\n");
    EXPECT_EQ(install(), 1);
    EXPECT_NE(read("C:\\WINDOWS\\WIN.INI"), winIniBefore);
    EXPECT_NE(read("C:\\WINDOWS\\SYSTEM.INI"), systemIniBefore);
    EXPECT_EQ(recorded("PROFILE2"), "<none>");

    EXPECT_EQ(uninstall(), 1);
    EXPECT_EQ(read("C:\\WINDOWS\\WIN.INI"), winIniBefore);
    EXPECT_EQ(read("C:\\WINDOWS\\SYSTEM.INI"), systemIniBefore);
}

}  // namespace
