// The DDE engine and the command-script lines against server windows of the test's own thread.
#include "actions/command_script.h"
#include "actions/dde_engine.h"
#include "dde_test_server.h"

#include "kernel/testing/test_pc.h"
#include "win/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Each test starts from a reset engine state, a hidden popup owner window and the engine's DDE
// window made for it. The servers are DdeTestServer windows on the same thread, so a reply only
// arrives when this thread's queue is pumped.
class DdeEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting the shared engine state stops a partner or a pending execute left by an
        // earlier test from steering this one.
        engineState = EngineState{};
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "EngineOwner";
        // A zero class atom means the class could not be registered. TearDown unregisters it so
        // that the next test can register it again.
        ASSERT_NE(RegisterClassA(&wc), 0);
        owner = CreateWindowA("EngineOwner", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // Tests later post straight to engineState.engineWindow, so they depend on this call
        // having filled it in.
        ASSERT_TRUE(createDdeWindow(owner, nullptr));
    }
    void TearDown() override
    {
        // The owner window goes first, because Win32 refuses to unregister a class while windows
        // of it still exist.
        DestroyWindow(owner);
        UnregisterClassA("EngineOwner", nullptr);
        UnregisterClassA("ddeClass", nullptr);
    }

    // Runs each line as the progress window does, letting the thread's queue drain after each.
    void run(const Lines& lines)
    {
        for (const std::string& line : lines) {
            // runScriptLine takes a writable buffer, so each line is copied. lstrcpynA copies at
            // most sizeof buffer characters including the terminator, so a line longer than
            // SCRIPT_LINE_MAX is cut.
            char buffer[SCRIPT_LINE_MAX + 1];
            lstrcpynA(buffer, line.c_str(), sizeof buffer);
            runScriptLine(owner, buffer);
            // Replies from the server are posted messages. Pumping after every line delivers them
            // before the next line is run, which keeps the server's log in script order.
            pump();
        }
    }
    // Dispatches every queued message of this thread, for the servers and the engine alike, until
    // the queue is empty.
    static void pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }

    platform::testing::TestPc pc;
    // The window that script lines run against; a TITLE line changes its text.
    HWND owner = nullptr;
};

// Each case compares the server's whole log, so both order and absence matter. In the fourth case
// "EXECUTE :[Blank()]" still reaches the server as an execute with an empty command (logged
// "EXECUTE "). "EXECUTE" without a colon and ":[NoVerb()]" send nothing.
TEST_F(DdeEngineTest, ScriptLinesReachTheServerAsTheFormatSays)
{
    struct Case {
        const char* what;
        Lines script;
        Lines received;
    } cases[] = {
        {"verbs in lower case",
         {"initiate:Progman,Progman", "execute:[CreateGroup(A)]", "request:Groups", "terminate:"},
         {"INITIATE Progman|Progman", "EXECUTE [CreateGroup(A)]", "REQUEST 1 Groups", "TERMINATE"}},
        {"colons and commas inside an execute",
         {"INITIATE:Progman,Progman", "EXECUTE:[AddItem(\"C:\\TV\\P.EXE\",P,\"C:\\TV\\P.EXE\")]"},
         {"INITIATE Progman|Progman", "EXECUTE [AddItem(\"C:\\TV\\P.EXE\",P,\"C:\\TV\\P.EXE\")]"}},
        {"initiate without a comma has an empty topic",
         {"INITIATE:Progman", "EXECUTE:[A()]"},
         {"INITIATE Progman|", "EXECUTE [A()]"}},
        {"comments, empty lines and unknown verbs do nothing",
         {"", ";EXECUTE:[Hidden()]", "INITIATE:Progman,Progman", "; comment", "EXECUTE :[Blank()]",
          "PRINT:[Unknown()]", ":[NoVerb()]", "EXECUTE", "EXECUTE:[Runs()]"},
         {"INITIATE Progman|Progman", "EXECUTE ", "EXECUTE [Runs()]"}},
        {"nothing is sent outside a conversation",
         {"EXECUTE:[Before()]", "REQUEST:Groups", "TERMINATE:", "INITIATE:Progman,Progman", "TERMINATE:",
          "EXECUTE:[After()]", "REQUEST:Groups", "TERMINATE:"},
         {"INITIATE Progman|Progman", "TERMINATE"}},
        {"a negative acknowledgement does not stop the script",
         {"INITIATE:Progman,Progman", "EXECUTE:[Refused()]", "EXECUTE:[Next()]"},
         {"INITIATE Progman|Progman", "EXECUTE [Refused()]", "EXECUTE [Next()]"}},
    };
    for (const Case& c : cases) {
        // Clears the partner left by the previous case, which may never have sent TERMINATE.
        // Without this, the leading EXECUTE and REQUEST of the "outside a conversation" case would
        // go to a window from an earlier case.
        engineState.partner = nullptr;
        DdeTestServer server("server");
        // Only "[Refused()]" gets a negative acknowledgement. Every other command gets the
        // server's default answer, which the wait test below shows to be 0x8000.
        server.answers["[Refused()]"] = DdeTestServer::Answer::negative;
        run(c.script);
        EXPECT_EQ(server.log, c.received) << c.what;
    }
}

