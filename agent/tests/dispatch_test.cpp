// The receiver tick as players and users see it: each code read from the card, in each mode,
// with or without a registered player and the "ATI VIDEO PLAYER" window, becomes one posted
// message, one tapped key, one program start, or nothing; idle ticks, held keys, the launch
// chains, the close key and the emulated Alt+Tab.
#include "agent_test.h"

#include "agent/receiver.h"

#include "process/programs.h"
#include "win/input.h"
#include "win/profile.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace agent_testing;

// Private messages received by the test's player windows, in order.
std::vector<std::pair<HWND, UINT>> g_received;

LRESULT CALLBACK playerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= 7026 && message <= 7056) {
        g_received.emplace_back(window, message);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

std::string keyLine(bool down, BYTE vk, BYTE scan) {
    char line[96];
    std::snprintf(line, sizeof line, "key    %s vk 0x%02X scan 0x%02X flags 0x%X extra 0", down ? "down" : "up  ", vk,
                  scan, down ? 0xE0u : 0x2u);
    return line;
}
std::vector<std::string> tap(BYTE vk, BYTE scan) { return {keyLine(true, vk, scan), keyLine(false, vk, scan)}; }
BYTE mapped(BYTE vk) { return static_cast<BYTE>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)); }

class DispatchTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = playerProc;
        wc.lpszClassName = "AgentTestPlayer";
        ASSERT_NE(RegisterClassA(&wc), 0);
        g_received.clear();
    }
    void TearDown() override {
        for (HWND w : players_)
            if (IsWindow(w)) DestroyWindow(w);
        UnregisterClassA("AgentTestPlayer", nullptr);
        AgentTest::TearDown();
    }
    HWND openPlayer(const char* title) {
        HWND w =
            CreateWindowExA(0, "AgentTestPlayer", title, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
        players_.push_back(w);
        return w;
    }
    void registerWindow(HWND window) {
        SendMessageA(agent.window, 5000, reinterpret_cast<WPARAM>(window), 0x474C454E);
    }

    std::vector<HWND> players_;
};

enum class Mode { normal, mouse };

// What one tick did.
struct Outcome {
    std::vector<std::pair<const char*, UINT>> posted;  // ("registered" or "ati", message)
    std::vector<std::string> input;
    int idleCountdown;  // after the tick, from 9
    int mouseMode;
};

