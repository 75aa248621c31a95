// Programs in processes of their own on one PC: starting, messages between them, their end.
#include "automation/automation.h"
#include "desktop/connection.h"
#include "kernel/testing/test_pc.h"
#include "process/programs.h"
#include "process/testing/test_messages.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/kernel.h"
#include "win/memory.h"
#include "win/process.h"
#include "win/profile.h"
#include "win/shell.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace platform::process {
namespace {

using namespace platform::process::testing;
namespace fs = std::filesystem;

std::vector<MSG>* received = nullptr;

LRESULT CALLBACK testerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER && received) received->push_back(MSG{window, message, wParam, lParam, 0, {}});
    if (message == kAnswerBack) return 41;
    return DefWindowProcA(window, message, wParam, lParam);
}

class ProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        received = &log;
        fs::copy_file(KIT_TEST_PROGRAM, pc.host("C:\\TESTPROG.EXE"));
        fs::create_directories(pc.host("C:\\TOOLS"));
        fs::copy_file(KIT_TEST_PROGRAM, pc.host("C:\\TOOLS\\OTHER.EXE"));
        WNDCLASSA wc{};
        wc.lpfnWndProc = testerProc;
        wc.lpszClassName = "Tester";
        RegisterClassA(&wc);
        tester = CreateWindowExA(0, "Tester", "tester", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(tester);
    }
    void TearDown() override {
        for (HWND w : started)
            if (IsWindow(w)) SendMessageTimeoutA(w, WM_CLOSE, 0, 0, SMTO_NORMAL, 10000, nullptr);
        waitForNoPrograms(std::chrono::seconds(20));
        DestroyWindow(tester);
        UnregisterClassA("Tester", nullptr);
        received = nullptr;
    }

    // Starts the test program with a window of CLASS and TITLE; returns the window.
    HWND start(const std::string& className, const std::string& title) {
        UINT code = WinExec(("C:\\TESTPROG.EXE " + className + " " + title).c_str(), SW_SHOWNORMAL);
        EXPECT_GT(code, 31u);
        // WinExec came back once the program waited for input: its window exists already.
        HWND w = FindWindowA(className.c_str(), title.c_str());
        EXPECT_TRUE(w) << className;
        started.push_back(w);
        return w;
    }

    platform::testing::TestPc pc;
    HWND tester = nullptr;
    std::vector<MSG> log;
    std::vector<HWND> started;
};

TEST_F(ProgramsTest, ASendIsAnsweredAfterTheReceiverSentBackToTheWaitingSender) {
    HWND other = start("Echo", "one");
    EXPECT_EQ(SendMessageA(other, kAskBack, reinterpret_cast<WPARAM>(tester), 0), 42);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message, kAnswerBack);
    EXPECT_EQ(reinterpret_cast<HWND>(log[0].wParam), other);
}

TEST_F(ProgramsTest, ABroadcastIsAnsweredByEveryProgramDuringTheBroadcastTheLaterAnswerLast) {
    HWND first = start("Server", "first");
    HWND second = start("Server", "second");
    SendMessageA(HWND_BROADCAST, kInitiate, reinterpret_cast<WPARAM>(tester), 0);
    std::vector<HWND> answeredBy;
    for (const MSG& m : log)
        if (m.message == kAcknowledge) answeredBy.push_back(reinterpret_cast<HWND>(m.wParam));
    // Top-level windows are asked topmost first: the later program's window is on top.
    EXPECT_EQ(answeredBy, (std::vector<HWND>{second, first}));
}

