// The progress window running WININST.INF on the manual clock, against a server window of the
// test's own thread; and the clean-up of WIN.INI [windows] run.
#include "actions/command_script.h"
#include "dde_test_server.h"
#include "progress_test.h"

#include "kernel/hooks.h"
#include "win/paint.h"
#include "win/profile.h"

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Fixture over ProgressTest that writes WININST.INF, opens the progress window on it and hands
// back the lines the window's list box ended up holding, so each test can compare what was loaded
// with what runs.
class ProgressWindowTest : public ProgressTest {
protected:
    void TearDown() override
    {
        // The missing-file test sets this hook to a lambda that captures locals of its loop;
        // clearing it here keeps a later test from calling into a frame that no longer exists.
        platform::hooks::promptMissingFile() = nullptr;
        ProgressTest::TearDown();
    }
    void writeScript(const std::string& text) { platform::testing::writeHostFile(pc.host("C:\\WININST.INF"), text); }
    // Opens the window and lets it load the script; the lines it holds.
    Lines start(int mode = 1)
    {
        // startCommandScript must return 0, and the pump that follows lets the window handle its
        // queued messages, so the script is loaded before the list box is read.
        EXPECT_EQ(startCommandScript(&progress, mode, instance, owner, "C:\\"), 0);
        pump();
        Lines lines;
        HWND list = GetDlgItem(progress, IDC_SCRIPT_LINES);
        // A refused or empty script can close the window while it starts; the count is then zero
        // and no message goes to a dead handle, so the caller gets an empty list.
        LRESULT count = IsWindow(progress) ? SendMessageA(list, LB_GETCOUNT, 0, 0) : 0;
        for (LRESULT i = 0; i < count; ++i) {
            // LB_GETTEXT takes no buffer size, so the buffer holds the longest line,
            // SCRIPT_LINE_MAX characters, plus its terminating zero.
            char line[SCRIPT_LINE_MAX + 1] = "";
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
            lines.push_back(line);
        }
        return lines;
    }
};

// Runs the same eight-line script in both modes: each line needs a full STEP_PERIOD, and the end
// message differs by mode.
TEST_F(ProgressWindowTest, RunsOneLinePerTickAndTellsTheOwnerOnceWhenDone)
{
    struct Case {
        int mode;
        UINT endMessage;
    } cases[] = {{1, WM_SETUP_SCRIPT_DONE}, {0, WM_UNSETUP_SCRIPT_DONE}};
    for (const Case& c : cases) {
        endMessages().clear();
        // Reset so the second case does not start with what the first case left in it.
        engineState.partner = nullptr;
        DdeTestServer server("server");
        // Eight lines, empty ones included: TITLE, empty, INITIATE, empty, two EXECUTEs, empty,
        // TERMINATE; only four of them reach the server.
        writeScript("TITLE:Loading Item in Group.\r\n\r\nINITIATE:Progman,Progman\r\n\r\n"
                    "EXECUTE:[CreateGroup(TV)]\r\nEXECUTE:[ExitProgman(1)]\r\n\r\nTERMINATE:\r\n");
        ASSERT_EQ(start(c.mode).size(), 8u);
        for (int line = 1; line <= 8; ++line) {
            ASSERT_TRUE(IsWindow(progress)) << "gone before line " << line;
            // One unit short of a step nothing may finish early; tick() then completes the step
            // and runs the next line.
            platform::clock::advance(STEP_PERIOD - 1);
            pump();
            EXPECT_EQ(endMessages()[c.endMessage], 0);
            tick();
            // The TITLE line becomes the window caption as soon as it has run on the first tick.
            if (line == 1) {
                char title[64] = "";
                GetWindowTextA(progress, title, sizeof title);
                EXPECT_STREQ(title, "Loading Item in Group.");
            }
        }
        EXPECT_FALSE(IsWindow(progress));
        // Three ticks after the end prove that the owner is told once in all, not once per tick.
        for (int more = 0; more < 3; ++more)
            tick();
        EXPECT_EQ(endMessages()[c.endMessage], 1) << "mode " << c.mode;
        EXPECT_EQ(server.log, (Lines{"INITIATE Progman|Progman", "EXECUTE [CreateGroup(TV)]",
                                     "EXECUTE [ExitProgman(1)]", "TERMINATE"}));
    }
}