TEST_F(DispatchTest, EveryCodeInEveryModeAndWithEachPlayer) {
    const auto none = std::vector<std::pair<const char*, UINT>>{};
    const auto noInput = std::vector<std::string>{};
    auto toRegistered = [](UINT m) { return std::vector<std::pair<const char*, UINT>>{{"registered", m}}; };
    auto toAti = [](UINT m) { return std::vector<std::pair<const char*, UINT>>{{"ati", m}}; };
    struct Case {
        int code;
        Mode mode;
        bool registered;
        bool ati;
        Outcome expected;
    };
    const Case cases[] = {
        // Player keys: the registered player, else the "ATI VIDEO PLAYER" window, else the key.
        {94, Mode::normal, true, true, {toRegistered(7028), noInput, 9, 0}},
        {94, Mode::normal, false, true, {toAti(7028), noInput, 9, 0}},
        {94, Mode::normal, false, false, {none, tap(0x61, 0x31), 9, 0}},
        {25, Mode::normal, false, false, {none, tap(0x67, 0x37), 9, 0}},
        {84, Mode::normal, false, true, {toAti(7038), noInput, 9, 0}},
        {86, Mode::normal, false, false, {none, tap(0x69, 0x39), 9, 0}},
        {71, Mode::normal, false, false, {none, tap(0x20, 0x29), 9, 0}},
        {73, Mode::normal, false, false, {none, tap(0x28, 0x72), 9, 0}},
        {74, Mode::normal, false, true, {toAti(7048), noInput, 9, 0}},
        {75, Mode::normal, true, false, {toRegistered(7046), noInput, 9, 0}},
        {76, Mode::normal, false, false, {none, tap(0x25, 0x6B), 9, 0}},
        // The function keys and Select tap with the platform's scan code of their virtual key.
        {77, Mode::normal, false, false, {none, tap(0x85, mapped(0x85)), 9, 0}},
        {79, Mode::normal, false, false, {none, tap(0x83, mapped(0x83)), 9, 0}},
        {83, Mode::normal, false, false, {none, tap(0x29, mapped(0x29)), 9, 0}},
        {85, Mode::normal, true, false, {toRegistered(7037), noInput, 9, 0}},
        // System keys never go to the "ATI VIDEO PLAYER" window.
        {65, Mode::normal, false, true, {none, tap(0x5B, 0x1F), 9, 0}},
        {65, Mode::normal, true, true, {toRegistered(7055), noInput, 9, 0}},
        {69, Mode::normal, false, true, {none, tap(0x12, 0x11), 9, 0}},
        {70, Mode::normal, false, false, {none, tap(0x0D, 0x5A), 9, 0}},
        {72, Mode::normal, true, false, {toRegistered(7050), noInput, 9, 0}},
        // The task switch goes to the registered player alone.
        {68, Mode::normal, true, true, {toRegistered(7054), noInput, 9, 0}},
        // The mode key, and any code with bit 7 set.
        {67, Mode::normal, false, false, {none, noInput, 9, 1}},
        {67, Mode::mouse, false, false, {none, noInput, 9, 0}},
        {0xFF, Mode::normal, true, true, {none, noInput, 8, 1}},
        {0x80, Mode::mouse, false, false, {none, noInput, 8, 1}},
        // Codes without a row are idle in both modes.
        {0, Mode::normal, false, false, {none, noInput, 8, 0}},
        {96, Mode::normal, true, true, {none, noInput, 8, 0}},
        {24, Mode::mouse, false, false, {none, noInput, 8, 1}},
        // In mouse mode the player, launch, close and task-switch keys do nothing, and are not idle.
        {94, Mode::mouse, true, true, {none, noInput, 9, 1}},
        {64, Mode::mouse, false, false, {none, noInput, 9, 1}},
        {68, Mode::mouse, false, false, {none, noInput, 9, 1}},
        {95, Mode::mouse, false, false, {none, noInput, 9, 1}},
        {66, Mode::mouse, false, false, {none, noInput, 9, 1}},
        {78, Mode::mouse, true, true, {none, noInput, 9, 1}},
        // An arrow leaves mouse mode and is then dispatched as an arrow on the same tick.
        {73, Mode::mouse, false, true, {toAti(7049), noInput, 9, 0}},
        {76, Mode::mouse, false, false, {none, tap(0x25, 0x6B), 9, 0}},
        // The clicks of mouse mode.
        {79, Mode::mouse, true, true, {none, {"mouse  flags 0x0006 dx 0 dy 0 data 0 extra 0"}, 9, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + (c.mode == Mode::mouse ? " in mouse mode" : "") +
                     (c.registered ? ", registered" : "") + (c.ati ? ", ATI VIDEO PLAYER" : ""));
        ASSERT_TRUE(startAgent());
        HWND registered = c.registered ? openPlayer("Player") : nullptr;
        HWND ati = c.ati ? openPlayer("ATI VIDEO PLAYER") : nullptr;
        if (registered) registerWindow(registered);
        agent.mouseMode = c.mode == Mode::mouse;
        newInput();
        g_received.clear();

        press(static_cast<std::uint8_t>(c.code));
        tick();
        Outcome seen{{}, newInput(), agent.idleCountdown, agent.mouseMode};
        for (const auto& [window, message] : g_received)
            seen.posted.emplace_back(window == registered ? "registered" : window == ati ? "ati" : "other", message);
        // Mouse events end with the pointer's place, which depends on nothing here.
        for (std::string& line : seen.input)
            if (std::size_t arrow = line.find(" -> "); arrow != std::string::npos) line.erase(arrow);
        EXPECT_EQ(seen.posted, c.expected.posted);
        EXPECT_EQ(seen.input, c.expected.input);
        EXPECT_EQ(seen.idleCountdown, c.expected.idleCountdown);
        EXPECT_EQ(seen.mouseMode, c.expected.mouseMode);

        stopAgent();
        for (HWND w : {registered, ati})
            if (w) DestroyWindow(w);
    }
}

TEST_F(DispatchTest, AHeldKeyActsOnEveryTickAndIdleTicksResetTheRepeatState) {
    ASSERT_TRUE(startAgent());
    HWND ati = openPlayer("ATI VIDEO PLAYER");
    press(92, 5);  // digit 3 held for 100 ms
    tick(5);
    EXPECT_EQ(g_received, (std::vector<std::pair<HWND, UINT>>(5, {ati, 7030})));

    agent.moveStep = 4;
    agent.altTabState = 1;
    tick(8);
    EXPECT_EQ(agent.idleCountdown, 1);
    EXPECT_EQ(agent.moveStep, 4) << "eight idle ticks leave the repeat state";
    tick();
    EXPECT_EQ(agent.idleCountdown, 3) << "the ninth resets it and counts three from now on";
    EXPECT_EQ(agent.moveStep, 1);
    EXPECT_EQ(agent.altTabState, 0);
    tick(3);
    EXPECT_EQ(agent.idleCountdown, 3);

    // The mode key held toggles the mode on every tick.
    std::vector<int> modes;
    press(67, 3);
    for (int i = 0; i < 3; ++i) {
        tick();
        modes.push_back(agent.mouseMode);
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 0, 1}));
}

