// Startup of the real program: from starting the process to the first strip readable on the
// screen, on a private Xvfb + openbox desktop with one active window. The screen is read
// back with the glyph table; one read of the screen is the resolution of the figure.
#include "ChildProcess.h"
#include "ProgramCopy.h"
#include "ScreenReader.h"
#include "TestWindow.h"
#include "VirtualDesktop.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Steady = std::chrono::steady_clock;

struct Desktop {
    VirtualDesktop desktop;
    TestWindow window{desktop, {.title = "Startup benchmark window", .width = 700}};
    ProgramCopy program{HOVRA_PROGRAM_PATH};
    ScreenReader screen{desktop, StripDecoder::builtinFont()};
};

Desktop& sharedDesktop() {
    static Desktop d;
    return d;
}

// Seconds from start to the first strip, or a negative value when none showed in 10 s.
double secondsToFirstStrip(Desktop& d, double& screenReadSeconds) {
    const Steady::time_point start = Steady::now();
    const std::unique_ptr<ChildProcess> clock = d.program.start(d.desktop);
    double seconds = -1;
    while (Steady::now() - start < std::chrono::seconds(10)) {
        const Steady::time_point before = Steady::now();
        const bool shown = d.screen.readStrip().has_value();
        screenReadSeconds = std::chrono::duration<double>(Steady::now() - before).count();
        if (shown) {
            seconds = std::chrono::duration<double>(Steady::now() - start).count();
            break;
        }
    }
    clock->terminate();
    return seconds;
}

void BM_StartupToFirstStrip(benchmark::State& state) {
    Desktop& d = sharedDesktop();
    double screenRead = 0;
    for (auto _ : state) {
        const double seconds = secondsToFirstStrip(d, screenRead);
        if (seconds < 0) {
            state.SkipWithError("no strip showed within 10 seconds");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["screen_read_ms"] = screenRead * 1000;
}
BENCHMARK(BM_StartupToFirstStrip)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
