// The Program Manager command scripts, byte for byte.
#include "actions/progman_script.h"

#include "action_test.h"

#include <string>

namespace {

// writeProgmanScript reads the [REGISTER] entries from _SETUP.INI and writes the command script to
// C:\WININST.INF. scriptText reads that file back.
class ProgmanScript : public ActionTest {
protected:
    const std::string script = "C:\\_SETUP.INI";
    const std::string record = "C:\\PLAYER\\_UNSETUP.INI";

    void writeRegister(const std::string& entries) { write(script, "[REGISTER]\r\n" + entries); }
    int install() { return writeProgmanScript(context, ACTION_INSTALL, script.c_str(), record.c_str()); }
    static std::string scriptText() { return read("C:\\WININST.INF"); }
};

// Each install script opens with a title, the conversation and the group, and ends with
// ExitProgman and TERMINATE. The blank lines in between are part of the expected bytes.
const std::string kHead =
    "TITLE:Loading Item in Group.\r\n\r\n"
    "INITIATE:Progman,Progman\r\n\r\n"
    "EXECUTE:[CreateGroup(\"TV Player\")]\r\n";
// The removal item runs _UNSETUP.EXE from the Windows directory, with the record path as its
// argument. It is deleted before it is added, as every item is.
const std::string kRemoveItem =
    "EXECUTE:[DeleteItem(\"Remove TV Player\")]\r\n"
    "EXECUTE:[AddItem(\"C:\\WINDOWS\\_UNSETUP.EXE\" C:\\PLAYER\\_UNSETUP.INI,\"Remove TV Player\","
    "\"C:\\WINDOWS\\_UNSETUP.EXE\")]\r\n";
const std::string kTail = "EXECUTE:[ExitProgman(1)]\r\n\r\nTERMINATE:\r\n";

// Empty fields are skipped, so "Read Me" takes the name and @C the directory. Everything after the
// directory field is kept whole as the command, so the comma in "A,B.TXT" survives into both
// AddItem fields.
TEST_F(ProgmanScript, InstallScriptHasTheGroupEachItemAndTheRemoveItem)
{
    writeRegister("COUNT=3\r\n"
                  "REGISTER0=Player,PLAYER.EXE\r\n"
                  "REGISTER1=,,Read Me,,@C,README.TXT\r\n"
                  "REGISTER2=Notes,@W,NOTEPAD.EXE C:\\PLAYER\\A,B.TXT\r\n");
    ASSERT_EQ(install(), 1);
    EXPECT_EQ(scriptText(),
              kHead +
                  "EXECUTE:[DeleteItem(\"Player\")]\r\n"
                  "EXECUTE:[AddItem(\"C:\\PLAYER\\PLAYER.EXE\",\"Player\",\"C:\\PLAYER\\PLAYER.EXE\")]\r\n"
                  "EXECUTE:[DeleteItem(\"Read Me\")]\r\n"
                  "EXECUTE:[AddItem(\"C:\\PLAYER\\README.TXT\",\"Read Me\",\"C:\\PLAYER\\README.TXT\")]\r\n"
                  "EXECUTE:[DeleteItem(\"Notes\")]\r\n"
                  "EXECUTE:[AddItem(\"C:\\WINDOWS\\NOTEPAD.EXE C:\\PLAYER\\A,B.TXT\",\"Notes\","
                  "\"C:\\WINDOWS\\NOTEPAD.EXE C:\\PLAYER\\A,B.TXT\")]\r\n" +
                  kRemoveItem + kTail);
}

TEST_F(ProgmanScript, WithTheRecordFlagOffTheOldRemoveItemIsStillDeletedButNoneIsAdded)
{
    // With recording off, the old removal item is still deleted, but no new one is added.
    context.record = FALSE;
    writeRegister("COUNT=1\r\nREGISTER0=Player,PLAYER.EXE\r\n");
    ASSERT_EQ(install(), 1);
    EXPECT_EQ(scriptText(),
              kHead +
                  "EXECUTE:[DeleteItem(\"Player\")]\r\n"
                  "EXECUTE:[AddItem(\"C:\\PLAYER\\PLAYER.EXE\",\"Player\",\"C:\\PLAYER\\PLAYER.EXE\")]\r\n"
                  "EXECUTE:[DeleteItem(\"Remove TV Player\")]\r\n" +
                  kTail);
}

TEST_F(ProgmanScript, NoEntriesWriteNoScriptAndANegativeCountWritesNoItems)
{
    write(script, "[SETUP]\r\nUNSETUP=1\r\n");
    // A script with no [REGISTER] section produces no command script at all, and the call returns
    // 0.
    EXPECT_EQ(install(), 0);
    EXPECT_FALSE(exists("C:\\WININST.INF"));

    writeRegister("COUNT=-2\r\nREGISTER0=Player,PLAYER.EXE\r\n");
    ASSERT_EQ(install(), 1);
    EXPECT_EQ(scriptText(), kHead + kRemoveItem + kTail);
}

// An absurd count ends after the last entry present; a gap below it is still passed over, and a
// name that "%d" never forms is no entry.
TEST_F(ProgmanScript, AnAbsurdCountStopsAfterTheLastEntry)
{
    // INT_MAX and a count beyond 32 bits give the same script. REGISTER2 is found after the gap at
    // 1, and REGISTER03 is never looked up.
    for (const char* count : {"2147483647", "99999999999"}) {
        SCOPED_TRACE(count);
        writeRegister(std::string("COUNT=") + count +
                      "\r\nREGISTER0=Player,PLAYER.EXE\r\nREGISTER2=Notes,NOTES.TXT\r\nREGISTER03=Old,OLD.TXT\r\n");
        ASSERT_EQ(install(), 1);
        EXPECT_EQ(scriptText(),
                  kHead +
                      "EXECUTE:[DeleteItem(\"Player\")]\r\n"
                      "EXECUTE:[AddItem(\"C:\\PLAYER\\PLAYER.EXE\",\"Player\",\"C:\\PLAYER\\PLAYER.EXE\")]\r\n"
                      "EXECUTE:[DeleteItem(\"Notes\")]\r\n"
                      "EXECUTE:[AddItem(\"C:\\PLAYER\\NOTES.TXT\",\"Notes\",\"C:\\PLAYER\\NOTES.TXT\")]\r\n" +
                      kRemoveItem + kTail);
    }
}

// Left out: a name with no file, a bare @C, @C with the file joined to it, and a 240-character
// name. "@X" is not a known directory, so it becomes the file name under C:\PLAYER and FILE.EXE is
// dropped. REGISTER5 is passed over.
TEST_F(ProgmanScript, EntriesThatNameNoFileOrMakeTooLongALineAreLeftOut)
{
    const std::string longName(240, 'N');
    writeRegister("COUNT=7\r\n"
                  "REGISTER0=Lonely\r\n"
                  "REGISTER1=Bare,@C\r\n"
                  "REGISTER2=Glued,@C\\PLAYER.EXE\r\n"
                  "REGISTER3=" + longName + ",PLAYER.EXE\r\n"
                  "REGISTER4=Other,@X,FILE.EXE\r\n"
                  "REGISTER6=Last,LAST.EXE\r\n");
    ASSERT_EQ(install(), 1);
    EXPECT_EQ(scriptText(),
              kHead +
                  "EXECUTE:[DeleteItem(\"Other\")]\r\n"
                  "EXECUTE:[AddItem(\"C:\\PLAYER\\@X\",\"Other\",\"C:\\PLAYER\\@X\")]\r\n"
                  "EXECUTE:[DeleteItem(\"Last\")]\r\n"
                  "EXECUTE:[AddItem(\"C:\\PLAYER\\LAST.EXE\",\"Last\",\"C:\\PLAYER\\LAST.EXE\")]\r\n" +
                  kRemoveItem + kTail);
}

TEST_F(ProgmanScript, ARemoveItemLineTooLongForTheScriptIsLeftOut)
{
    // An install path of 203 characters makes the removal item's line too long. Only that line is
    // dropped; the DeleteItem for it stays right before the tail.
    context.install = "C:\\" + std::string(200, 'P');
    writeRegister("COUNT=1\r\nREGISTER0=Player,P.EXE\r\n");
    ASSERT_EQ(writeProgmanScript(context, ACTION_INSTALL, script.c_str(),
                                 (context.install + "\\_UNSETUP.INI").c_str()),
              1);
    std::string text = scriptText();
    EXPECT_EQ(text.find("_UNSETUP.EXE"), std::string::npos);
    EXPECT_NE(text.find("EXECUTE:[DeleteItem(\"Remove TV Player\")]\r\n" + kTail), std::string::npos);
}

TEST_F(ProgmanScript, AnInstallPathAndGroupFitWhenNoLineOfThemIsLeftOut)
{
    // The removal item's line is 94 characters besides the install path and the group name; the
    // item line of "P,P.EXE" is 40 besides the install path, which it holds twice.
    struct Case {
        size_t pathLength;
        size_t groupLength;
        BOOL record;
        std::string entry;
        BOOL fits;
    };
    const std::string tooLongAnywhere = std::string(120, 'N') + ",@W," + std::string(100, 'F');
    // Each pair of cases sits on the edge. For the removal line, 100 + 61 + 94 = 255 fits and one
    // more group character does not. For the item line, 40 + 2 × 107 = 254 fits and 40 + 2 × 108 =
    // 256 does not.
    const Case cases[] = {
        {100, 61, TRUE, "P,P.EXE", TRUE},
        {100, 62, TRUE, "P,P.EXE", FALSE},
        {40, 121, TRUE, "P,P.EXE", TRUE},
        {40, 122, TRUE, "P,P.EXE", FALSE},
        // Without the record there is no removal item; the item lines hold.
        {107, 127, FALSE, "P,P.EXE", TRUE},
        {108, 10, FALSE, "P,P.EXE", FALSE},
        // An item in the Windows directory does not grow with the install path.
        {120, 20, FALSE, "P,@W,P.EXE", TRUE},
        {10, 20, FALSE, tooLongAnywhere, TRUE},
    };
    for (const Case& c : cases) {
        // The "C:\" prefix counts toward the length, hence the 3 taken off.
        context.install = "C:\\" + std::string(c.pathLength - 3, 'P');
        context.group = std::string(c.groupLength, 'G');
        context.record = c.record;
        const std::string recordPath = context.install + "\\_UNSETUP.INI";
        writeRegister("COUNT=1\r\nREGISTER0=" + c.entry + "\r\n");
        SCOPED_TRACE(testing::Message() << c.pathLength << " + " << c.groupLength << " " << c.entry);
        EXPECT_EQ(progmanScriptFits(context, script.c_str(), recordPath.c_str()), c.fits);

        // What fits is written whole: the item in the install path and, with the record, the
        // removal item.
        if (c.fits) {
            ASSERT_EQ(writeProgmanScript(context, ACTION_INSTALL, script.c_str(), recordPath.c_str()), 1);
            const std::string text = scriptText();
            // The item appears in the install path only for "P,P.EXE". The @W item lies elsewhere,
            // and the overlong entry is left out entirely, which is why it does not stop the
            // script from fitting.
            EXPECT_EQ(text.find("\"" + context.install + "\\P.EXE\"") != std::string::npos, c.entry == "P,P.EXE");
            EXPECT_EQ(text.find(",\"Remove " + context.group + "\",") != std::string::npos, c.record == TRUE);
        }
    }
}

TEST_F(ProgmanScript, RemovalScriptDeletesTheGroupAndReplacesAnOldScript)
{
    write("C:\\WININST.INF", std::string(500, 'x'));
    context.group = "Renamed Group";
    // An uninstall needs neither the setup script nor the record. It deletes the group named in
    // the context.
    ASSERT_EQ(writeProgmanScript(context, ACTION_UNINSTALL, nullptr, nullptr), 1);
    // The old 500-byte file is replaced entirely, and this script has no blank lines between its
    // commands.
    EXPECT_EQ(scriptText(),
              "TITLE:UnInstall\r\n"
              "INITIATE:Progman,Progman\r\n"
              "EXECUTE:[DeleteGroup(\"Renamed Group\")]\r\n"
              "EXECUTE:[ExitProgman(1)]\r\n"
              "TERMINATE:\r\n");
}

TEST_F(ProgmanScript, NoScriptWhenItCannotBeCreated)
{
    // A program directory that does not exist makes both install and removal return 0.
    context.programDir = "C:\\MISSING";
    writeRegister("COUNT=1\r\nREGISTER0=Player,PLAYER.EXE\r\n");
    EXPECT_EQ(install(), 0);
    EXPECT_EQ(writeProgmanScript(context, ACTION_UNINSTALL, nullptr, nullptr), 0);
}

}  // namespace
