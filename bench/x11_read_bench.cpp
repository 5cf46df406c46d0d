// One tick's window read against a real X server: wall time per read and X round trips per
// read, on a private Xvfb + openbox desktop with one active, decorated window. Nothing changes
// on the desktop meanwhile, so after the first this is a quiet tick's read: the events that
// arrived are taken, and nothing is asked of the server.
#include "TestWindow.h"
#include "VirtualDesktop.h"
#include "platform/x11/X11Platform.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Desktop {
    VirtualDesktop desktop;
    TestWindow window{desktop, {.title = "Benchmark window \xE6\x99\x82\xE8\xA8\x88"}};
};

Desktop& sharedDesktop() {
    static Desktop d;
    return d;
}

void BM_X11ReadWindow(benchmark::State& state) {
    X11Platform platform(sharedDesktop().desktop.display().c_str());
    WindowFacts snapshot;
    const std::uint64_t before = platform.roundTrips();
    for (auto _ : state) {
        platform.readWindow(snapshot);
        benchmark::DoNotOptimize(snapshot.style);
    }
    state.counters["round_trips_per_read"] = benchmark::Counter(
        static_cast<double>(platform.roundTrips() - before), benchmark::Counter::kAvgIterations);
    if (snapshot.title.empty()) {
        state.SkipWithError("the benchmark window was not read");
    }
}
BENCHMARK(BM_X11ReadWindow)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_SysfsPowerRead(benchmark::State& state) {
    X11Platform platform(sharedDesktop().desktop.display().c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform.readPower());
    }
}
BENCHMARK(BM_SysfsPowerRead)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
