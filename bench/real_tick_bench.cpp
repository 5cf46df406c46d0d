// One real tick against an X server: the active window read over X11, the power read from
// sysfs and the decision, on a private Xvfb + openbox desktop with ten windows open. Besides
// the time it reports the X round trips of a tick and the bytes it exchanged with the
// server, counted by a relay that stands between the clock's connection and the server.
// Nothing changes on the desktop meanwhile: these are the figures of a tick at rest.
#include "TestWindow.h"
#include "VirtualDesktop.h"
#include "core/app/Tick.h"
#include "core/controls/GlyphStrip.h"
#include "platform/x11/X11Platform.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

sockaddr_un socketAddress(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    return address;
}

socklen_t addressLength(const std::string& path, bool abstract) {
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() +
                                  (abstract ? 1 : 0));
}

// Listens as X display :N (an abstract socket, found first by xcb) and relays every byte of
// each connection to the real server, counting the bytes each way.
class CountingRelay {
public:
    explicit CountingRelay(const std::string& serverDisplay) {
        serverPath_ = std::string("/tmp/.X11-unix/X").append(serverDisplay, 1);
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        for (int number = 200; number < 400; ++number) {
            std::string path = "/tmp/.X11-unix/X";
            path += std::to_string(number);
            const sockaddr_un address = socketAddress(path, true);
            if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address),
                       addressLength(path, true)) == 0) {
                display_ = std::to_string(number);
                display_.insert(display_.begin(), ':');
                break;
            }
        }
        if (display_.empty() || ::listen(listener_, 4) != 0 || ::pipe(stopPipe_) != 0)
            throw std::runtime_error("relay: cannot listen");
        thread_ = std::thread([this] { run(); });
    }
    ~CountingRelay() {
        const char stop = 1;
        [[maybe_unused]] const auto written = ::write(stopPipe_[1], &stop, 1);
        thread_.join();
        ::close(listener_);
        ::close(stopPipe_[0]);
        ::close(stopPipe_[1]);
    }

    const std::string& display() const { return display_; }
    std::uint64_t toServer() const { return toServer_; }
    std::uint64_t toClient() const { return toClient_; }

private:
    int connectToServer() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = socketAddress(serverPath_, false);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address),
                      addressLength(serverPath_, false)) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // One client at a time is all the benchmark needs.
    void run() {
        int client = -1, server = -1;
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            std::vector<pollfd> fds{{stopPipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
            if (client >= 0) {
                fds.push_back({client, POLLIN, 0});
                fds.push_back({server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
                break;
            if (fds[0].revents != 0)
                break;
            if (fds[1].revents & POLLIN) {
                const int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0 && accepted >= 0 && (server = connectToServer()) >= 0) {
                    client = accepted;
                } else if (accepted >= 0) {
                    ::close(accepted);
                }
            }
            if (client >= 0 && (!relay(fds[2], client, server, toServer_, buffer) ||
                                !relay(fds[3], server, client, toClient_, buffer))) {
                ::close(client);
                ::close(server);
                client = server = -1;
            }
        }
        if (client >= 0) {
            ::close(client);
            ::close(server);
        }
    }

    static bool relay(const pollfd& from, int in, int out, std::atomic<std::uint64_t>& count,
                      std::vector<char>& buffer) {
        if (from.revents == 0)
            return true;
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got <= 0)
            return false;
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t n =
                ::write(out, buffer.data() + sent, static_cast<std::size_t>(got - sent));
            if (n <= 0)
                return false;
            sent += n;
        }
        count += static_cast<std::uint64_t>(got);
        return true;
    }

    std::string serverPath_;
    std::string display_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::atomic<std::uint64_t> toServer_{0};
    std::atomic<std::uint64_t> toClient_{0};
    std::thread thread_;
};

