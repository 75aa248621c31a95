// The agent, the players and the receiver card in one PC, as separate programs: keys pressed on
// the card reach the vendor's player by its title, a registering player by its registration,
// and the keyboard when no player runs.
#include "automation/automation.h"
#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"
#include "port/receiver_queue.h"
#include "process/programs.h"
#include "win/process.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace automation = platform::automation;
using std::chrono::steady_clock;

// The player's list of inputs: the static lines 100 to 119.
std::vector<std::string> playerInputs(const std::string& title) {
    automation::Window player = automation::findWindow(title, 5000);
    std::vector<std::string> lines;
    for (const automation::Control& c : player.controls)
        if (c.id >= 100 && c.id < 120 && !automation::text(c).empty()) lines.push_back(automation::text(c));
    return lines;
}

// Waits up to ten seconds for WANTED to hold, looking again each time this thread's timer ticks.
bool waitFor(const std::function<bool()>& wanted) {
    const auto deadline = steady_clock::now() + std::chrono::seconds(10);
    UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
    bool held = wanted();
    MSG msg;
    while (!held && steady_clock::now() < deadline && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageA(&msg);
        held = wanted();
    }
    KillTimer(nullptr, timer);
    return held;
}

bool listed(const std::string& title, const std::string& line) {
    std::vector<std::string> lines = playerInputs(title);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void pressKeys(std::initializer_list<std::uint8_t> codes) {
    std::vector<platform::port::Press> presses;
    for (std::uint8_t code : codes) {
        presses.push_back({code, 1});
        presses.push_back({0, 1});
    }
    platform::port::ReceiverQueue queue(platform::port::receiverQueueFile(platform::Pc::current().runFolder()));
    queue.press(presses);
}

class AgentEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(pc.host("C:\\RCAGENT"));
        std::filesystem::create_directories(pc.host("C:\\TVPLAYER"));
        std::filesystem::copy_file(KIT_AGENT_PROGRAM, pc.host("C:\\RCAGENT\\RCAGENT.EXE"));
        std::filesystem::copy_file(KIT_PLAYER_PROGRAM, pc.host("C:\\WINDOWS\\ATIPLAY.EXE"));
        std::filesystem::copy_file(KIT_PLAYER_PROGRAM, pc.host("C:\\TVPLAYER\\PLAYER.EXE"));
    }
    void TearDown() override {
        for (HWND w : {FindWindowA(nullptr, "ATI VIDEO PLAYER"), FindWindowA(nullptr, "Remote Control"),
                       FindWindowA("GLENTA", nullptr)})
            if (w) PostMessageA(w, WM_CLOSE, 0, 0);
        EXPECT_TRUE(platform::process::waitForNoPrograms(std::chrono::seconds(20)));
    }

    platform::testing::TestPc pc;
};

TEST_F(AgentEndToEndTest, KeysReachThePlayersAndTheKeyboard) {
    ASSERT_GT(WinExec("C:\\RCAGENT\\RCAGENT.EXE", SW_SHOWNORMAL), 31u);
    ASSERT_NO_THROW(automation::findWindow("GLENTA", 5000));
    // A second copy ends at once and leaves the first alone.
    ASSERT_GT(WinExec("C:\\RCAGENT\\RCAGENT.EXE", SW_SHOWNORMAL), 31u);
    EXPECT_TRUE(waitFor([] {
        std::ifstream log(platform::Pc::current().eventLog());
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        return text.find(" exit 0") != std::string::npos;
    }));
    EXPECT_EQ(automation::trayIcons().size(), 1u);

    // No player: the TV key starts the vendor's tuner.
    pressKeys({95});
    automation::Window vendor = automation::findWindow("ATI VIDEO PLAYER", 10000);
    EXPECT_EQ(automation::text(vendor, 10), "TUNER  channel 1");
    pressKeys({92, 75});
    EXPECT_TRUE(waitFor([] { return listed("ATI VIDEO PLAYER", "message 7046: up volume"); }));
    EXPECT_EQ(playerInputs("ATI VIDEO PLAYER"),
              (std::vector<std::string>{"message 7030: digit 3", "message 7046: up volume"}));
    EXPECT_EQ(automation::text(automation::findWindow("ATI VIDEO PLAYER", 0), 10), "TUNER  channel 3");

    // A registering player takes the keys over, and gives them back when it closes.
    ASSERT_GT(WinExec("C:\\TVPLAYER\\PLAYER.EXE MPEG C:\\FILM.MPG", SW_SHOWNORMAL), 31u);
    automation::Window registering = automation::findWindow("Remote Control", 10000);
    EXPECT_EQ(automation::text(registering, 12), "registered with the remote-control agent");
    pressKeys({94, 71});
    EXPECT_TRUE(waitFor([] { return listed("Remote Control", "message 7051: Space pause"); }));
    EXPECT_EQ(playerInputs("Remote Control"),
              (std::vector<std::string>{"message 7028: digit 1", "message 7051: Space pause"}));
    pressKeys({64});
    EXPECT_TRUE(waitFor([] { return FindWindowA(nullptr, "Remote Control") == nullptr; }))
        << "the close key's message ends the registered player";
    pressKeys({89});
    EXPECT_TRUE(waitFor([] { return listed("ATI VIDEO PLAYER", "message 7033: digit 6"); }))
        << "its null registration hands the keys back";

    // Without any player, the system keys are typed.
    PostMessageA(FindWindowA(nullptr, "ATI VIDEO PLAYER"), WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitFor([] { return FindWindowA(nullptr, "ATI VIDEO PLAYER") == nullptr; }));
    pressKeys({72});
    const std::filesystem::path inputLog = platform::Pc::current().inputLog();
    auto typedTab = [&] {
        std::ifstream in(inputLog);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("key    up   vk 0x09 scan 0x0D flags 0x2") != std::string::npos;
    };
    EXPECT_TRUE(waitFor(typedTab));
}

}  // namespace
