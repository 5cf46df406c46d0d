// The clock on a headless GNOME Shell 43 with its extension, in one run of the shell:
// - how fast the strip follows a move and a focus change, from the change (made through the
//   shell's Eval) to the strip's actor at its new place, in the shell's own clock and paints;
// - the program's CPU time and wake-ups (context switches of all its threads) at rest;
// - the shell's CPU time over the same span with the clock and its extension, and then again
//   with the extension disabled and the clock ended.
//   gnome_shell_bench [seconds at rest, default 60]
#include "ChildProcess.h"
#include "GnomeShellSession.h"
#include "ProcessUsage.h"
#include "ProgramCopy.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int Rounds = 20;
// A JavaScript expression to splice into larger scripts, evaluated afresh at each use. It gives
// undefined while no actor has that name, hence the `?.` and `!` around it where the strip may be
// missing.
const std::string Strip = "global.window_group.get_children().find(a => a.name === 'hovra-strip')";

// The title goes unescaped into a single-quoted JavaScript string, so it must not contain an
// apostrophe or a backslash.
std::string windowNamed(const std::string& title) {
    return "global.display.list_all_windows().find(w => w.title === '" + title + "')";
}

// The credentials are created inside the shell's own process, so they carry the shell's pid. A
// reply that does not start with a number makes std::stol throw.
pid_t shellPid(GnomeShellSession& session) {
    return static_cast<pid_t>(
        std::stol(session.eval("new imports.gi.Gio.Credentials().get_unix_pid()")));
}

// `frames` counts the stage's after-paint signals between the change and the arrival, not a figure
// derived from `ms`.
struct Sample {
    double ms = 0;
    int frames = 0;
};

// One change and the strip's arrival at (x, y), as the shell saw them.
bool follow(GnomeShellSession& session, const std::string& change, int x, int y, Sample& sample) {
    session.eval("(() => { const s = " + Strip +
                 "; global._hovraPaints = 0; global._hovraPaintHook = global._hovraPaintHook ??"
                 " global.stage.connect('after-paint', () => global._hovraPaints++);"
                 " global._hovraArrived = null; global._hovraStart = GLib.get_monotonic_time();"
                 " const arrive = () => { if (global._hovraArrived === null && s.x === " +
                 std::to_string(x) + " && s.y === " + std::to_string(y) +
                 ") global._hovraArrived = [GLib.get_monotonic_time() - global._hovraStart,"
                 " global._hovraPaints]; }; global._hovraWatch = [s.connect('notify::x', arrive),"
                 " s.connect('notify::y', arrive)]; " +
                 change + "; return true; })()");
    // Polling from here does not distort the sample, as the arrival time was already recorded
    // inside the shell.
    const bool arrived = session.waitFor("global._hovraArrived !== null", 3s);
    // Disconnects the watchers after a timeout too, otherwise they would pile up from round to
    // round. The paint handler stays connected for the next call.
    const std::string figures = session.evalString(
        "(() => { const s = " + Strip +
        "; global._hovraWatch.forEach(id => s.disconnect(id)); return global._hovraArrived ?"
        " `${global._hovraArrived[0]} ${global._hovraArrived[1]}` : ''; })()");
    long long us = 0;
    // An arrival between the timeout and this read still counts as missed, because `arrived` is
    // already false. Microseconds become milliseconds: 16700 gives 16.7.
    if (arrived && std::sscanf(figures.c_str(), "%lld %d", &us, &sample.frames) == 2) {
        sample.ms = static_cast<double>(us) / 1000.0;
        return true;
    }
    return false;
}

// The strip must exist when this is called, and stand on whole pixels, since `%d` stops at a
// decimal point. Values that cannot be read stay 0.
std::pair<int, int> stripPlace(GnomeShellSession& session) {
    int x = 0, y = 0;
    std::sscanf(session.evalString("(() => { const s = " + Strip + "; return `${s.x} ${s.y}`; })()")
                    .c_str(),
                "%d %d", &x, &y);
    return {x, y};
}

void printSamples(const char* what, std::vector<Sample> samples) {
    if (samples.empty()) {
        std::printf("%-14s no sample\n", what);
        return;
    }
    // Whole samples are sorted by time, so the paint count printed beside the median belongs to
    // that same round and is not a median of its own.
    std::sort(samples.begin(), samples.end(),
              [](const Sample& a, const Sample& b) { return a.ms < b.ms; });
    // With an even count this is the upper of the two middle samples: index 10 of 20.
    const Sample& median = samples[samples.size() / 2];
    // Searched separately because the slowest round need not be the one with the most paints.
    int maxFrames = 0;
    for (const Sample& s : samples) {
        maxFrames = std::max(maxFrames, s.frames);
    }
    std::printf("%-14s median %6.1f ms (%.1f frames at 60 Hz, %d painted), worst %6.1f ms "
                "(%d painted), %zu rounds\n",
                what, median.ms, median.ms / (1000.0 / 60.0), median.frames, samples.back().ms,
                maxFrames, samples.size());
}

