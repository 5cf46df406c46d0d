// One tick's window read against a real X server: wall time per read and X round trips per
// read, on a private Xvfb + openbox desktop with one active, decorated window. Nothing changes
// on the desktop meanwhile, so after the first this is a quiet tick's read: the events that
// arrived are taken, and nothing is asked of the server. Beside it, one tick's power read, on
// the machine's own folder and on a laptop's folder in a temporary folder.
#include "TestWindow.h"
#include "VirtualDesktop.h"
#include "platform/linux/SysfsPower.h"
#include "platform/x11/X11Platform.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace fs = std::filesystem;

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

// A laptop's power-supply folder in a temporary folder: an offline mains supply and `batteries`
// discharging batteries with the attributes of an ACPI battery.
class PowerTree {
public:
    explicit PowerTree(int batteries) {
        std::string pattern = (fs::temp_directory_path() / "hovra-power-XXXXXX").string();
        FRoot = ::mkdtemp(pattern.data());
        write("AC", {{"type", "Mains"}, {"online", "0"}});
        for (int n = 0; n < batteries; ++n) {
            write("BAT" + std::to_string(n), {{"type", "Battery"},
                                              {"status", "Discharging"},
                                              {"present", "1"},
                                              {"technology", "Li-ion"},
                                              {"capacity", "80"},
                                              {"energy_now", "40000000"},
                                              {"energy_full", "50000000"},
                                              {"energy_full_design", "57000000"},
                                              {"power_now", "9000000"},
                                              {"voltage_min_design", "11400000"},
                                              {"voltage_now", "12100000"},
                                              {"model_name", "5B10W13975"}});
        }
    }
    ~PowerTree() { fs::remove_all(FRoot); }
    const fs::path& root() const { return FRoot; }

private:
    void write(const std::string& supply,
               std::initializer_list<std::pair<const char*, const char*>> files) {
        fs::create_directories(FRoot / supply);
        for (const auto& [name, value] : files) {
            std::ofstream(FRoot / supply / name) << value << '\n';
        }
    }

    fs::path FRoot;
};

// One tick's power read: the machine's own folder (Arg -1), or a laptop's tree with no, one
// or two batteries.
void BM_SysfsPowerRead(benchmark::State& state) {
    const int batteries = static_cast<int>(state.range(0));
    std::optional<PowerTree> tree;
    if (batteries >= 0) {
        tree.emplace(batteries);
    }
    SysfsPower power(tree ? tree->root() : fs::path("/sys/class/power_supply"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(power.read());
    }
}
BENCHMARK(BM_SysfsPowerRead)
    ->Arg(-1)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
