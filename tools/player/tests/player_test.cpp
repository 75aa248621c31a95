// The player as the agent meets it: what each private message and fallback key does, the list of
// the last inputs, the registration with the agent's window, and the windows of other players
// that the close key looks for.
#include "player_ids.h"
#include "player_window.h"

#include "kernel/testing/test_pc.h"
#include "win/dialog.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A fixed instance handle for every window and class the tests open; RegisterClassA and
// UnregisterClassA must get the same value, or the class stays registered.
HINSTANCE programInstance() { return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000)); }

// Dispatches every queued message and returns once the queue is empty, so posted inputs and the
// messages that destroying a window causes are handled before a check.
void pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The text of one control, cut to 255 bytes by the buffer.
std::string itemText(HWND window, int id) {
    char text[256] = "";
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
}

// Reads the PLAYER_INPUT_LINES input controls in order and keeps only the non-empty ones, so a
// short list yields fewer lines rather than empty strings.
std::vector<std::string> inputLines(HWND window) {
    std::vector<std::string> lines;
    for (int i = 0; i < PLAYER_INPUT_LINES; ++i)
        if (std::string line = itemText(window, IDC_INPUT_FIRST + i); !line.empty()) lines.push_back(line);
    return lines;
}

// An input as the agent gives it: a private message, or a key message for the fallback key.
struct Input {
    UINT message;
    WPARAM key = 0;
};
Input privateMessage(UINT number) { return {number}; }
// A key press as WM_KEYDOWN with the virtual-key code in wParam; lParam stays 0, as give posts
// every input.
Input key(WPARAM virtualKey) { return {WM_KEYDOWN, virtualKey}; }

class PlayerTest : public ::testing::Test {
protected:
    // Destroys the window the shared state still names, pumps so its destruction is handled, then
    // resets the state, so no test sees another's window, show or inputs.
    void TearDown() override {
        if (g_player.window) DestroyWindow(g_player.window);
        pump();
        g_player = PlayerState{};
    }
    // Posts all the inputs in order and only then pumps, so every one is handled before the caller
    // looks at the window.
    void give(HWND window, const std::vector<Input>& inputs) {
        for (const Input& input : inputs) PostMessageA(window, input.message, input.key, 0);
        pump();
    }

    platform::testing::TestPc pc;
};