TEST_F(DdeEngineTest, TitleLineSetsTheWindowTitleWithEverythingAfterTheFirstColon)
{
    run({"TITLE:Loading Item in Group: 1"});
    char title[64];
    // GetWindowTextA writes at most 63 characters plus the terminator; the expected title is
    // shorter than that.
    GetWindowTextA(owner, title, sizeof title);
    EXPECT_STREQ(title, "Loading Item in Group: 1");
}

// ddeExecute returns 0x8000 for a positive acknowledgement, 0 for a negative one, and 1 when the
// server answers with data. The command memory is checked only for the two acknowledgements.
TEST_F(DdeEngineTest, ExecuteReportsTheAnswerAndReleasesTheCommandMemory)
{
    struct Case {
        DdeTestServer::Answer answer;
        LONG result;
        bool memoryReturned;
    } cases[] = {
        {DdeTestServer::Answer::positive, 0x8000, true},
        {DdeTestServer::Answer::negative, 0, true},
        {DdeTestServer::Answer::data, 1, false},
    };
    for (const Case& c : cases) {
        DdeTestServer server("server");
        server.answers["[X()]"] = c.answer;
        HWND partner = ddeInitiate("Progman", "Progman");
        ASSERT_EQ(partner, server.window);
        EXPECT_EQ(ddeExecute(partner, "[X()]"), c.result);
        if (c.memoryReturned) {
            EXPECT_FALSE(engineState.executePending);
            // GlobalLock returns NULL for a handle that no longer exists, so a NULL here shows
            // that the block the server received was freed.
            EXPECT_EQ(GlobalLock(server.lastCommand), nullptr) << "the command memory was not freed";
        }
        // Ending the conversation and pumping lets the next case begin with a fresh INITIATE to
        // its own server.
        ddeTerminate(partner);
        pump();
    }
}

// The WM_USER message is posted before the execute. It must still be first in the queue
// afterwards, which shows that the acknowledgement wait takes only its own message.
TEST_F(DdeEngineTest, TheWaitLeavesEveryOtherMessageQueued)
{
    DdeTestServer server("server");
    HWND partner = ddeInitiate("Progman", "Progman");
    PostMessageA(owner, WM_USER, 0, 0);
    EXPECT_EQ(ddeExecute(partner, "[X()]"), 0x8000);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
}

TEST_F(DdeEngineTest, InitiationAtomsAreReleasedOnEveryWayOut)
{
    {
        DdeTestServer server("server");
        EXPECT_EQ(ddeInitiate("Progman", "Progman"), server.window);
        // GlobalFindAtomA returns 0 when no global atom of that name remains, so the application
        // and topic atoms were deleted after the answer.
        EXPECT_EQ(GlobalFindAtomA("Progman"), 0) << "answered";
        ddeTerminate(server.window);
    }
    // No server and no program of that name to start.
    EXPECT_EQ(ddeInitiate("Progman", "Progman"), nullptr);
    // A failed initiation leaves no partner behind.
    EXPECT_EQ(engineState.partner, nullptr);
    EXPECT_EQ(GlobalFindAtomA("Progman"), 0) << "not answered";
}

// Both servers answer the one broadcast, yet only one of them becomes the partner.
TEST_F(DdeEngineTest, WhenTwoServersAnswerTheLastOneHoldsTheConversation)
{
    DdeTestServer first("first");
    DdeTestServer second("second");
    HWND partner = ddeInitiate("Progman", "Progman");
    ASSERT_EQ(first.initiationsAnswered, 1);
    ASSERT_EQ(second.initiationsAnswered, 1);
    // The broadcast goes topmost first: the server created last is on top and answers first.
    EXPECT_EQ(partner, first.window);
    // The execute goes only to the partner. The other server's log ends with its initiation; it
    // gets neither this command nor a terminate.
    ddeExecute(partner, "[Only()]");
    EXPECT_EQ(first.log.back(), "EXECUTE [Only()]");
    EXPECT_EQ(second.log, Lines{"INITIATE Progman|Progman"});
}

TEST_F(DdeEngineTest, ServerThatEndsTheConversationGetsTheAnsweringTerminate)
{
    DdeTestServer server("server");
    HWND partner = ddeInitiate("Progman", "Progman");
    // Posting WM_DDE_TERMINATE with the partner as sender acts as the server ending the
    // conversation itself.
    PostMessageA(engineState.engineWindow, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(partner), 0);
    pump();
    EXPECT_EQ(engineState.partner, nullptr);
    EXPECT_EQ(server.log.back(), "TERMINATE");
    // The partner has been cleared, so a late execute returns 0 and nothing more reaches the
    // server; its log still ends with the answering TERMINATE.
    EXPECT_EQ(ddeExecute(partner, "[Late()]"), 0);
    EXPECT_EQ(server.log.back(), "TERMINATE");
}