// A carriage return ends a line and the character after it is dropped whatever it is; for
// "AB\rXCD\r\n" the X goes, giving "AB" and "CD". A lone LF stays inside its line.
TEST_F(ProgressWindowTest, CutsLinesAtEachCarriageReturnAndTheCharacterAfterIt)
{
    struct Case {
        const char* what;
        std::string text;
        Lines lines;
    } cases[] = {
        {"empty lines stay lines", "A\r\n\r\n\r\nB\r\n", {"A", "", "", "B"}},
        {"no line end at the end of the file", "A\r\nB", {"A", "B"}},
        {"a lone CR drops the next character", "AB\rXCD\r\n", {"AB", "CD"}},
        {"LF alone ends no line", "A\nB\r\n", {"A\nB"}},
        {"a CR as the last character", "A\r", {"A"}},
        {"the longest line", std::string(255, 'x') + "\r\n", {std::string(255, 'x')}},
        // A zero byte ends the line's text; the lines around it still run.
        {"a zero byte ends its line", std::string("A\r\nEXECUTE:[A(\0)]\r\nB\r\n", 22),
         {"A", "EXECUTE:[A(", "B"}},
        {"what follows a zero byte is not measured", std::string(255, 'x') + '\0' + std::string(10, 'y'),
         {std::string(255, 'x')}},
    };
    for (const Case& c : cases) {
        writeScript(c.text);
        EXPECT_EQ(start(), c.lines) << c.what;
        // Closing the window and pumping lets each case start from no window at all.
        DestroyWindow(progress);
        pump();
    }
}

// The third line is ";" plus 255 x's, 256 characters, one past the limit, so the whole script is
// refused: no line loads, even the INITIATE before it never reaches the server, yet the owner is
// still told once.
TEST_F(ProgressWindowTest, ScriptsThatWouldRunCutAreRefusedWhole)
{
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"a line longer than 255 characters", "INITIATE:Progman,Progman\r\nEXECUTE:[A()]\r\n;" + std::string(255, 'x')},
    };
    for (const Case& c : cases) {
        endMessages().clear();
        DdeTestServer server("server");
        writeScript(c.text);
        EXPECT_TRUE(start().empty()) << c.what;
        EXPECT_FALSE(IsWindow(progress)) << c.what << ": the window closes before its first tick";
        EXPECT_EQ(endMessages()[WM_SETUP_SCRIPT_DONE], 1) << c.what;
        EXPECT_TRUE(server.log.empty()) << c.what;
    }
}

// Each filler line is 253 bytes, so the text grows past 70000 bytes, beyond what a 16-bit size can
// hold; the last EXECUTE must still load and run, one tick per line.
TEST_F(ProgressWindowTest, AScriptLargerThanSixtyFourKilobytesRunsWhole)
{
    DdeTestServer server("server");
    std::string text = "INITIATE:Progman,Progman\r\n";
    int lines = 1;
    while (text.size() < 70000) {
        text += ";" + std::string(250, 'c') + "\r\n";
        ++lines;
    }
    text += "EXECUTE:[Last()]\r\n";
    ++lines;
    writeScript(text);
    EXPECT_EQ(static_cast<int>(start().size()), lines);
    EXPECT_EQ(ticksToEnd(WM_SETUP_SCRIPT_DONE, lines), lines);
    EXPECT_EQ(server.log.back(), "EXECUTE [Last()]");
}

// With no lines the run still ends after one tick, and a later tick does not tell the owner a
// second time.
TEST_F(ProgressWindowTest, AnEmptyScriptIsAFinishedRun)
{
    writeScript("");
    EXPECT_TRUE(start().empty());
    EXPECT_EQ(ticksToEnd(WM_SETUP_SCRIPT_DONE, 3), 1);
    EXPECT_FALSE(IsWindow(progress));
    tick();
    EXPECT_EQ(endMessages()[WM_SETUP_SCRIPT_DONE], 1);
}