// As players of this agent know it: a registration outlives its window, and the keys go nowhere
// until the next registration.
TEST_F(DispatchTest, RegisteredWindowThatHasGoneStillTakesTheKeys) {
    ASSERT_TRUE(startAgent());
    HWND registered = openPlayer("Player");
    HWND ati = openPlayer("ATI VIDEO PLAYER");
    registerWindow(registered);
    DestroyWindow(registered);
    newInput();
    press(94);
    tick();
    EXPECT_TRUE(g_received.empty()) << "no fallback to the ATI VIDEO PLAYER window";
    EXPECT_TRUE(newInput().empty()) << "nor to the key";
    registerWindow(nullptr);
    press(94);
    tick();
    EXPECT_EQ(g_received, (std::vector<std::pair<HWND, UINT>>{{ati, 7028}}));
}

TEST_F(DispatchTest, NoPortSelectedReadsNothingAndCountsIdle) {
    WritePrivateProfileStringA("Remocon Drive Port", "Address", "0", "RCV.INI");
    ASSERT_TRUE(startAgent());
    HWND ati = openPlayer("ATI VIDEO PLAYER");
    press(92, 3);
    tick(3);
    EXPECT_TRUE(g_received.empty());
    EXPECT_EQ(agent.lastCode, 0);
    EXPECT_EQ(agent.idleCountdown, 6);
    EXPECT_EQ(agent.mouseMode, 0);

    SendMessageA(agent.window, WM_COMMAND, 240, 0);
    tick();
    EXPECT_EQ(g_received, (std::vector<std::pair<HWND, UINT>>{{ati, 7030}})) << "the key still held reads now";
}

TEST_F(DispatchTest, CloseKeyClosesTheFirstPlayerWindowPresent) {
    ASSERT_TRUE(startAgent());
    HWND registered = openPlayer("Player");
    // Two of the five, as their programs make them.
    auto open = [&](const char* className, const char* title) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = className;
        RegisterClassA(&wc);
        return CreateWindowExA(0, className, title, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    };
    HWND playDeck = open("TPlayerForm", "PlayDeck");
    HWND screen = open("Tscreen", "screen");
    HWND wrongTitle = open("WINTVCLASS", "Not WinTV");
    registerWindow(registered);

    press(64);
    tick();
    EXPECT_FALSE(IsWindow(playDeck));
    EXPECT_TRUE(IsWindow(screen)) << "one window a tick";
    press(64);
    tick();
    EXPECT_FALSE(IsWindow(screen));
    EXPECT_TRUE(IsWindow(wrongTitle)) << "class and title must both match";
    EXPECT_TRUE(g_received.empty());

    press(64);
    tick();
    EXPECT_EQ(g_received, (std::vector<std::pair<HWND, UINT>>{{registered, 7056}}));
    newInput();
    registerWindow(nullptr);
    press(64);
    tick();
    EXPECT_EQ(newInput(), (std::vector<std::string>{keyLine(true, 0x12, 0x11), keyLine(true, 0x73, 0x0C),
                                                    keyLine(false, 0x12, 0x11), keyLine(false, 0x73, 0x0C)}))
        << "Alt+F4, Alt let go first";
    DestroyWindow(wrongTitle);
    for (const char* c : {"TPlayerForm", "Tscreen", "WINTVCLASS"}) UnregisterClassA(c, nullptr);
}

