/*
 * Builds a private X session in steps that each need the one before: a temporary folder, an Xvfb
 * server, a connection to it, its resources and, if asked for, a window manager. Logs, settings
 * and sockets of these processes live in the folder, which goes last at teardown. Afterwards
 * queries read window properties over the one connection, while pointer input is made by running
 * xdotool. The environment chosen for the window manager's session is also handed to programs
 * under test, so both see the same settings.
 */
#include "VirtualDesktop.h"

#include "Polling.h"
#include "XProperty.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

fs::path makePrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // A TMPDIR that is unset or not absolute gives way to /tmp. mkdtemp overwrites the six X's in
    // place and makes a folder only its owner can enter.
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/hovra-desktop-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    }
    return pattern;
}

// Xvfb writes its display number and a newline to this descriptor once it accepts clients.
std::string readDisplayNumber(int fd, ChildProcess& server) {
    std::string number;
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
        // The short poll lets the loop notice within about 100 ms that the server has died,
        // instead of sitting out the 20 seconds.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char c = 0;
            const ssize_t n = ::read(fd, &c, 1);
            if (n == 1 && c == '\n') {
                return number;
            }
            if (n == 1) {
                number.push_back(c);
                continue;
            }
        }
        // Reached on a timeout, an end of file or a failed read; a digit skips it with the
        // continue above.
        if (!server.running()) {
            break;
        }
    }
    throw std::runtime_error("Xvfb did not start: " + server.output());
}

} // namespace

VirtualDesktop::VirtualDesktop() : VirtualDesktop(Options{}) {}

VirtualDesktop::VirtualDesktop(Options options) : options_(options), folder_(makePrivateFolder()) {
    try {
        startServer();
        connect();
        loadResources();
        if (options_.windowManager) {
            startWindowManager();
        }
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the teardown is done here
        // as well. The null test covers a failure before connect(); after a failed xcb_connect
        // there is still an object to release.
        if (connection_ != nullptr) {
            xcb_disconnect(connection_);
        }
        windowManager_.reset();
        sessionBus_.reset();
        server_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
        throw;
    }
}

VirtualDesktop::~VirtualDesktop() {
    // Clients go before the server they talk to, and the folder goes once nothing should be
    // writing to it. The error code keeps remove_all from throwing out of the destructor.
    xcb_disconnect(connection_);
    windowManager_.reset();
    sessionBus_.reset();
    server_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

void VirtualDesktop::startServer() {
    int pipeFds[2];
    // Close-on-exec keeps both ends out of other child processes; inheritFd below names the one
    // end that Xvfb needs.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    const std::string screen =
        std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
    ChildProcess::Spec spec;
    // With -displayfd the server picks a free display number itself, so several desktops can run
    // side by side. -noreset keeps it from starting afresh when its last client leaves, and the
    // "x24" in the screen size gives the depth that TestWindow's pixmaps need.
    spec.argv = {"Xvfb",      "-displayfd", std::to_string(pipeFds[1]),
                 "-screen",   "0",          screen,
                 "-nolisten", "tcp",        "-noreset",
                 "-wr"};
    spec.outputFile = folder_ / "xvfb.log";
    spec.inheritFd = pipeFds[1];
    try {
        server_ = std::make_unique<ChildProcess>(spec);
    } catch (...) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        throw;
    }
    ::close(pipeFds[1]);
    try {
        // Our own copy of the write end is closed by now, so a server that dies shows up as an end
        // of file on the pipe.
        display_ = readDisplayNumber(pipeFds[0], *server_);
        // "99" becomes ":99", the form DISPLAY takes.
        display_.insert(display_.begin(), ':');
    } catch (...) {
        ::close(pipeFds[0]);
        throw;
    }
    ::close(pipeFds[0]);
}