// The hook answers the missing-file prompt: false is Cancel, true is Retry, and Retry first writes
// two comment lines so the reload finds them. Either way the owner gets its end message, and a
// Cancel ends the run with no line ticked.
TEST_F(ProgressWindowTest, AMissingScriptAsksRetryOrCancelAndTheOwnerGoesOnEitherWay)
{
    struct Case {
        const char* what;
        bool writesOnRetry;
        int prompts;
        size_t lines;
    } cases[] = {
        {"Cancel", false, 1, 0},
        {"Retry once the file is there", true, 1, 2},
    };
    for (const Case& c : cases) {
        endMessages().clear();
        std::error_code ignored;
        // The error_code overload keeps remove from throwing when the file is already gone.
        std::filesystem::remove(pc.host("C:\\WININST.INF"), ignored);
        int prompts = 0;
        std::string asked;
        platform::hooks::promptMissingFile() = [&](const std::string& path) {
            ++prompts;
            asked = path;
            if (!c.writesOnRetry)
                return false;
            writeScript(";one\r\n;two\r\n");
            return true;
        };
        HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
        SetCursor(arrow);
        EXPECT_EQ(start().size(), c.lines) << c.what;
        EXPECT_EQ(prompts, c.prompts) << c.what;
        EXPECT_NE(asked.find("WININST.INF"), std::string::npos) << asked;
        EXPECT_EQ(ticksToEnd(WM_SETUP_SCRIPT_DONE, 5), static_cast<int>(c.lines)) << c.what;
        tick();
        EXPECT_EQ(endMessages()[WM_SETUP_SCRIPT_DONE], 1) << c.what;
        // The arrow set before start must be back afterwards, so a busy cursor shown while loading
        // is put back on both answers.
        EXPECT_EQ(GetCursor(), arrow) << c.what << ": the busy cursor stayed";
    }
}

// The [intl] sLanguage value in WIN.INI picks the language: "kor" selects the other notice and the
// wider dialog template, "enu" the plain ones.
TEST_F(ProgressWindowTest, KoreanModeUsesTheWiderTemplateAndTheKoreanNotice)
{
    struct Case {
        bool korean;
        int mode;
        const char* notice;
    } cases[] = {
        {false, 1, " Creating program group and items. Please Wait. "},
        {false, 0, " Deleting program group and items. Please Wait. "},
        {true, 1, "    \xBE\xC6\xC0\xCC\xC5\xDB\xC0\xBB \xB5\xEE\xB7\xCF\xC7\xCF\xB4\xC2 \xC1\xDF\xC0\xD4\xB4\xCF\xB4\xD9. "
                  "\xB1\xE2\xB4\xD9\xB7\xC1 \xC1\xD6\xBD\xCA\xBD\xC3\xBF\xC0.    "},
        {true, 0, " \xBE\xC6\xC0\xCC\xC5\xDB\xC0\xBB \xC1\xA6\xB0\xC5\xC7\xCF\xB4\xC2 \xC1\xDF\xC0\xD4\xB4\xCF\xB4\xD9. "
                  "\xB1\xE2\xB4\xD9\xB7\xC1 \xC1\xD6\xBD\xCA\xBD\xC3\xBF\xC0. "},
    };
    writeScript(";\r\n");
    LONG plainWidth = 0;
    for (const Case& c : cases) {
        WriteProfileStringA("intl", "sLanguage", c.korean ? "kor" : "enu");
        start(c.mode);
        EXPECT_STREQ(progressState.notice, c.notice);
        RECT rect;
        GetWindowRect(progress, &rect);
        // Centred on the screen.
        EXPECT_EQ(rect.left, GetSystemMetrics(SM_CXSCREEN) / 2 - (rect.right - rect.left) / 2);
        EXPECT_EQ(rect.top, GetSystemMetrics(SM_CYSCREEN) / 2 - (rect.bottom - rect.top) / 2);
        // The plain cases come first in the table, so plainWidth is set before any Korean case
        // compares with it.
        if (!c.korean)
            plainWidth = rect.right - rect.left;
        else
            EXPECT_GT(rect.right - rect.left, plainWidth) << "not the template of 150 units";
        DestroyWindow(progress);
        pump();
    }
}