TEST_F(DispatchTest, TaskSwitchHeldForTwoSecondsHoldsAltAndTabsEveryHalfSecond) {
    ASSERT_TRUE(startAgent());
    newInput();
    press(68, 100);  // two seconds of 20 ms reads
    struct Tick {
        platform::clock::Tick at;
        std::vector<std::string> input;
        int altTabState;
    };
    std::vector<Tick> ticks;
    const platform::clock::Tick start = platform::clock::now();
    for (int i = 0; i < 200; ++i) {
        tick();
        ticks.push_back({platform::clock::now() - start, newInput(), agent.altTabState});
    }
    const std::vector<std::string> tabTap = tap(0x09, 0x0D);
    ASSERT_EQ(ticks[0].input, (std::vector<std::string>{keyLine(true, 0x12, 0x11), tabTap[0], tabTap[1]}));
    // Timer 2 ticks every 500 ms from the first tick on; when both timers are due, timer 1 comes
    // first. Timer 2 taps Tab while the switch is held, and lets Alt go once it has run out.
    std::size_t stateEnded = 0;
    std::size_t altUp = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        bool timer2 = (ticks[i].at - ticks[0].at) % 500 == 0;
        if (!stateEnded && ticks[i].altTabState == 0) stateEnded = i;
        if (timer2 && ticks[i].altTabState == 1) {
            EXPECT_EQ(ticks[i].input, tabTap) << "at " << ticks[i].at << " ms";
        } else if (timer2 && !altUp) {
            EXPECT_EQ(ticks[i].input, std::vector<std::string>{keyLine(false, 0x12, 0x11)}) << "at " << ticks[i].at;
            altUp = i;
        } else {
            EXPECT_TRUE(ticks[i].input.empty()) << "at " << ticks[i].at << " ms: " << ticks[i].input.front();
        }
    }
    ASSERT_GT(stateEnded, 0u);
    ASSERT_GE(altUp, stateEnded);
    EXPECT_GE(ticks[altUp].at, 2000u) << "Alt held for as long as the key";
    EXPECT_LT(ticks[altUp].at - ticks[stateEnded].at, 500u) << "released at the first timer-2 tick after";
    EXPECT_EQ(agent.altTabTimer, 2u) << "kept, though the timer is stopped";
}