TEST_F(ProgramsTest, TextMessagesDoNotCarryPointersIntoAnotherProgram) {
    HWND other = start("Texts", "t");
    char buffer[16] = "unchanged";
    EXPECT_EQ(SendMessageA(other, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_FALSE(PostMessageA(other, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")));
    // The title is still readable through the desktop.
    EXPECT_EQ(GetWindowTextA(other, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "t");
    EXPECT_TRUE(IsWindow(other));
}

TEST_F(ProgramsTest, MessagesPostedByAnotherProgramArriveInOrder) {
    HWND other = start("Poster", "p");
    SendMessageA(other, kPostMany, reinterpret_cast<WPARAM>(tester), 200);
    std::vector<WPARAM> numbers;
    MSG msg;
    while (numbers.size() < 200 && GetMessageA(&msg, nullptr, kNumbered, kNumbered) > 0) numbers.push_back(msg.wParam);
    for (WPARAM i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], i);
    EXPECT_EQ(numbers.size(), 200u);
}

TEST_F(ProgramsTest, SendsOvertakeTheSendersPostsAndEachKeepsItsOrder) {
    HWND other = start("Mixer", "m");
    // While this program waits in its send, it answers the other's sends at once; the posts wait
    // in its queue until it takes them, in the order they were posted.
    SendMessageA(other, kPostAndSend, reinterpret_cast<WPARAM>(tester), 100);
    std::vector<WPARAM> sent;
    for (const MSG& m : log)
        if (m.message == kSentNumbered) sent.push_back(m.wParam);
    ASSERT_EQ(sent.size(), 20u);
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], 5 * i + 4);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, kSentNumbered, kSentNumbered, PM_REMOVE)) << "a send left in the queue";
    std::vector<WPARAM> posted;
    while (posted.size() < 100 && GetMessageA(&msg, nullptr, kNumbered, kNumbered) > 0) posted.push_back(msg.wParam);
    ASSERT_EQ(posted.size(), 100u);
    for (WPARAM i = 0; i < posted.size(); ++i) ASSERT_EQ(posted[i], i);
    for (const MSG& m : log) EXPECT_NE(m.message, kNumbered) << "a post was handled during the send";
}

// Two programs that have met send and post to each other straight: with the desktop's service
// stopped, a send that the receiver answers after sending back is still answered, and posts
// still arrive in order. A fault fails at the time limit instead of hanging.
TEST_F(ProgramsTest, ProgramsThatHaveMetMessageEachOtherWithoutTheService) {
    HWND other = start("Straight", "s");
    ASSERT_EQ(SendMessageA(other, kAskBack, reinterpret_cast<WPARAM>(tester), 0), 42);
    log.clear();
    const pid_t service = platform::testing::desktopServiceOf(pc.root());
    ASSERT_GT(service, 0);
    ASSERT_EQ(::kill(service, SIGSTOP), 0);
    DWORD_PTR askedBack = 0, posted = 0;
    BOOL asked = SendMessageTimeoutA(other, kAskBack, reinterpret_cast<WPARAM>(tester), 0, SMTO_NORMAL, 10000, &askedBack);
    BOOL posting = SendMessageTimeoutA(other, kPostMany, reinterpret_cast<WPARAM>(tester), 50, SMTO_NORMAL, 10000, &posted);
    std::vector<WPARAM> numbers;
    MSG msg;
    while (numbers.size() < 50 && PeekMessageA(&msg, nullptr, kNumbered, kNumbered, PM_REMOVE)) numbers.push_back(msg.wParam);
    ::kill(service, SIGCONT);
    EXPECT_TRUE(asked);
    EXPECT_EQ(askedBack, 42u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message, kAnswerBack);
    EXPECT_TRUE(posting);
    ASSERT_EQ(numbers.size(), 50u);
    for (WPARAM i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], i);
}

// Threads of one program that send to another at once share one link to it: each gets its own
// answers, whoever of them read them.
TEST_F(ProgramsTest, ThreadsSendingToOneProgramAtOnceEachGetTheirOwnAnswers) {
    HWND other = start("Twice", "t");
    constexpr LPARAM kSends = 300;
    auto sendAll = [other](LPARAM first) {
        int wrong = 0;
        for (LPARAM i = first; i < first + kSends; ++i) {
            DWORD_PTR result = 0;
            if (!SendMessageTimeoutA(other, kTwice, 0, i, SMTO_NORMAL, 10000, &result) || result != static_cast<DWORD_PTR>(2 * i))
                ++wrong;
        }
        return wrong;
    };
    int otherThreadWrong = -1;
    std::thread second([&] { otherThreadWrong = sendAll(100000); });
    const int wrong = sendAll(0);
    second.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(otherThreadWrong, 0);
}

// What a program posted while it answered is queued when the send returns, even when the
// program ends right after answering.
TEST_F(ProgramsTest, APostMadeWhileAnsweringIsQueuedWhenTheSendReturnsThoughTheProgramThenEnds) {
    for (int round = 0; round < 5; ++round) {
        HWND other = start("Brief", "b" + std::to_string(round));
        DWORD_PTR result = 0;
        ASSERT_TRUE(SendMessageTimeoutA(other, kPostThenEnd, reinterpret_cast<WPARAM>(tester), 0, SMTO_NORMAL, 10000, &result));
        EXPECT_EQ(result, 7u);
        MSG msg;
        EXPECT_TRUE(PeekMessageA(&msg, nullptr, kNumbered, kNumbered, PM_REMOVE)) << "round " << round;
        ASSERT_TRUE(waitForNoPrograms(std::chrono::seconds(20)));
    }
}