TEST_F(PlayerTest, MessagesAndFallbackKeysChangeWhatIsShown) {
    struct Case {
        const char* what;
        const char* arguments;
        std::vector<Input> inputs;
        const char* source;
        const char* sound;
    };
    // Each case opens a fresh vendor player from its arguments, gives its inputs and compares the
    // two lines shown; TUNER starts at channel 1 and volume 10, so left (0x25) wraps to 99, and up
    // twice, down once ends at 11.
    const Case cases[] = {
        {"tuner by its message digit", "TUNER", {privateMessage(7030)}, "TUNER  channel 3", "volume 10"},
        {"tuner by the numeric-pad key", "TUNER", {key(0x63)}, "TUNER  channel 3", "volume 10"},
        {"digit 0 is channel 10", "TUNER", {privateMessage(7038)}, "TUNER  channel 10", "volume 10"},
        {"left below channel 1 wraps to 99", "TUNER", {key(0x25)}, "TUNER  channel 99", "volume 10"},
        {"volume up twice and down once", "TUNER", {privateMessage(7046), key(0x26), privateMessage(7049)},
         "TUNER  channel 1", "volume 11"},
        {"F16 mutes", "TUNER", {key(0x7F)}, "TUNER  channel 1", "volume 10  muted"},
        {"film forward, back, forward, paused by Space", "MPEG C:\\FILMS\\A.MPG",
         {key(0x27), privateMessage(7047), privateMessage(7048), privateMessage(7048), key(0x20)},
         "MPEG  C:\\FILMS\\A.MPG  paused 0:10", "volume 10"},
        {"back at the start stays at 0:00", "MPEG", {key(0x25)}, "MPEG  (no file)  playing 0:00", "volume 10"},
        {"digits do not change the film", "MPEG X.MPG", {key(0x63)}, "MPEG  X.MPG  playing 0:00", "volume 10"},
        {"stop, then Enter plays again", "MPEG X.MPG", {key(0x27), key(0x82), privateMessage(7052)},
         "MPEG  X.MPG  playing 0:00", "volume 10"},
        {"TV and VCD keys choose the source", "TUNER", {privateMessage(7027)}, "MPEG  (no file)  playing 0:00",
         "volume 10"},
        {"Select switches the source", "MPEG", {key(0x29)}, "TUNER  channel 1", "volume 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset per case, so one case's show and inputs do not carry into the next.
        g_player = PlayerState{};
        HWND window = openPlayer(programInstance(), PlayerKind::vendor, c.arguments, SW_SHOWNORMAL);
        ASSERT_TRUE(window);
        give(window, c.inputs);
        EXPECT_EQ(itemText(window, IDC_SOURCE), c.source);
        EXPECT_EQ(itemText(window, IDC_SOUND), c.sound);
        DestroyWindow(window);
        pump();
    }
}

TEST_F(PlayerTest, ListsTheLastTwentyInputsWithTheirSource) {
    HWND window = openPlayer(programInstance(), PlayerKind::vendor, "TUNER", SW_SHOWNORMAL);
    ASSERT_TRUE(window);
    char title[64] = "";
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "ATI VIDEO PLAYER");
    EXPECT_EQ(FindWindowA(nullptr, "ATI VIDEO PLAYER"), window);

    std::vector<Input> inputs;
    // Thirty private messages, 7026 to 7055, then three keys: 33 inputs, of which the list keeps
    // the last 20.
    for (UINT number = 7026; number <= 7055; ++number) inputs.push_back(privateMessage(number));
    inputs.push_back(key(0x61));
    inputs.push_back(key(0x5B));
    inputs.push_back(key(0x42));
    give(window, inputs);
    std::vector<std::string> lines = inputLines(window);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.front(), "message 7039: Select source");  // the thirteen before it have scrolled away
    // The 20 kept inputs are numbers 14 to 33; the last three are keys, so the line four from the
    // end is input 30, message 7055.
    EXPECT_EQ(lines[lines.size() - 4], "message 7055: Windows key");
    EXPECT_EQ(lines[lines.size() - 3], "key NUMPAD1: digit 1");
    // A key with no meaning to the player is still listed, by name where it has one (LWIN) and by
    // code otherwise (0x42).
    EXPECT_EQ(lines[lines.size() - 2], "key LWIN");
    EXPECT_EQ(lines.back(), "key 0x42");

    give(window, {privateMessage(7056)});
    EXPECT_FALSE(IsWindow(window)) << "the close message ends the player";
}

// The agent's window as a registering player finds it, keeping what it was sent.
std::vector<std::pair<WPARAM, LPARAM>> g_registrations;
LRESULT CALLBACK agentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRegisterWithAgent) g_registrations.emplace_back(wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window of the agent's class that lists the registrations it gets.
HWND openAgentStandIn() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = agentProc;
    wc.hInstance = programInstance();
    wc.lpszClassName = kAgentClass;
    if (!RegisterClassA(&wc)) return nullptr;
    // Cleared before the window exists, so each test counts only the registrations it causes.
    g_registrations.clear();
    return CreateWindowExA(0, kAgentClass, " agent ", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, programInstance(), nullptr);
}
void closeAgentStandIn(HWND agent) {
    DestroyWindow(agent);
    // Unregistering lets the next test's openAgentStandIn register the class again.
    UnregisterClassA(kAgentClass, programInstance());
}

