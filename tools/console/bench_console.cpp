// The console's delay from a window's repaint to the change reaching a page, and the bytes that
// a typical change costs: one step of a progress bar, as the copy dialog shows it.
#include "console_server.h"
#include "tests/console_client.h"

#include "kernel/testing/test_pc.h"
#include "win/paint.h"
#include "win/user.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

int gProgress = 0;  // the bar's filled width in pixels

LRESULT CALLBACK barProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT bar{10, 40, 10 + gProgress % 300, 56};
        FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void BM_RepaintToPage(benchmark::State& state) {
    platform::testing::TestPc pc;
    WNDCLASSA wc{};
    wc.lpfnWndProc = barProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Bar";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "Bar", "copy", WS_POPUP | WS_VISIBLE, 150, 150, 340, 100, nullptr, nullptr, nullptr, nullptr);
    UpdateWindow(window);
    console::ConsoleServer server(console::ServerOptions{"127.0.0.1", 0, "bench"});
    std::thread serving([&] { server.run(); });
    {
        console::testing::Client page(server.port());
        page.send("GET /events?token=bench HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n\r\n");
        while (page.event().name != "programs") {
        }
        std::size_t before = page.received();
        for (auto _ : state) {
            gProgress += 6;  // one step of the bar
            InvalidateRect(window, nullptr, TRUE);
            UpdateWindow(window);
            if (page.event().name != "screen") {
                state.SkipWithError("no screen update came");
                break;
            }
        }
        state.counters["bytes_per_change"] =
            benchmark::Counter(static_cast<double>(page.received() - before), benchmark::Counter::kAvgIterations);
    }
    server.stop();
    serving.join();
    DestroyWindow(window);
    UnregisterClassA("Bar", nullptr);
}
BENCHMARK(BM_RepaintToPage)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