TEST_F(ProgramsTest, ASharedBlockHandedOverInAMessageIsReadableByTheOtherProgram) {
    HWND other = start("Reader", "r");
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, 32);
    std::strcpy(static_cast<char*>(GlobalLock(block)), "[CreateGroup(Kit)]");
    GlobalUnlock(block);
    EXPECT_EQ(SendMessageA(other, kReadShared, 0, reinterpret_cast<LPARAM>(block)), 18);
    GlobalFree(block);
}

// What a program did to its windows before it answered a send is in the window table once the
// send returns, although the answer comes straight from that program: a closed window is found no
// more, so closing "every window of a class" one at a time closes them all.
TEST_F(ProgramsTest, AWindowClosedByASendIsGoneWhenTheSendReturns) {
    for (int round = 0; round < 20; ++round) {
        HWND closing = start("Closing", std::to_string(round));
        ASSERT_EQ(SendMessageA(closing, kTwice, 0, 21), 42);  // the two programs have met
        SendMessageA(closing, WM_CLOSE, 0, 0);
        ASSERT_EQ(FindWindowA("Closing", nullptr), nullptr) << "round " << round;
        ASSERT_FALSE(IsWindow(closing)) << "round " << round;
    }
}

// One program's active window shows an inactive caption while a window of another program is in
// front of it, and an active one again once it comes back in front.
TEST_F(ProgramsTest, ACaptionIsInactiveWhileAnotherProgramsWindowIsInFront) {
    HWND framed = CreateWindowExA(0, "Tester", "framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 200, 150, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_TRUE(framed);
    SetForegroundWindow(framed);
    auto caption = [] {
        // The desktop tells this program of every change it made before it answers.
        POINT sync;
        GetCursorPos(&sync);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        return automation::screenShot().pixel(300 + 110, 200 + 8);
    };
    EXPECT_EQ(caption(), GetSysColor(COLOR_ACTIVECAPTION));
    start("Front", "f");
    EXPECT_EQ(caption(), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(GetActiveWindow(), framed) << "it stays the active window of its program";
    SetForegroundWindow(framed);
    EXPECT_EQ(caption(), GetSysColor(COLOR_ACTIVECAPTION));
    DestroyWindow(framed);
}

TEST_F(ProgramsTest, AKilledProgramLosesItsWindowsAndNobodyWaitsOnIt) {
    HWND other = start("Victim", "v");
    DWORD pid = 0;
    GetWindowThreadProcessId(other, &pid);
    ASSERT_GT(pid, 0u);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    ASSERT_TRUE(waitForNoPrograms(std::chrono::seconds(20)));
    EXPECT_FALSE(IsWindow(other));
    EXPECT_EQ(FindWindowA("Victim", nullptr), nullptr);
    EXPECT_EQ(SendMessageA(other, kAskBack, reinterpret_cast<WPARAM>(tester), 0), 0);
    std::string events = platform::testing::readHostFile(Pc::current().eventLog());
    EXPECT_NE(events.find("end " + std::to_string(pid) + " killed"), std::string::npos) << events;
}

TEST_F(ProgramsTest, AKilledProgramsNotificationIconGoesWithIt) {
    HWND other = start("Iconic", "i");
    ASSERT_TRUE(SendMessageA(other, kAddTrayIcon, 0, 0));
    DWORD pid = 0;
    GetWindowThreadProcessId(other, &pid);
    std::vector<automation::TrayIcon> icons = automation::trayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].tip, "test icon");
    EXPECT_EQ(icons[0].pid, static_cast<std::int64_t>(pid));
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    ASSERT_TRUE(waitForNoPrograms(std::chrono::seconds(20)));
    EXPECT_TRUE(automation::trayIcons().empty());
}

