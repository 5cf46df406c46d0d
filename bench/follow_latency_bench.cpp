// How fast the strip follows: the real program on a private Xvfb + openbox desktop with two
// windows; the time from asking the window manager to move a window (or to activate the other
// one) to the strip's window standing at its new place, as the X server reports it. Timed
// from the request, so the window manager's own work is included; printed as median and worst.
#include "ChildProcess.h"
#include "ProgramCopy.h"
#include "TestWindow.h"
#include "VirtualDesktop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Steady = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int Rounds = 25;
// Between two single actions, as a user's come.
constexpr std::chrono::milliseconds Pause{150};
constexpr auto Deadline = std::chrono::seconds(3);

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Point&) const = default;
};

// The places of top-level windows as the X server announces them on this connection.
class StackWatch {
public:
    explicit StackWatch(const std::string& display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_) != 0)
            throw std::runtime_error("cannot connect to " + display);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
        xcb_flush(connection_);
    }
    ~StackWatch() { xcb_disconnect(connection_); }
    StackWatch(const StackWatch&) = delete;
    StackWatch& operator=(const StackWatch&) = delete;

    xcb_connection_t* connection() const { return connection_; }

    // The top-level window (a frame) that holds `window`.
    xcb_window_t topLevelOf(xcb_window_t window) const {
        for (;;) {
            std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr),
                &std::free);
            if (!tree || tree->parent == root_ || tree->parent == XCB_NONE)
                return window;
            window = tree->parent;
        }
    }

    Point placeOf(xcb_window_t window) const {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr),
            &std::free);
        return geometry ? Point{geometry->x, geometry->y} : Point{};
    }

    // Waits until `done` holds for the places announced since the last call; when it did,
    // the moment the deciding event was read.
    template <typename Done> std::optional<Steady::time_point> waitFor(Done done) {
        const auto end = Steady::now() + Deadline;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool configure = (event->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY;
                if (configure) {
                    const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                    places_[e->window] = Point{e->x, e->y};
                }
                std::free(event);
                if (configure && done(*this))
                    return Steady::now();
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Steady::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(left.count()));
        }
    }

    std::optional<Point> announced(xcb_window_t window) const {
        const auto found = places_.find(window);
        return found != places_.end() ? std::optional<Point>(found->second) : std::nullopt;
    }

    // Forgets what was announced, so that only what comes next counts.
    void forget() { places_.clear(); }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    std::map<xcb_window_t, Point> places_;
};

void report(const char* what, std::vector<double> latencies, int failed) {
    if (latencies.empty()) {
        std::printf("%-34s no strip followed (%d tries)\n", what, failed);
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies[latencies.size() / 2];
    std::printf("%-34s median %6.1f ms, worst %6.1f ms over %zu", what, median, latencies.back(),
                latencies.size());
    if (failed > 0)
        std::printf(" (%d not followed within %lld s)", failed,
                    static_cast<long long>(Deadline.count()));
    std::printf("\n");
}

void activate(VirtualDesktop& desktop, xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = desktop.atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // from a pager
    xcb_send_event(desktop.connection(), 0, desktop.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(desktop.connection());
}

} // namespace

int main() {
    VirtualDesktop desktop;
    TestWindow first(desktop, {.title = "First", .x = 60, .y = 60, .width = 700});
    TestWindow second(desktop, {.title = "Second", .x = 160, .y = 420, .width = 620});
    first.activate();
    ProgramCopy program(HOVRA_PROGRAM_PATH);
    StackWatch watch(desktop.display());
    const std::unique_ptr<ChildProcess> clock = program.start(desktop);

    // The strip, found by the program's process id once it stands over the first window.
    std::optional<VirtualDesktop::TopLevel> strip;
    const auto end = Steady::now() + std::chrono::seconds(10);
    while (!strip && Steady::now() < end) {
        for (const auto& top : desktop.topLevels()) {
            if (top.pid == static_cast<std::uint32_t>(clock->pid()) && top.name == "Hovra0.02")
                strip = top;
        }
    }
    if (!strip) {
        std::fprintf(stderr, "follow_latency_bench: the strip never showed\n%s",
                     clock->output().c_str());
        return 1;
    }
    const xcb_window_t frames[] = {watch.topLevelOf(first.id()), watch.topLevelOf(second.id())};
    // Where the strip stands relative to each frame: the same for every place of the frame.
    Point offsets[2];
    for (int i : {1, 0}) {
        activate(desktop, i == 0 ? first.id() : second.id());
        watch.forget();
        watch.waitFor([&](const StackWatch& w) {
            const auto s = w.announced(strip->id);
            return s && w.placeOf(frames[i]).y < s->y && s->y < w.placeOf(frames[i]).y + 30;
        });
        const Point frame = watch.placeOf(frames[i]);
        const Point place = watch.placeOf(strip->id);
        offsets[i] = {place.x - frame.x, place.y - frame.y};
    }

    // Moves of the first window, each after a pause (a user's single moves) or right after the
    // strip followed the one before (a drag, paced at one placement a frame).
    const auto measureMoves = [&](std::chrono::milliseconds pause, std::vector<double>& times) {
        int missed = 0;
        for (int round = 0; round < Rounds; ++round) {
            std::this_thread::sleep_for(pause);
            const std::uint32_t to[] = {static_cast<std::uint32_t>(40 + (round % 5) * 37),
                                        static_cast<std::uint32_t>(30 + (round % 7) * 23)};
            watch.forget();
            const auto start = Steady::now();
            xcb_configure_window(desktop.connection(), first.id(),
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, to);
            xcb_flush(desktop.connection());
            const auto placed = watch.waitFor([&](const StackWatch& w) {
                const auto frame = w.announced(frames[0]);
                const auto s = w.announced(strip->id);
                return frame && s && *s == Point{frame->x + offsets[0].x, frame->y + offsets[0].y};
            });
            if (placed)
                times.push_back(Milliseconds(*placed - start).count());
            else
                ++missed;
        }
        return missed;
    };
    activate(desktop, first.id());
    std::vector<double> moves, dragSteps;
    const int movesMissed = measureMoves(Pause, moves);
    const int dragMissed = measureMoves(std::chrono::milliseconds(0), dragSteps);

    std::vector<double> focus;
    int focusMissed = 0;
    for (int round = 0; round < Rounds; ++round) {
        const int to = round % 2 == 0 ? 1 : 0;
        const Point frame = watch.placeOf(frames[to]);
        const Point expected{frame.x + offsets[to].x, frame.y + offsets[to].y};
        std::this_thread::sleep_for(Pause);
        watch.forget();
        const auto start = Steady::now();
        activate(desktop, to == 0 ? first.id() : second.id());
        const auto placed = watch.waitFor([&](const StackWatch& w) {
            const auto s = w.announced(strip->id);
            return s && *s == expected;
        });
        if (placed)
            focus.push_back(Milliseconds(*placed - start).count());
        else
            ++focusMissed;
    }

    std::printf("follow latency, from the request to the strip at its new place:\n");
    report("  a window moved", moves, movesMissed);
    report("  another window activated", focus, focusMissed);
    report("  each step of a drag", dragSteps, dragMissed);
    clock->terminate();
    return movesMissed + focusMissed + dragMissed == 0 ? 0 : 1;
}