TEST_F(PlayerTest, RegisteringPlayerRegistersWithTheAgentAndClearsItOnExit) {
    // With no window of the agent's class, the registering player still opens and says so in its
    // agent line.
    HWND alone = openPlayer(programInstance(), PlayerKind::registering, "", SW_SHOWNORMAL);
    ASSERT_TRUE(alone);
    EXPECT_EQ(itemText(alone, IDC_AGENT),
              "no remote-control agent yet: one started later finds this window by its title");
    DestroyWindow(alone);
    pump();

    HWND agent = openAgentStandIn();
    ASSERT_TRUE(agent);

    g_player = PlayerState{};
    HWND player = openPlayer(programInstance(), PlayerKind::registering, "TUNER", SW_SHOWNORMAL);
    ASSERT_TRUE(player);
    pump();
    char title[64] = "";
    GetWindowTextA(player, title, sizeof title);
    EXPECT_STREQ(title, "Remote Control");
    EXPECT_EQ(itemText(player, IDC_AGENT), "registered with the remote-control agent");
    ASSERT_EQ(g_registrations.size(), 1u);
    // A registration carries the player's window in wParam and the agent's tag in lParam.
    EXPECT_EQ(g_registrations[0], std::make_pair(reinterpret_cast<WPARAM>(player), LPARAM{0x474C454E}));

    PostMessageA(player, 7056, 0, 0);
    pump();
    EXPECT_FALSE(IsWindow(player));
    ASSERT_EQ(g_registrations.size(), 2u);
    // On exit the player clears its registration by sending window 0 with the same tag.
    EXPECT_EQ(g_registrations[1], std::make_pair(WPARAM{0}, LPARAM{0x474C454E}));

    // The vendor's player never registers.
    g_player = PlayerState{};
    HWND vendor = openPlayer(programInstance(), PlayerKind::vendor, "TUNER", SW_SHOWNORMAL);
    pump();
    DestroyWindow(vendor);
    pump();
    // Still two: opening and closing the vendor's player sent the agent nothing.
    EXPECT_EQ(g_registrations.size(), 2u);
    closeAgentStandIn(agent);
}

TEST_F(PlayerTest, OnlyThePlayerStillRegisteredClearsTheRegistration) {
    HWND agent = openAgentStandIn();
    ASSERT_TRUE(agent);
    const LPARAM tag = 0x474C454E;
    HWND older = openPlayer(programInstance(), PlayerKind::registering, "TUNER", SW_SHOWNORMAL);
    HWND newer = openPlayer(programInstance(), PlayerKind::registering, "TUNER", SW_SHOWNORMAL);
    ASSERT_TRUE(older && newer);
    pump();
    ASSERT_EQ(g_registrations.size(), 2u);
    EXPECT_EQ(g_registrations[1], std::make_pair(reinterpret_cast<WPARAM>(newer), tag)) << "the latest registration wins";

    DestroyWindow(older);
    pump();
    EXPECT_EQ(g_registrations.size(), 2u) << "the older player leaves the newer one registered";
    DestroyWindow(newer);
    pump();
    ASSERT_EQ(g_registrations.size(), 3u);
    EXPECT_EQ(g_registrations[2], std::make_pair(WPARAM{0}, tag)) << "the registered player clears it";
    // Both players are gone; with the handle cleared, TearDown skips DestroyWindow.
    g_player.window = nullptr;
    closeAgentStandIn(agent);
}

TEST_F(PlayerTest, OpensTheCloseTestWindowsItIsAskedFor) {
    // Priority 6 is outside 1 to 5, so the call fails and opens no window, not even the one for
    // the valid 2.
    EXPECT_FALSE(openCloseTestWindows(programInstance(), {2, 6}, SW_SHOWNORMAL));
    EXPECT_FALSE(FindWindowA("TPlayerForm", "PlayDeck")) << "a wrong priority opens none";

    ASSERT_TRUE(openCloseTestWindows(programInstance(), {2, 5}, SW_SHOWNORMAL));
    // openWindows counts the windows the program has open, here the two asked for.
    EXPECT_EQ(g_player.openWindows, 2);
    EXPECT_FALSE(FindWindowA("WINTVCLASS", "WinTV"));
    HWND playDeck = FindWindowA("TPlayerForm", "PlayDeck");
    HWND screen = FindWindowA("DisplayScreen", "ScreenWindow");
    ASSERT_TRUE(playDeck);
    ASSERT_TRUE(screen);
    SendMessageA(playDeck, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(playDeck));
    SendMessageA(screen, WM_CLOSE, 0, 0);
    EXPECT_EQ(g_player.openWindows, 0);
    // The quit message is posted rather than dispatched, so it is looked for in the queue.
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the last window gone ends the program";

    // An empty list opens all five, each then found by the class and title kCloseTestWindows
    // gives.
    ASSERT_TRUE(openCloseTestWindows(programInstance(), {}, SW_SHOWNORMAL));
    EXPECT_EQ(g_player.openWindows, 5);
    for (const CloseTestWindow& w : kCloseTestWindows) {
        HWND window = FindWindowA(w.className, w.title);
        EXPECT_TRUE(window) << w.className;
        DestroyWindow(window);
    }
    pump();
}

}  // namespace
