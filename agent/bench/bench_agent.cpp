// The cost of the agent's idle tick as it runs every 20 ms: one read of the receiver card, one
// lookup of "ATI VIDEO PLAYER" by title, and the dispatch of the idle code, in CPU time. Under
// 20 us a tick, an idle agent costs about 0.1 % of a core.
#include "agent/agent_state.h"
#include "agent/receiver.h"

#include "kernel/testing/test_pc.h"
#include "win/user.h"

#include <benchmark/benchmark.h>

namespace {

HINSTANCE programInstance() { return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000)); }

void BM_AgentIdleTick(benchmark::State& state) {
    platform::testing::TestPc pc;
    HWND window = startAgentWindow(programInstance());
    if (!window) {
        state.SkipWithError("the agent's window could not be made");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(pollReceiver(window, kPollTimer));
    DestroyWindow(window);
    UnregisterClassA(kAgentClass, programInstance());
}
BENCHMARK(BM_AgentIdleTick);

}  // namespace

BENCHMARK_MAIN();