std::unique_ptr<ChildProcess> startWindow(GnomeShellSession& session, const std::string& title) {
    ChildProcess::Spec spec;
    spec.argv = {"gjs", HOVRA_TEST_WINDOW_SCRIPT, "4", title, "header"};
    spec.setEnv = session.clientEnvironment();
    spec.setEnv.push_back("GDK_BACKEND=wayland");
    auto window = std::make_unique<ChildProcess>(spec);
    // Being listed is not enough: the window's actor must exist and be visible. The `?.` chain
    // keeps the condition undefined until then.
    if (!session.waitFor(windowNamed(title) + "?.get_compositor_private()?.visible", 30s)) {
        throw std::runtime_error("the window " + title + " did not show");
    }
    return window;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and so becomes 5, as does 2. The value is also a
    // divisor further down, so it must not be zero.
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    GnomeShellSession session(GnomeShellSession::Options{.extension = HOVRA_GNOME_EXTENSION_43});
    const pid_t shell = shellPid(session);
    auto first = startWindow(session, "Bench One");
    auto second = startWindow(session, "Bench Two");
    session.eval(windowNamed("Bench Two") + ".move_frame(true, 500, 300); true");

    ProgramCopy program(HOVRA_PROGRAM_PATH);
    ChildProcess::Spec spec;
    spec.argv = {program.program().string()};
    spec.setEnv = session.clientEnvironment();
    spec.workingFolder = program.folder();
    spec.outputFile = program.folder() / "clock.txt";
    ChildProcess clock(spec);
    session.eval(windowNamed("Bench One") + ".activate(global.get_current_time()); true");
    if (!session.waitFor(Strip + "?.visible", 30s)) {
        std::fprintf(stderr, "the strip did not show: %s\n", clock.output().c_str());
        return 1;
    }

    // Where the strip stands over each window, learnt once.
    std::pair<int, int> over[2];
    // Bench Two comes first so that Bench One ends up active; round 0 below activates Bench Two
    // and is thus a real focus change.
    for (int i : {1, 0}) {
        const std::string title = i == 0 ? "Bench One" : "Bench Two";
        session.eval(windowNamed(title) + ".activate(global.get_current_time()); true");
        session.waitFor("global.display.focus_window?.title === '" + title + "'", 5s);
        session.waitFor(Strip + "?.visible", 5s);
        std::this_thread::sleep_for(200ms); // settled: the follow steps are paced by frames
        over[i] = stripPlace(session);
    }
    std::vector<Sample> moves, focus;
    for (int round = 0; round < Rounds; ++round) {
        Sample sample;
        const int to = round % 2 == 0 ? 1 : 0;
        const std::string title = to == 0 ? "Bench One" : "Bench Two";
        // A round without an arrival is dropped, so the printed number of rounds falls below 20
        // when some were missed.
        if (follow(session, windowNamed(title) + ".activate(global.get_current_time())",
                   over[to].first, over[to].second, sample)) {
            focus.push_back(sample);
        }
        std::this_thread::sleep_for(150ms);
    }
    session.eval(windowNamed("Bench One") + ".activate(global.get_current_time()); true");
    session.waitFor("global.display.focus_window?.title === 'Bench One'", 5s);
    std::this_thread::sleep_for(200ms);
    for (int round = 0; round < Rounds; ++round) {
        Sample sample;
        const int dx = round % 2 == 0 ? 40 : -40;
        // Read anew each round, so a missed round does not shift the later targets. A strip at x
        // 300 is expected at 340 after a step of 40, with y unchanged.
        const auto [x, y] = stripPlace(session);
        const std::string move = "(() => { const w = " + windowNamed("Bench One") +
                                 "; const r = w.get_frame_rect(); w.move_frame(true, r.x + " +
                                 std::to_string(dx) + ", r.y); })()";
        if (follow(session, move, x + dx, y, sample)) {
            moves.push_back(sample);
        }
        std::this_thread::sleep_for(150ms);
    }
    std::printf("== follow on GNOME Shell 43 (Wayland, software rendering)\n");
    printSamples("focus change", focus);
    printSamples("move", moves);

    // At rest: the clock shows the seconds over the active window, nothing else happens.
    const UsageAtRest atRest = usageAtRest(clock.pid(), shell, seconds);
    const double shellWith = atRest.compositorCpu;

    // The shell and both test windows keep running, so the second measurement differs from the
    // first by the clock and its extension.
    clock.terminate();
    session.eval("Main.extensionManager.disableExtension('hovra-clock@hovra.org')");
    session.waitFor("!" + Strip, 10s);
    const double shellWithout = cpuAtRest(shell, seconds);

    printClockAtRest(atRest, seconds);
    std::printf("gnome-shell    %6.3f s CPU with the clock and its extension\n", shellWith);
    std::printf("gnome-shell    %6.3f s CPU without either\n", shellWithout);
    // The difference can come out negative, hence the printed sign. For example, 0.6 s more over
    // 60 s is 1.00 % of a core.
    std::printf("extension      %+6.3f s CPU more in the shell (%.2f %% of a core)\n",
                shellWith - shellWithout, 100.0 * (shellWith - shellWithout) / seconds);
    return 0;
}