void VirtualDesktop::connect() {
    int screenNumber = 0;
    connection_ = xcb_connect(display_.c_str(), &screenNumber);
    // xcb_connect returns an object even when it fails, so the error has to be asked for.
    if (xcb_connection_has_error(connection_) != 0) {
        throw std::runtime_error("cannot connect to Xvfb on " + display_);
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

void VirtualDesktop::loadResources() {
    // Zero or less leaves the resource unset. Otherwise 144 is merged as "Xft.dpi: 144", before
    // the window manager starts, so that it finds the value at its own start.
    if (options_.xftDpi <= 0) {
        return;
    }
    const fs::path file = folder_ / "resources";
    std::ofstream(file) << "Xft.dpi:\t" << options_.xftDpi << "\n";
    // No C preprocessor: xrdb would need one for nothing.
    runTool({"xrdb", "-nocpp", "-merge", file.string()});
}

const char* VirtualDesktop::name(WindowManager manager) {
    switch (manager) {
    case WindowManager::Openbox:
        return "openbox";
    case WindowManager::Xfwm4:
        return "xfwm4";
    case WindowManager::Fluxbox:
        return "fluxbox";
    case WindowManager::IceWM:
        return "icewm";
    case WindowManager::Metacity:
        return "metacity";
    case WindowManager::KWin:
        return "kwin_x11";
    }
    // Reached only by a value outside the enumeration; without a default label the compiler can
    // point out a manager that has no case.
    return "?";
}

// Two sets of variables are filled here: spec.setEnv is for the window manager alone, while
// sessionEnvironment_ goes to it and, through programEnvironment(), to the programs under test. A
// setting that both must agree on belongs in the second. The function returns only when the
// manager has proved that it handles windows.
void VirtualDesktop::startWindowManager() {
    const fs::path openbox = HOVRA_E2E_OPENBOX_DIR;
    const std::string config = (folder_ / "config").string();
    fs::create_directories(folder_ / "config");
    fs::create_directories(folder_ / "home");
    fs::create_directories(folder_ / "wm-config");
    fs::create_directories(folder_ / "wm-cache");
    ChildProcess::Spec spec;
    spec.setEnv = {"DISPLAY=" + display_, "XDG_CACHE_HOME=" + (folder_ / "wm-cache").string()};
    // Never the developer's own session bus: a manager would register itself there.
    spec.unsetEnv = {"WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"};
    switch (options_.manager) {
    case WindowManager::Openbox:
        spec.argv = {"openbox", "--sm-disable", "--config-file", (openbox / "rc.xml").string()};
        // For the manager alone: programs under test get the "config" folder from
        // programEnvironment() instead.
        spec.setEnv.push_back("XDG_CONFIG_HOME=" + (folder_ / "wm-config").string());
        sessionEnvironment_ = {"XDG_DATA_HOME=" + openbox.string()};
        break;
    case WindowManager::Xfwm4:
        // Its settings come from xfconfd, which the session bus starts on demand.
        startSessionBus();
        spec.argv = {"xfwm4", "--compositor=off", "--sm-client-disable"};
        // The bus was started with this same configuration folder, so the settings service it
        // launches looks in the same place.
        sessionEnvironment_ = {"XDG_CONFIG_HOME=" + config,
                               "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder_ / "bus").string()};
        break;
    case WindowManager::Fluxbox:
        // Fluxbox keeps everything in ~/.fluxbox, made with its defaults on the first start;
        // with no wallpaper tool installed its style's wallpaper would open a message window.
        fs::create_directories(folder_ / "home/.fluxbox");
        std::ofstream(folder_ / "home/.fluxbox/overlay") << "background: none\n";
        spec.argv = {"fluxbox"};
        sessionEnvironment_ = {"HOME=" + (folder_ / "home").string(), "XDG_CONFIG_HOME=" + config};
        break;
    case WindowManager::IceWM:
        spec.argv = {"icewm"};
        sessionEnvironment_ = {"HOME=" + (folder_ / "home").string(), "XDG_CONFIG_HOME=" + config};
        break;
    case WindowManager::Metacity: {
        // GNOME's settings from a plain file, which the programs under test read too; no
        // compositor, so the screen holds what a screenshot shows.
        fs::create_directories(folder_ / "config/glib-2.0/settings");
        std::ofstream(folder_ / "config/glib-2.0/settings/keyfile")
            << "[org/gnome/metacity]\ncompositing-manager=false\n";
        spec.argv = {"metacity", "--sm-disable"};
        // Keeps GTK from looking for the accessibility bus.
        spec.setEnv.push_back("NO_AT_BRIDGE=1");
        sessionEnvironment_ = {"XDG_CONFIG_HOME=" + config, "GSETTINGS_BACKEND=keyfile"};
        break;
    }
    case WindowManager::KWin:
        spec.argv = {"kwin_x11"};
        // Turns compositing off, as the option for xfwm4 and the settings file for metacity do.
        spec.setEnv.push_back("KWIN_COMPOSE=N");
        sessionEnvironment_ = {"XDG_CONFIG_HOME=" + config};
        break;
    }
    spec.setEnv.insert(spec.setEnv.end(), sessionEnvironment_.begin(), sessionEnvironment_.end());
    spec.outputFile = folder_ / (managerName() + ".log");
    windowManager_ = std::make_unique<ChildProcess>(spec);
    const auto end = std::chrono::steady_clock::now() + 30s;
    // Each round maps a new probe window. The time limit is looked at only after a failed round,
    // which can itself take some seconds, so the wait may run past 30 seconds.
    while (!managesProbeWindow()) {
        if (!windowManager_->running() || std::chrono::steady_clock::now() >= end) {
            throw std::runtime_error(managerName() + " did not start: " + windowManager_->output());
        }
    }
}

// A private session bus: a socket in the desktop's folder.
void VirtualDesktop::startSessionBus() {
    const fs::path socket = folder_ / "bus";
    ChildProcess::Spec spec;
    spec.argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                 "--address=unix:path=" + socket.string()};
    spec.setEnv = {"DISPLAY=" + display_, "XDG_CONFIG_HOME=" + (folder_ / "config").string()};
    spec.unsetEnv = {"DBUS_SESSION_BUS_ADDRESS"};
    spec.outputFile = folder_ / "dbus.log";
    sessionBus_ = std::make_unique<ChildProcess>(spec);
    // Ends as soon as the daemon dies, not only when its socket appears; the second test tells the
    // two apart, and also catches a daemon that died after making the socket.
    if (!waitUntil(10s, [&] { return fs::exists(socket) || !sessionBus_->running(); }) ||
        !sessionBus_->running()) {
        throw std::runtime_error("dbus-daemon did not start: " + sessionBus_->output());
    }
}

// Openbox announces itself before its event loop runs, and forgets windows mapped in that
// time: it is ready once it frames a window mapped for the purpose.
bool VirtualDesktop::managesProbeWindow() {
    // Waits in short steps, so that the caller can check between them whether the manager is still
    // running.
    if (!waitUntil(1s, [&] { return windowManagerAnnounced(); })) {
        return false;
    }
    const xcb_window_t probe = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, probe, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // Refuses the focus (WM_HINTS: input hint set, input false), so no test sees it active.
    XProperty::setCardinals(connection_, probe, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                            {1, 0, 0, 0, 0, 0, 0, 0, 0});
    xcb_map_window(connection_, probe);
    xcb_flush(connection_);
    const auto clients = [&] {
        return XProperty::windows(connection_, root_, atom("_NET_CLIENT_LIST"));
    };
    // One second is enough: a window mapped too early is never picked up, so waiting longer would
    // not help and the caller tries again with a new one.
    const bool managed = waitUntil(1s, [&] {
        const auto list = clients();
        return std::find(list.begin(), list.end(), probe) != list.end();
    });
    xcb_destroy_window(connection_, probe);
    xcb_flush(connection_);
    // Also waits until the probe has left the client list, so that a test does not find it among
    // its own windows.
    return managed && waitUntil(5s, [&] {
               const auto list = clients();
               return std::find(list.begin(), list.end(), probe) == list.end();
           });
}

// The window manager names its check window on the root.
bool VirtualDesktop::windowManagerAnnounced() {
    // Two things have to be in place: the root's property naming the check window, and a title on
    // that window. Either one missing counts as not ready.
    const auto check = XProperty::windows(connection_, root_, atom("_NET_SUPPORTING_WM_CHECK"));
    return !check.empty() &&
           !XProperty::text(connection_, check.front(), atom("_NET_WM_NAME")).empty();
}

std::vector<std::string> VirtualDesktop::programEnvironment() const {
    // A desktop without a window manager has not made this folder yet; for the others the call
    // changes nothing.
    fs::create_directories(folder_ / "config");
    // The window manager's session first; a variable it sets is not set again.
    std::vector<std::string> environment = sessionEnvironment_;
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (std::string entry :
         {"DISPLAY=" + display_, "XDG_RUNTIME_DIR=" + folder_.string(),
          "XDG_CONFIG_HOME=" + (folder_ / "config").string(), std::string("QT_QPA_PLATFORM=xcb")}) {
        // Under openbox, which sets only XDG_DATA_HOME, all four entries are added; under metacity
        // XDG_CONFIG_HOME is already there, so the other three are.
        if (std::none_of(environment.begin(), environment.end(),
                         [&](const std::string& e) { return nameOf(e) == nameOf(entry); })) {
            environment.push_back(std::move(entry));
        }
    }
    return environment;
}

xcb_atom_t VirtualDesktop::atom(std::string_view name) {
    // An atom keeps its value while the server runs, so each name is asked for once and then
    // answered from the map. This matters because the polling loops look up the same names over
    // and over.
    if (const auto found = atoms_.find(name); found != atoms_.end()) {
        return found->second;
    }
    const xcb_atom_t a = XProperty::intern(connection_, name);
    atoms_.emplace(std::string(name), a);
    return a;
}

xcb_window_t VirtualDesktop::activeWindow() {
    const auto active = XProperty::windows(connection_, root_, atom("_NET_ACTIVE_WINDOW"));
    // No window is active both when the property is missing and when it holds none; either way the
    // result is XCB_NONE.
    return active.empty() ? XCB_NONE : active.front();
}

std::vector<VirtualDesktop::TopLevel> VirtualDesktop::topLevels() {
    std::vector<TopLevel> result;
    for (const xcb_window_t id : XProperty::children(connection_, root_)) {
        const auto attributes = XProperty::attributes(connection_, id);
        // A window can vanish between the listing and this question; it then has no attributes and
        // is skipped like an unmapped one.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            continue;
        }
        TopLevel top;
        top.id = id;
        top.rect = XProperty::outerRect(connection_, id, root_).value_or(ScreenRect{});
        top.overrideRedirect = attributes->override_redirect != 0;
        // The window itself comes first, then its direct children, since a frame usually carries
        // no process id and its client does. Clients nested deeper are not found.
        std::vector<xcb_window_t> candidates{id};
        const auto inner = XProperty::children(connection_, id);
        candidates.insert(candidates.end(), inner.begin(), inner.end());
        top.clientRect = top.rect;
        for (const xcb_window_t w : candidates) {
            const auto pids = XProperty::cardinals(connection_, w, atom("_NET_WM_PID"));
            // The first process id wins and settles the client rectangle. If there is none, pid
            // stays 0 and the client rectangle is that of the whole window. The name is looked for
            // separately and may come from another candidate.
            if (top.pid == 0 && !pids.empty()) {
                top.pid = pids.front();
                top.clientRect = XProperty::outerRect(connection_, w, root_).value_or(top.rect);
            }
            if (top.name.empty()) {
                top.name = XProperty::text(connection_, w, atom("_NET_WM_NAME"));
            }
        }
        result.push_back(top);
    }
    return result;
}

void VirtualDesktop::runTool(std::vector<std::string> argv) {
    ChildProcess::Spec spec;
    spec.argv = std::move(argv);
    spec.setEnv = {"DISPLAY=" + display_};
    spec.outputFile = folder_ / "tools.log";
    ChildProcess tool(spec);
    // Blocks until the tool has ended, which is what keeps a pointer move ahead of the click that
    // a second process makes.
    const auto status = tool.waitForExit(10s);
    if (status != 0) {
        throw std::runtime_error(spec.argv.front() + " failed: " + tool.output());
    }
}

void VirtualDesktop::movePointer(std::int32_t x, std::int32_t y) {
    // No --sync: it waits for a motion that never comes when the pointer is already there.
    // The server handles the move before the click that follows it, which is all we need.
    runTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
}

void VirtualDesktop::click(std::int32_t x, std::int32_t y, int button) {
    movePointer(x, y);
    runTool({"xdotool", "click", std::to_string(button)});
}

void VirtualDesktop::doubleClick(std::int32_t x, std::int32_t y, int button) {
    movePointer(x, y);
    // One process makes both clicks, 80 ms apart; two separate runs would leave the gap to process
    // start-up time, and it might grow too long for a double click.
    runTool({"xdotool", "click", "--repeat", "2", "--delay", "80", std::to_string(button)});
}