// Ten windows of different sizes and titles; the last one made is the active one.
struct TenWindows {
    VirtualDesktop desktop;
    std::vector<std::unique_ptr<TestWindow>> windows;
    TenWindows() {
        for (int i = 0; i < 10; ++i) {
            std::string title = "Window ";
            title += std::to_string(i);
            title += " - \xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3";
            windows.push_back(
                std::make_unique<TestWindow>(desktop, TestWindow::Options{.title = title,
                                                                          .x = 40 + 30 * i,
                                                                          .y = 40 + 25 * i,
                                                                          .width = 500 + 10 * i,
                                                                          .height = 300}));
        }
    }
};

TenWindows& desktop() {
    static TenWindows d;
    return d;
}

ClockSettings typicalSettings() {
    ClockSettings settings;
    for (int i = 0; i < 20; ++i)
        settings.RmvList.push_back(u"Excluded window title " + std::u16string(1, u'A' + i));
    return settings;
}

// One tick as the clock window runs it, without the drawing: read, decide. With argument 1
// the connection goes through the counting relay, which adds its own hops to the time.
void BM_RealTick(benchmark::State& state) {
    const bool counted = state.range(0) == 1;
    CountingRelay relay(desktop().desktop.display());
    X11Platform platform(counted ? relay.display().c_str() : desktop().desktop.display().c_str());
    if (!platform.connected()) {
        state.SkipWithError("cannot connect through the relay");
        return;
    }
    const ClockSettings settings = typicalSettings();
    TickSnapshot snapshot;
    snapshot.ownWindow = 0x1000;
    snapshot.now = {2024, 1, 15, 9, 5, 7, 2};
    snapshot.settings = &settings;
    snapshot.label = {GlyphStrip::BuiltinBitmapString, 6, 9};
    const std::uint64_t tripsBefore = platform.roundTrips();
    const std::uint64_t sentBefore = relay.toServer(), receivedBefore = relay.toClient();
    Verdict verdict = Verdict::Hide;
    for (auto _ : state) {
        platform.readWindow(snapshot);
        snapshot.power = platform.readPower();
        const TickOutcome outcome = decideTick(snapshot);
        verdict = outcome.verdict;
        benchmark::DoNotOptimize(outcome.caption.data());
    }
    // The relay has forwarded each reply before the reader could go on.
    const auto perTick = benchmark::Counter::kAvgIterations;
    state.counters["round_trips_per_tick"] =
        benchmark::Counter(static_cast<double>(platform.roundTrips() - tripsBefore), perTick);
    if (counted) {
        state.counters["bytes_to_server_per_tick"] =
            benchmark::Counter(static_cast<double>(relay.toServer() - sentBefore), perTick);
        state.counters["bytes_from_server_per_tick"] =
            benchmark::Counter(static_cast<double>(relay.toClient() - receivedBefore), perTick);
    }
    if (verdict != Verdict::Place)
        state.SkipWithError("the active window did not get the strip");
}
BENCHMARK(BM_RealTick)
    ->ArgName("relayed")
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The decision over a hostile exclusion list of 100,000 entries, none of which matches.
void BM_DecideTickWith100000Exclusions(benchmark::State& state) {
    ClockSettings settings;
    for (int i = 0; i < 100'000; ++i)
        settings.RmvList.push_back(u"Excluded window title " + std::u16string(1, u'A' + i % 26) +
                                   std::u16string(1, u'a' + i % 23));
    TickSnapshot snapshot;
    snapshot.ownWindow = 0x1000;
    snapshot.foregroundWindow = 0x2000;
    snapshot.title = u"Untitled - Editor";
    snapshot.style = WindowStyle::Visible | WindowStyle::Caption | WindowStyle::SysMenu;
    snapshot.windowRect = {100, 50, 900, 650};
    snapshot.frameY = 4;
    snapshot.captionY = 19;
    snapshot.buttonX = 18;
    snapshot.now = {2024, 1, 15, 9, 5, 7, 2};
    snapshot.settings = &settings;
    snapshot.label = {GlyphStrip::BuiltinBitmapString, 6, 9};
    for (auto _ : state) {
        const TickOutcome outcome = decideTick(snapshot);
        benchmark::DoNotOptimize(outcome.caption.data());
    }
}
BENCHMARK(BM_DecideTickWith100000Exclusions)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
