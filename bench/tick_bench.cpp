// One tick of the clock without a window: the decision, caption and geometry, and the drawing
// of the caption into the strip image.
#include "core/app/Tick.h"
#include "core/controls/GlyphStrip.h"

#include <benchmark/benchmark.h>

namespace {

// The snapshot keeps a pointer to the settings, so they must outlive it; the benchmarks declare
// them first.
TickSnapshot typicalSnapshot(const ClockSettings& settings) {
    TickSnapshot snapshot;
    // Two different handles, so the foreground window is not the clock's own.
    snapshot.ownWindow = 0x1000;
    snapshot.foregroundWindow = 0x2000;
    snapshot.title = u"Untitled - Editor";
    snapshot.style = WindowStyle::Visible | WindowStyle::Caption | WindowStyle::SysMenu |
                     WindowStyle::MinimizeBox;
    snapshot.windowRect = {100, 50, 900, 650};
    snapshot.frameY = 4;
    snapshot.captionY = 19;
    snapshot.buttonX = 18;
    // The same moment as the fixed caption in BM_ComposeCaption: 15 January, 09:05:07.
    snapshot.now = {2024, 1, 15, 9, 5, 7, 2};
    snapshot.settings = &settings;
    snapshot.label = {GlyphStrip::BuiltinBitmapString, 6, 9};
    return snapshot;
}

ClockSettings withExclusions() {
    ClockSettings settings;
    for (int i = 0; i < 20; ++i) {
        // Twenty titles ending in A to T, none of them equal to the snapshot's title.
        settings.RmvList.push_back(u"Excluded window title " + std::u16string(1, u'A' + i));
    }
    return settings;
}

// Gives each pass a new time without a carry: after 59 comes 0 and the minute stays, so the
// benchmark runs through the same sixty moments again and again.
void nextSecond(LocalTime& now) {
    now.second = (now.second + 1) % 60;
}

// Snapshot to outcome, then the caption drawn from the built-in strip: what one tick computes.
void BM_PureTick(benchmark::State& state) {
    const ClockSettings settings = withExclusions();
    TickSnapshot snapshot = typicalSnapshot(settings);
    const RgbImage& base = GlyphStrip::builtin();
    for (auto _ : state) {
        const TickOutcome outcome = decideTick(snapshot);
        RgbImage strip = GlyphStrip::compose(base, GlyphStrip::BuiltinBitmapString,
                                             GlyphStrip::CellSize{6, 9}, outcome.caption);
        // Handing over the pixel pointer makes the result count as used, so the optimiser can't
        // drop the work being timed.
        benchmark::DoNotOptimize(strip.pixels.data());
        nextSecond(snapshot.now);
    }
}
// Nine runs reported only as aggregates such as mean, median and deviation, which shows the noise
// without nine separate rows.
BENCHMARK(BM_PureTick)->Repetitions(9)->ReportAggregatesOnly(true);

// The same snapshot and settings as BM_PureTick but without the drawing, so the gap between the
// two is roughly the cost of composing the strip.
void BM_DecideTick(benchmark::State& state) {
    const ClockSettings settings = withExclusions();
    TickSnapshot snapshot = typicalSnapshot(settings);
    for (auto _ : state) {
        TickOutcome outcome = decideTick(snapshot);
        benchmark::DoNotOptimize(outcome.caption.data());
        nextSecond(snapshot.now);
    }
}
BENCHMARK(BM_DecideTick)->Repetitions(9)->ReportAggregatesOnly(true);

// The drawing alone, with a constant caption of 19 characters, so that no time of decideTick is
// included.
void BM_ComposeCaption(benchmark::State& state) {
    const RgbImage& base = GlyphStrip::builtin();
    for (auto _ : state) {
        RgbImage strip = GlyphStrip::compose(base, GlyphStrip::BuiltinBitmapString,
                                             GlyphStrip::CellSize{6, 9}, u"01/15(M) 09:05:07 A");
        benchmark::DoNotOptimize(strip.pixels.data());
    }
}
BENCHMARK(BM_ComposeCaption)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