// An agent closed while its task switch holds Alt lets Alt go, so that the switch completes; one
// closed after the switch completed has nothing to let go.
TEST_F(DispatchTest, ClosingTheAgentLetsGoOfTheAltItsTaskSwitchHolds) {
    struct Case {
        const char* name;
        int ticksAfterThePress;
        std::vector<std::string> onClose;
    } cases[] = {
        {"closed while the key is held", 1, {keyLine(false, 0x12, 0x11)}},
        {"closed before the switch ran out", 5, {keyLine(false, 0x12, 0x11)}},
        {"closed after Alt was let go", 60, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(startAgent()) << c.name;
        press(68, 3);
        tick(c.ticksAfterThePress);
        newInput();
        stopAgent();
        EXPECT_EQ(newInput(), c.onClose) << c.name;
    }
}

TEST_F(DispatchTest, CodeReadOnATimer2TickIsNotDispatchedButBit7StillCounts) {
    ASSERT_TRUE(startAgent());
    press(68);
    tick();
    ASSERT_EQ(agent.altTabState, 1);
    // Timer 2 alone reads the card from here: its tick comes 500 ms after the switch began.
    KillTimer(agent.window, 1);
    newInput();
    press(0xC9);  // the pointer pad's down key
    tick(25);
    EXPECT_EQ(agent.mouseMode, 1) << "bit 7 turns mouse mode on";
    EXPECT_EQ(agent.moveStep, 1) << "the pointer key was not dispatched";
    EXPECT_EQ(newInput(), tap(0x09, 0x0D)) << "the tick did the task switch's repeat step alone";
}

TEST_F(DispatchTest, LaunchChains) {
    // Programs of the PC that show a window of the class their command line names.
    for (const char* program : {"C:\\TV.EXE", "C:\\DEPTH.EXE", "C:\\VCD.EXE", "C:\\SUB.EXE", "C:\\NET.EXE",
                                "C:\\WINDOWS\\ATIPLAY.EXE"})
        std::filesystem::copy_file(KIT_TEST_PROGRAM, pc.host(program));
    struct Case {
        const char* what;
        const char* tv;     // WIN.INI [MERAK] TV
        const char* depth;  // WIN.INI [DepthView] path
        const char* vcd;    // WIN.INI [MERAK] VCD
        const char* sub;    // WIN.INI [SubTitler] path
        const char* net;    // RCV.INI [Internet Directory] PATH
        int code;
        bool registered;
        bool ati;
        std::vector<std::string> started;
        std::vector<UINT> posted;
    };
    const Case cases[] = {
        {"TV program first", "C:\\TV.EXE TVCLASS", "C:\\DEPTH.EXE DEPTHCLASS", nullptr, nullptr, nullptr, 95, true,
         true, {"C:\\TV.EXE TVCLASS"}, {}},
        {"DepthView in place of the TV program, even with a registered player", nullptr, "C:\\DEPTH.EXE DEPTHCLASS",
         nullptr, nullptr, nullptr, 95, true, true, {"C:\\DEPTH.EXE DEPTHCLASS"}, {}},
        {"TV to the registered player", nullptr, nullptr, nullptr, nullptr, nullptr, 95, true, true, {}, {7026}},
        {"TV to ATI VIDEO PLAYER", nullptr, nullptr, nullptr, nullptr, nullptr, 95, false, true, {}, {7026}},
        {"TV starts the vendor's tuner", nullptr, nullptr, nullptr, nullptr, nullptr, 95, false, false,
         {"ATIPLAY.exe TUNER"}, {}},
        {"VCD program first", nullptr, nullptr, "C:\\VCD.EXE VCDCLASS", "C:\\SUB.EXE SUBCLASS", nullptr, 88, true,
         false, {"C:\\VCD.EXE VCDCLASS"}, {}},
        {"SubTitler in place of the VCD program", nullptr, nullptr, nullptr, "C:\\SUB.EXE SUBCLASS", nullptr, 88, true,
         false, {"C:\\SUB.EXE SUBCLASS"}, {}},
        {"VCD to the registered player", nullptr, nullptr, nullptr, nullptr, nullptr, 88, true, false, {}, {7027}},
        {"VCD starts the vendor's film player", nullptr, nullptr, nullptr, nullptr, nullptr, 88, false, false,
         {"ATIPLAY.exe MPEG"}, {}},
        {"Internet directory of RCV.INI", nullptr, nullptr, nullptr, nullptr, "C:\\NET.EXE NETCLASS", 66, true, true,
         {"C:\\NET.EXE NETCLASS"}, {}},
        {"an Internet directory too long to hold is not cut and started", nullptr, nullptr, nullptr, nullptr,
         "C:\\NET.EXE NETCLASS AND A LONG TAIL OF ARGUMENTS THAT GOES ON PAST THE SEVENTY-NINE CHARACTERS",
         66, false, false, {}, {}},
        {"no Internet directory: \"<none>\" fails quietly", nullptr, nullptr, nullptr, nullptr, nullptr, 66, true, true,
         {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProfileStringA("MERAK", "TV", c.tv);
        WriteProfileStringA("DepthView", "path", c.depth);
        WriteProfileStringA("MERAK", "VCD", c.vcd);
        WriteProfileStringA("SubTitler", "path", c.sub);
        WritePrivateProfileStringA("Internet Directory", "PATH", c.net, "RCV.INI");
        ASSERT_TRUE(startAgent());
        HWND registered = c.registered ? openPlayer("Player") : nullptr;
        HWND ati = c.ati ? openPlayer("ATI VIDEO PLAYER") : nullptr;
        if (registered) registerWindow(registered);
        newStarts();
        g_received.clear();
        press(static_cast<std::uint8_t>(c.code));
        tick();
        EXPECT_EQ(newStarts(), c.started);
        std::vector<UINT> posted;
        for (const auto& [window, message] : g_received) {
            EXPECT_EQ(window, registered ? registered : ati);
            posted.push_back(message);
        }
        EXPECT_EQ(posted, c.posted);
        stopAgent();
        for (HWND w : {registered, ati})
            if (w) DestroyWindow(w);
        for (const char* started : {"TVCLASS", "DEPTHCLASS", "VCDCLASS", "SUBCLASS", "NETCLASS", "TUNER", "MPEG"})
            if (HWND w = FindWindowA(started, nullptr)) PostMessageA(w, WM_CLOSE, 0, 0);
        EXPECT_TRUE(platform::process::waitForNoPrograms(std::chrono::seconds(20)));
    }
}

// A launch key held for three reads starts its program three times, as users of this agent know.
TEST_F(DispatchTest, HeldLaunchKeyStartsItsProgramOnEveryTick) {
    std::filesystem::copy_file(KIT_TEST_PROGRAM, pc.host("C:\\TV.EXE"));
    WriteProfileStringA("MERAK", "TV", "C:\\TV.EXE TVCLASS");
    ASSERT_TRUE(startAgent());
    newStarts();
    press(95, 3);
    tick(3);
    EXPECT_EQ(newStarts(), std::vector<std::string>(3, "C:\\TV.EXE TVCLASS"));
    stopAgent();
    for (int started = 0; started < 3; ++started)
        if (HWND w = FindWindowA("TVCLASS", nullptr)) SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_TRUE(platform::process::waitForNoPrograms(std::chrono::seconds(20)));
}

}  // namespace
