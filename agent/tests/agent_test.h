// Runs the agent's window in this process on a fresh PC with the manual clock: a test moves the
// clock one 20 ms tick at a time and the window handles what came due. Steps can be run from
// inside the agent's modal loops (its About box, the open-file dialog).
#pragma once

#include "agent/agent_state.h"

#include "kernel/pc.h"
#include "kernel/testing/test_pc.h"
#include "port/receiver_queue.h"
#include "time/clock.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace agent_testing {

inline HINSTANCE programInstance() { return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000)); }

inline constexpr UINT kRunStep = WM_USER + 77;

class AgentTest : public ::testing::Test {
protected:
    AgentTest() { platform::clock::setMode(platform::clock::Mode::manual); }
    ~AgentTest() override { platform::clock::setMode(platform::clock::Mode::real); }

    void SetUp() override {
        current() = this;
        WNDCLASSA wc{};
        wc.lpfnWndProc = helperProc;
        wc.lpszClassName = "AgentTestHelper";
        ASSERT_NE(RegisterClassA(&wc), 0);
        helper_ = CreateWindowExA(0, "AgentTestHelper", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        stopAgent();
        DestroyWindow(helper_);
        UnregisterClassA("AgentTestHelper", nullptr);
        current() = nullptr;
    }

    // Starts the agent as its program does, up to the message loop.
    HWND startAgent() {
        HWND window = startAgentWindow(programInstance());
        pump();
        return window;
    }
    // Ends it as its system menu's Close does, and takes what it left in the queue.
    void stopAgent() {
        if (agent.window && IsWindow(agent.window)) SendMessageA(agent.window, WM_CLOSE, 0, 0);
        pump();
        UnregisterClassA(kAgentClass, programInstance());
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    static void pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // One poll period of the clock, and what came due handled.
    static void tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            platform::clock::advance(20);
            pump();
        }
    }

    // Holds the remote's key CODE for READS reads of the receiver card.
    static void press(std::uint8_t code, std::uint32_t reads = 1) {
        const platform::port::Press presses[] = {{code, reads}};
        platform::port::ReceiverQueue(platform::port::receiverQueueFile(platform::Pc::current().runFolder()))
            .press(presses);
    }

    // The keyboard and mouse events injected since the last call, as the desktop recorded them,
    // without their time and program: "key    down vk 0x12 scan 0x11 flags 0xE0 extra 0".
    std::vector<std::string> newInput() { return newLines(platform::Pc::current().inputLog(), inputSeen_, "pid "); }
    // The command lines of the programs started since the last call.
    std::vector<std::string> newStarts() {
        std::vector<std::string> starts;
        for (const std::string& line : newLines(platform::Pc::current().eventLog(), eventsSeen_, ""))
            if (line.rfind("start ", 0) == 0) starts.push_back(line.substr(line.find(' ', 6) + 1));
        return starts;
    }

    // Runs STEP inside the next message loop, with the then active window.
    void whenLooping(std::function<void(HWND)> step) {
        steps_.push_back(std::move(step));
        PostMessageA(helper_, kRunStep, 0, 0);
    }

    platform::testing::TestPc pc;

private:
    static AgentTest*& current() {
        static AgentTest* test = nullptr;
        return test;
    }
    static LRESULT CALLBACK helperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kRunStep && current() && !current()->steps_.empty()) {
            auto step = std::move(current()->steps_.front());
            current()->steps_.pop_front();
            step(GetActiveWindow());
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    // Lines of FILE after the first SEEN, each from after AFTER and the word behind it.
    static std::vector<std::string> newLines(const std::filesystem::path& file, std::size_t& seen, const char* after) {
        std::vector<std::string> lines;
        std::ifstream in(file, std::ios::binary);
        std::size_t index = 0;
        for (std::string line; std::getline(in, line); ++index) {
            if (index < seen) continue;
            if (*after) {
                std::size_t at = line.find(after);
                if (at == std::string::npos) continue;
                at = line.find_first_not_of(' ', line.find(' ', at + std::strlen(after)));
                line = line.substr(at);
            }
            lines.push_back(line);
        }
        seen = index;
        return lines;
    }

    HWND helper_ = nullptr;
    std::size_t inputSeen_ = 0;
    std::size_t eventsSeen_ = 0;
    std::deque<std::function<void(HWND)>> steps_;
};

}  // namespace agent_testing