// A program killed while it holds Alt down in a task switch, and a mouse button: the desktop
// lets go of both, the switch completes, and nothing stays down until someone presses Alt.
TEST_F(ProgramsTest, AKilledProgramsKeysAndButtonsAreLetGo) {
    HWND task = CreateWindowExA(0, "Tester", "a task", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
    HWND other = start("Holder", "h");
    auto switcherOpen = [] {
        return desktop::Connection::get().call(desktop::Kind::switcherState).u8() != 0;
    };
    SendMessageA(other, kHoldAltTabAndButton, 0, 0);
    ASSERT_TRUE(GetAsyncKeyState(VK_MENU) & 0x8000);
    ASSERT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    ASSERT_TRUE(switcherOpen());
    DWORD pid = 0;
    GetWindowThreadProcessId(other, &pid);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    ASSERT_TRUE(waitForNoPrograms(std::chrono::seconds(20)));
    EXPECT_FALSE(GetAsyncKeyState(VK_MENU) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    EXPECT_FALSE(switcherOpen()) << "the switch completed";
    std::string input = platform::testing::readHostFile(Pc::current().inputLog());
    EXPECT_NE(input.find("key    0x12 let go: its program has ended"), std::string::npos) << input;
    EXPECT_NE(input.find("button 0x01 let go: its program has ended"), std::string::npos) << input;
    DestroyWindow(task);
}

TEST_F(ProgramsTest, ASenderWaitingOnAProgramThatDiesGetsZeroAndGoesOn) {
    HWND other = start("Dying", "d");
    SetLastError(0);
    EXPECT_EQ(SendMessageA(other, kDieWhileAnswering, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(IsWindow(other));
}

TEST_F(ProgramsTest, ARestartRequestIsLoggedAndEndsTheOtherPrograms) {
    HWND other = start("Victim", "v");
    DWORD pid = 0;
    GetWindowThreadProcessId(other, &pid);
    EXPECT_TRUE(ExitWindowsEx(EWX_REBOOT, 0));
    ASSERT_TRUE(waitForNoPrograms(std::chrono::seconds(20)));
    EXPECT_FALSE(IsWindow(other));
    std::string events = platform::testing::readHostFile(Pc::current().eventLog());
    EXPECT_NE(events.find("restart requested by test_process (pid " + std::to_string(::getpid()) + "): reboot"),
              std::string::npos)
        << events;
    EXPECT_NE(events.find("end " + std::to_string(pid)), std::string::npos) << events;
}

// The log says in words which kind of restart was asked for.
TEST_F(ProgramsTest, TheKindOfRestartIsLoggedInWords) {
    struct Case {
        UINT flags;
        const char* words;
    } cases[] = {
        {EWX_LOGOFF, "log off"},
        {EWX_SHUTDOWN, "shut down"},
        {EWX_REBOOT | EWX_FORCE, "reboot, forced"},
        {EWX_POWEROFF, "power off"},
        {EWX_SHUTDOWN | EWX_REBOOT, "flags 0x00000003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        std::size_t before = platform::testing::readHostFile(Pc::current().eventLog()).size();
        // The desktop logs the request before it answers it.
        EXPECT_TRUE(ExitWindowsEx(c.flags, 0));
        std::string events = platform::testing::readHostFile(Pc::current().eventLog()).substr(before);
        EXPECT_EQ(events, "restart requested by test_process (pid " + std::to_string(::getpid()) + "): " + c.words + "\n");
    }
}

TEST_F(ProgramsTest, StartFailuresGiveThePlatformsCodes) {
    struct Case {
        const char* commandLine;
        UINT code;
    } cases[] = {
        {"C:\\MISSING.EXE", ERROR_FILE_NOT_FOUND},
        {"C:\\NODIR\\MISSING.EXE arg", ERROR_PATH_NOT_FOUND},
        {"NOWHERE", ERROR_FILE_NOT_FOUND},
        {"C:\\WINDOWS\\WIN.INI", ERROR_BAD_FORMAT},
        {"", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) EXPECT_EQ(WinExec(c.commandLine, SW_SHOWNORMAL), c.code) << c.commandLine;
}

// An unquoted command line with blanks names the first of its blank-ended prefixes that is a
// file, then the whole line; what follows the name found is the program's command-line tail.
TEST_F(ProgramsTest, ACommandLineWithBlanksNamesTheFirstPrefixThatExists) {
    fs::create_directories(pc.host("C:\\MY KIT"));
    fs::copy_file(KIT_TEST_PROGRAM, pc.host("C:\\MY KIT\\APP.EXE"));
    struct Case {
        const char* name;
        const char* alsoThere;  // a file copied in before the case, "" for none
        const char* commandLine;
        UINT failure;           // 0: starts
        const char* className;  // of the window of the program that started
        const char* title;
    } cases[] = {
        {"the folder's program", "", "C:\\MY KIT\\APP.EXE Spaced one", 0, "Spaced", "one"},
        {"without its extension", "", "C:\\MY KIT\\APP Spaced two", 0, "Spaced", "two"},
        {"quoted", "", "\"C:\\MY KIT\\APP.EXE\" Quoted three", 0, "Quoted", "three"},
        {"none of the prefixes", "", "C:\\MY KIT\\NONE.EXE x", ERROR_FILE_NOT_FOUND, "", ""},
        {"a quoted name is only itself", "", "\"C:\\MY\" KIT\\APP.EXE x", ERROR_FILE_NOT_FOUND, "", ""},
        // A program C:\MY.EXE comes first, and gets the rest of the line.
        {"the shorter prefix", "C:\\MY.EXE", "C:\\MY KIT\\APP.EXE four", 0, "KIT\\APP.EXE", "four"},
    };
    for (const Case& c : cases) {
        if (*c.alsoThere) fs::copy_file(KIT_TEST_PROGRAM, pc.host(c.alsoThere));
        UINT code = WinExec(c.commandLine, SW_SHOWNORMAL);
        if (c.failure) {
            EXPECT_EQ(code, c.failure) << c.name;
            continue;
        }
        EXPECT_GT(code, 31u) << c.name;
        HWND w = FindWindowA(c.className, c.title);
        EXPECT_TRUE(w) << c.name;
        started.push_back(w);
    }
}

TEST_F(ProgramsTest, ABareNameIsFoundInTheCurrentDirectoryAndShellExecuteHonoursItsDirectory) {
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    EXPECT_GT(WinExec("testprog Bare b", SW_SHOWNORMAL), 31u);
    HWND bare = FindWindowA("Bare", "b");
    EXPECT_TRUE(bare);
    started.push_back(bare);
    auto code = reinterpret_cast<std::uintptr_t>(ShellExecuteA(nullptr, nullptr, "OTHER.EXE", "Shell s", "C:\\TOOLS", SW_SHOWNORMAL));
    EXPECT_GT(code, 32u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ShellExecuteA(nullptr, nullptr, "OTHER.EXE", "", "C:\\", SW_SHOWNORMAL)),
              static_cast<std::uintptr_t>(SE_ERR_FNF));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ShellExecuteA(nullptr, "print", "OTHER.EXE", "", "C:\\TOOLS", SW_SHOWNORMAL)),
              static_cast<std::uintptr_t>(SE_ERR_NOASSOC));
    HWND shell = FindWindowA("Shell", "s");
    EXPECT_TRUE(shell);
    started.push_back(shell);
}

// A document opens with the program that WIN.INI [Extensions] names for its extension, the
// word with "^" standing for the document.
TEST_F(ProgramsTest, ShellExecuteOpensADocumentWithItsAssociatedProgram) {
    ASSERT_TRUE(WriteProfileStringA("Extensions", "tst", "C:\\TESTPROG.EXE Doc ^.tst"));
    platform::testing::writeHostFile(pc.host("C:\\TOOLS\\NOTE.TST"), "text");
    platform::testing::writeHostFile(pc.host("C:\\TOOLS\\OTHER.TST"), "text");
    auto open = [](const char* file, const char* directory) {
        return reinterpret_cast<std::uintptr_t>(ShellExecuteA(nullptr, nullptr, file, nullptr, directory, SW_SHOWNORMAL));
    };
    EXPECT_GT(open("C:\\TOOLS\\NOTE.TST", nullptr), 32u);
    HWND byPath = FindWindowA("Doc", "C:\\TOOLS\\NOTE.TST");
    EXPECT_TRUE(byPath);
    started.push_back(byPath);
    EXPECT_EQ(open("C:\\TOOLS\\GONE.TST", nullptr), static_cast<std::uintptr_t>(SE_ERR_FNF));
    EXPECT_EQ(open("C:\\TOOLS\\NOTE.XYZ", nullptr), static_cast<std::uintptr_t>(SE_ERR_NOASSOC));
    EXPECT_GT(open("OTHER.TST", "C:\\TOOLS"), 32u);
    HWND inDirectory = FindWindowA("Doc", "C:\\TOOLS\\OTHER.TST");
    EXPECT_TRUE(inDirectory);
    started.push_back(inDirectory);
}

TEST_F(ProgramsTest, TheImageOfARunningProgramCannotBeDeletedUntilItEnds) {
    HWND other = start("Image", "i");
    EXPECT_FALSE(DeleteFileA("C:\\TESTPROG.EXE"));
    EXPECT_TRUE(fs::exists(pc.host("C:\\TESTPROG.EXE")));
    SendMessageA(other, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitForNoPrograms(std::chrono::seconds(20)));
    EXPECT_TRUE(DeleteFileA("C:\\TESTPROG.EXE"));
    std::string events = platform::testing::readHostFile(Pc::current().eventLog());
    EXPECT_NE(events.find("start "), std::string::npos);
    EXPECT_NE(events.find(" exit 0"), std::string::npos) << events;
}

}  // namespace
}  // namespace platform::process