// Raised box: white on the top and left edges, black on the bottom and right edges, grey inside;
// black pixels inside must keep to rows 3 to h-4 and number more than 50.
TEST_F(ProgressWindowTest, PaintsTheNoticeInARaisedLightGreyBox)
{
    writeScript(";\r\n");
    start();
    RECT client;
    GetClientRect(progress, &client);
    const int w = client.right, h = client.bottom;
    HDC dc = GetDC(progress);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0), grey = RGB(192, 192, 192);
    EXPECT_EQ(GetPixel(dc, 0, h / 2), white);
    EXPECT_EQ(GetPixel(dc, w / 2, 0), white);
    EXPECT_EQ(GetPixel(dc, w - 1, h / 2), black);
    EXPECT_EQ(GetPixel(dc, w / 2, h - 1), black);
    EXPECT_EQ(GetPixel(dc, 2, 2), grey);
    // The sentence lies in the middle: dark pixels on the centre row, none near the frame.
    int dark = 0;
    for (int x = 1; x < w - 1; ++x)
        for (int y = 1; y < h - 1; ++y)
            if (GetPixel(dc, x, y) == black) {
                ++dark;
                EXPECT_GT(y, 2);
                EXPECT_LT(y, h - 3);
            }
    EXPECT_GT(dark, 50) << "no notice drawn";
    ReleaseDC(progress, dc);
}

// Matching ignores case and the path before the name, and removes only the first matching word;
// the spaces it leaves collapse to one and trailing ones go. A nullptr after means the file must
// come back byte for byte, since NOT_SETUP.EXE names another file and a path ending in a backslash
// names none.
TEST_F(ProgressWindowTest, RemoveRunEntryTakesOutTheFirstWordThatNamesTheProgramsOwnFile)
{
    struct Case {
        const char* before;
        const char* after;  // nullptr: WIN.INI is not written
    } cases[] = {
        {"C:\\_SETUP.EXE", ""},
        {"A.EXE C:\\TEMP\\_setup.exe  B.EXE", "A.EXE B.EXE"},
        {"_SETUP.EXE _SETUP.EXE X.EXE", "_SETUP.EXE X.EXE"},
        {"A.EXE D:_SETUP.EXE   ", "A.EXE"},
        {"A.EXE B.EXE", nullptr},
        {"A.EXE NOT_SETUP.EXE C:\\_SETUP.EXE\\", nullptr},
    };
    for (const Case& c : cases) {
        std::string winIni = "[windows]\r\nload=\r\nrun=" + std::string(c.before) + "\r\n";
        platform::testing::writeHostFile(pc.host("C:\\WINDOWS\\WIN.INI"), winIni);
        removeRunEntry(instance);
        std::string expected = c.after ? "[windows]\r\nload=\r\nrun=" + std::string(c.after) + "\r\n" : winIni;
        EXPECT_EQ(platform::testing::readHostFile(pc.host("C:\\WINDOWS\\WIN.INI")), expected) << c.before;
    }
}

// Forty entries of 20 or 21 characters push the value past 255 characters; all of them must
// survive, and removing the first word also drops the space that led the rest, hence substr(1).
TEST_F(ProgressWindowTest, RemoveRunEntryKeepsEveryOtherProgramOfALongRunValue)
{
    std::string others;
    for (int i = 0; i < 40; ++i)
        others += " C:\\PROGRAMS\\TOOL" + std::to_string(i) + ".EXE";
    std::string run = "C:\\_SETUP.EXE" + others;
    ASSERT_GT(run.size(), 255u);
    WriteProfileStringA("windows", "run", run.c_str());
    removeRunEntry(instance);
    char value[1024] = "";
    GetProfileStringA("windows", "run", "", value, sizeof value);
    EXPECT_EQ(value, others.substr(1));
}

}  // namespace
