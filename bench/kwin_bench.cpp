// The clock on a headless KWin 5.27 with its script, in one run of KWin:
// - how fast the strip follows a move and a focus change: from KWin's change (made through a
//   script) to the script's strip window at its new place, timed inside KWin by a watcher
//   script (milliseconds of KWin's clock; the strip shows on the frame KWin composes next);
// - the program's CPU time and wake-ups (context switches of all its threads) at rest;
// - KWin's CPU time over the same span with the clock and its script, and then again with the
//   script unloaded and the clock ended.
//   kwin_bench [seconds at rest, default 60]
#include "ChildProcess.h"
#include "KWinSession.h"
#include "ProcessUsage.h"
#include "ProgramCopy.h"
#include "StripDecoder.h"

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
const char* const Titles[] = {"Bench One", "Bench Two"};

// Inside KWin: each focus change to, or move of, the active window starts a clock, and the
// program's answer that places the strip elsewhere stops it. The watcher reads the strip as the
// clock's script does (ReadStrip, over KWin's own bus connection, which the program answers),
// and gets each answer at the moment the script gets it and places its window.
constexpr const char* Watcher = R"js(
var known = 0, place = '', before = '', start = 0, armed = false, what = '', shown = false;
function read() {
    callDBus('org.hovra.Clock', '/org/hovra/Clock', 'org.hovra.Clock.Compositor1', 'ReadStrip',
             known | 0, function(reply) {
        const state = Array.isArray(reply) ? reply[0] : reply;
        if (!state || state.serial === undefined) {
            note('unread');
            return;
        }
        known = state.serial;
        place = state.shown ? state.x + ',' + state.y : '';
        if (state.shown && !shown) {
            shown = true;
            note('shown');
        }
        if (armed && place !== '' && place !== before) {
            armed = false;
            note(what + ' ' + (Date.now() - start));
        }
        read();
    });
}
function arm(kind) {
    before = place;
    start = Date.now();
    armed = true;
    what = kind;
}
const activated = workspace.windowActivated || workspace.clientActivated;
activated.connect(w => { if (w) arm('focus'); });
['Bench One', 'Bench Two'].forEach(t => {
    const w = named(t);
    w.frameGeometryChanged.connect(() => {
        if (active() && active().caption === t) arm('move');
    });
});
read();
)js";

std::string windowNamed(const std::string& title) {
    return "named('" + title + "')";
}

std::unique_ptr<ChildProcess> startWindow(KWinSession& session, const std::string& title) {
    ChildProcess::Spec spec;
    spec.argv = {HOVRA_QT_TEST_WINDOW, title};
    spec.setEnv = session.clientEnvironment();
    spec.setEnv.push_back("QT_QPA_PLATFORM=wayland");
    auto window = std::make_unique<ChildProcess>(spec);
    if (!session.waitFor(windowNamed(title) + " !== null", 30s)) {
        throw std::runtime_error("the window " + title + " did not show");
    }
    return window;
}

void activate(KWinSession& session, const std::string& title) {
    session.eval("activate(" + windowNamed(title) + "); return true;");
    session.waitFor("active() && active().caption === '" + title + "'", 5s);
}

// The milliseconds the watcher measured for one change, or a negative number.
double measured(KWinSession& session, const std::string& kind) {
    for (;;) {
        const std::string note = session.nextNote(3s);
        if (note.empty()) {
            return -1;
        }
        if (note.rfind(kind + " ", 0) == 0) {
            return std::stod(note.substr(kind.size() + 1));
        }
    }
}

void printSamples(const char* what, std::vector<double> samples) {
    if (samples.empty()) {
        std::printf("%-14s no sample\n", what);
        return;
    }
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    std::printf("%-14s median %5.0f ms (%.1f frames at 60 Hz), worst %5.0f ms, %zu rounds\n", what,
                median, median / (1000.0 / 60.0), samples.back(), samples.size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    KWinSession session(
        KWinSession::Options{.script = HOVRA_KWIN_SCRIPT_DIR, .buttonsOnRight = {}});
    const pid_t kwin = session.kwinPid();
    auto first = startWindow(session, Titles[0]);
    auto second = startWindow(session, Titles[1]);
    session.eval("const w = " + windowNamed(Titles[1]) +
                 "; const g = w.frameGeometry; w.frameGeometry = {x: 480, y: 360, width: g.width,"
                 " height: g.height}; return true;");

    ProgramCopy program(HOVRA_PROGRAM_PATH);
    ChildProcess::Spec spec;
    spec.argv = {program.program().string()};
    spec.setEnv = session.clientEnvironment();
    spec.unsetEnv = {"QT_QPA_PLATFORM"};
    spec.workingFolder = program.folder();
    spec.outputFile = program.folder() / "clock.txt";
    ChildProcess clock(spec);
    activate(session, Titles[0]);
    // The watcher's reads are answered once the script has attached: the strip on the screen.
    const auto waited = std::chrono::steady_clock::now();
    while (!StripDecoder::builtinFont().find(session.screenshot())) {
        if (std::chrono::steady_clock::now() - waited > 30s) {
            std::fprintf(stderr, "the strip did not show: %s\n", clock.output().c_str());
            return 1;
        }
        std::this_thread::sleep_for(100ms);
    }
    session.startWatcher(Watcher);
    if (const std::string note = session.nextNote(30s); note != "shown") {
        const std::string log = session.log();
        std::fprintf(stderr, "the strip did not show (%s): %s\n%s\n", note.c_str(),
                     clock.output().c_str(),
                     log.substr(log.size() > 2000 ? log.size() - 2000 : 0).c_str());
        return 1;
    }

    std::vector<double> focus, moves;
    for (int round = 0; round < Rounds; ++round) {
        session.eval("activate(" + windowNamed(Titles[(round + 1) % 2]) + "); return true;");
        if (const double ms = measured(session, "focus"); ms >= 0) {
            focus.push_back(ms);
        }
        std::this_thread::sleep_for(150ms);
    }
    activate(session, Titles[0]);
    std::this_thread::sleep_for(300ms);
    for (int round = 0; round < Rounds; ++round) {
        const int dx = round % 2 == 0 ? 40 : -40;
        session.eval("const w = " + windowNamed(Titles[0]) +
                     "; const g = w.frameGeometry; w.frameGeometry = {x: g.x + " +
                     std::to_string(dx) +
                     ", y: g.y, width: g.width, height: g.height}; return true;");
        if (const double ms = measured(session, "move"); ms >= 0) {
            moves.push_back(ms);
        }
        std::this_thread::sleep_for(150ms);
    }
    session.stopWatcher();
    std::printf("== follow on KWin 5.27 (Wayland, --virtual, software rendering)\n");
    printSamples("focus change", focus);
    printSamples("move", moves);

    // At rest: the clock shows the seconds over the active window, nothing else happens.
    const UsageAtRest atRest = usageAtRest(clock.pid(), kwin, seconds);
    const double kwinWith = atRest.compositorCpu;

    session.unloadScript();
    clock.waitForExit(10s);
    const double kwinWithout = cpuAtRest(kwin, seconds);

    printClockAtRest(atRest, seconds);
    std::printf("kwin_wayland   %6.3f s CPU with the clock and its script\n", kwinWith);
    std::printf("kwin_wayland   %6.3f s CPU without either\n", kwinWithout);
    std::printf("script         %+6.3f s CPU more in KWin (%.2f %% of a core)\n",
                kwinWith - kwinWithout, 100.0 * (kwinWith - kwinWithout) / seconds);
    return 0;
}
