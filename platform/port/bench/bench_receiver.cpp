// What the remote-control agent does every 20 ms: one read of the receiver card's port and one
// lookup of a window by its title, with 50 windows on the desktop. Together they must stay well
// under 20 us, so that an idle agent costs about 0.1 % of a core.
#include "kernel/testing/test_pc.h"
#include "port/port_input.h"
#include "win/conio.h"
#include "win/user.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A PC whose desktop shows 50 windows, none of them the player looked for.
class BusyDesktop {
public:
    BusyDesktop() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "BenchWindow";
        RegisterClassA(&wc);
        for (int i = 0; i < 50; ++i)
            windows_.push_back(CreateWindowExA(0, "BenchWindow", ("Window " + std::to_string(i)).c_str(),
                                               WS_OVERLAPPEDWINDOW | WS_VISIBLE, i, i, 200, 100, nullptr, nullptr, nullptr,
                                               nullptr));
    }
    ~BusyDesktop() {
        for (HWND w : windows_) DestroyWindow(w);
        UnregisterClassA("BenchWindow", nullptr);
    }

private:
    platform::testing::TestPc pc_;
    std::vector<HWND> windows_;
};

void BM_ReceiverPortRead(benchmark::State& state) {
    platform::testing::TestPc pc;
    for (auto _ : state) benchmark::DoNotOptimize(_inp(0x240));
}
BENCHMARK(BM_ReceiverPortRead);

void BM_FindWindowByTitleAmong50(benchmark::State& state) {
    BusyDesktop desktop;
    for (auto _ : state) benchmark::DoNotOptimize(FindWindowA(nullptr, "ATI VIDEO PLAYER"));
}
BENCHMARK(BM_FindWindowByTitleAmong50);

// The agent's tick: both, as it does them.
void BM_AgentTickReads(benchmark::State& state) {
    BusyDesktop desktop;
    for (auto _ : state) {
        benchmark::DoNotOptimize(_inp(0x240));
        benchmark::DoNotOptimize(FindWindowA(nullptr, "ATI VIDEO PLAYER"));
    }
}
BENCHMARK(BM_AgentTickReads);

}  // namespace

BENCHMARK_MAIN();