TEST_F(DdeEngineTest, TheWaitEndsWhenNoAnswerCanCome)
{
    // A server that ends the conversation instead of acknowledging.
    {
        DdeTestServer server("server");
        server.answers["[Bye()]"] = DdeTestServer::Answer::terminate;
        HWND partner = ddeInitiate("Progman", "Progman");
        // When the server replies with a terminate instead of an acknowledgement, the wait stops
        // with 0 and clears both the partner and the pending flag.
        EXPECT_EQ(ddeExecute(partner, "[Bye()]"), 0);
        EXPECT_EQ(engineState.partner, nullptr);
        EXPECT_FALSE(engineState.executePending);
        // Delivers what is left in the queue before the server window is destroyed at the end of
        // the block.
        pump();
    }
    // A server window that is gone: nothing can be posted.
    HWND gone;
    {
        DdeTestServer server("server");
        gone = ddeInitiate("Progman", "Progman");
    }
    // Destroying the server does not clear the partner; the engine still holds the stale handle.
    EXPECT_EQ(engineState.partner, gone);
    // Posting to a destroyed window fails, so ddeExecute returns 0 at once rather than waiting for
    // a reply that cannot come.
    EXPECT_EQ(ddeExecute(gone, "[Anyone()]"), 0);
    EXPECT_FALSE(engineState.executePending);
}

TEST_F(DdeEngineTest, QuitDuringTheWaitEndsItAndStaysForTheProgramsOwnLoop)
{
    DdeTestServer server("server");
    server.answers["[Quit()]"] = DdeTestServer::Answer::quit;
    HWND partner = ddeInitiate("Progman", "Progman");
    // The server answers by posting a quit. The wait ends with a nonzero result and leaves WM_QUIT
    // in the queue.
    EXPECT_NE(ddeExecute(partner, "[Quit()]"), 0);
    MSG msg;
    // GetMessageA returns FALSE for WM_QUIT. Its wParam is the exit code the test server posted,
    // 5, now read by the program's own loop.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.wParam, 5u);
}

// The engine answers "ACK 32768" (0x8000) only for CF_TEXT data whose header asks for an
// acknowledgement. Any other format always gets "ACK 0", even when none was asked for. The block
// is freed exactly when fRelease is set, and the item atom is deleted every time.
TEST_F(DdeEngineTest, DataMessagesAreAnsweredAsTheirHeaderAsks)
{
    struct Case {
        const char* what;
        short format;
        bool ackRequested;
        bool release;
        Lines answers;
        bool freed;
    } cases[] = {
        {"text, released, no answer asked", CF_TEXT, false, true, {}, true},
        {"text, answer asked, kept", CF_TEXT, true, false, {"ACK 32768 Groups"}, false},
        {"text, answer asked, released", CF_TEXT, true, true, {"ACK 32768 Groups"}, true},
        // Another format gets one negative answer; its block is freed when the header says so.
        {"not text, answer asked, released", 2, true, true, {"ACK 0 Groups"}, true},
        {"not text, released", 2, false, true, {"ACK 0 Groups"}, true},
        {"not text, kept", 2, false, false, {"ACK 0 Groups"}, false},
    };
    for (const Case& c : cases) {
        DdeTestServer server("server");
        HWND partner = ddeInitiate("Progman", "Progman");
        server.log.clear();
        // The block holds a DDEDATA header and 4 bytes of data. Only the header flags and the
        // format are set.
        HGLOBAL data = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, sizeof(DDEDATA) + 4);
        auto* header = static_cast<DDEDATA*>(GlobalLock(data));
        header->fAckReq = c.ackRequested;
        header->fRelease = c.release;
        header->cfFormat = c.format;
        GlobalUnlock(data);
        ATOM item = GlobalAddAtomA("Groups");
        // PackDDElParam places the data handle and the item atom into one lParam, as WM_DDE_DATA
        // expects.
        PostMessageA(engineState.engineWindow, WM_DDE_DATA, reinterpret_cast<WPARAM>(partner),
                     PackDDElParam(WM_DDE_DATA, reinterpret_cast<UINT_PTR>(data), item));
        pump();
        EXPECT_EQ(server.log, c.answers) << c.what;
        EXPECT_EQ(GlobalLock(data) == nullptr, c.freed) << c.what;
        if (!c.freed)
            GlobalFree(data);
        EXPECT_EQ(GlobalFindAtomA("Groups"), 0) << c.what << ": the item atom was kept";
        ddeTerminate(partner);
        pump();
    }

    // A data message without memory is a notice only.
    DdeTestServer server("server");
    HWND partner = ddeInitiate("Progman", "Progman");
    server.log.clear();
    ATOM item = GlobalAddAtomA("Groups");
    PostMessageA(engineState.engineWindow, WM_DDE_DATA, reinterpret_cast<WPARAM>(partner),
                 PackDDElParam(WM_DDE_DATA, 0, item));
    pump();
    // Without a data handle nothing is answered, whatever the format would have been.
    EXPECT_TRUE(server.log.empty());
    // The test deletes the item atom itself, so "Groups" does not carry over to later tests.
    GlobalDeleteAtom(item);
}

}  // namespace
