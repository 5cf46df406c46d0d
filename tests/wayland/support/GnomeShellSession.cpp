/*
 * Runs a private headless GNOME Shell for a test and drives it over D-Bus. The constructor makes a
 * temporary folder, starts a system bus, a session bus and a mock login manager, writes the
 * settings, then launches the shell and waits until it can be tested. Each step needs the ones
 * before it: the shell finds its buses, settings and extension already in place. After that eval
 * runs JavaScript inside the shell through FBus, and the waiting helpers are built on it, while
 * screenshot calls a second interface on the same connection. The destructor takes everything down
 * and deletes the folder.
 */
#include "GnomeShellSession.h"

#include "Polling.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QImage>

#include <stdexcept>
#include <system_error>

using namespace std::chrono_literals;

namespace {

// The program `argv` of the session, inside the root when there is one.
ChildProcess::Spec sessionSpec(std::vector<std::string> argv, std::vector<std::string> env,
                               std::filesystem::path output) {
    return childSpec(inDesktopRoot(std::move(argv)), std::move(env), std::move(output));
}

// A bus of the test's own, as the system bus of the shell: anyone may own and call anything.
std::string systemBusConfig(const std::filesystem::path& socket) {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n  <type>system</type>\n  <listen>unix:path=" +
           socket.string() +
           "</listen>\n  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n    <allow user=\"*\"/>\n"
           "    <allow own=\"*\"/>\n    <allow send_destination=\"*\"/>\n"
           "    <allow receive_sender=\"*\"/>\n  </policy>\n"
           "</busconfig>\n";
}

} // namespace

// The same id goes into the enabled list, names the install folder and is looked up in the shell;
// the three must agree, or the shell will not load the extension.
std::string GnomeShellSession::extensionUuid() {
    return desktopRootSuite().empty() ? "hovra-clock@hovra.org" : "hovra-clock-45@hovra.org";
}

// FBus starts as an unconnected placeholder and becomes usable only once startBuses returns.
GnomeShellSession::GnomeShellSession(Options options) : FBus(QString()) {
    FFolders = makeSessionFolders("hovra-gnome");
    // A desktop root counts as having the extension already, so options.extension is copied in
    // only when there is no root.
    FHasExtension = !options.extension.empty() || !desktopRootSuite().empty();
    startBuses();
    writeSettings(options);
    if (!options.extension.empty() && desktopRootSuite().empty()) {
        installExtension(options.extension);
    }
    // FShell and FDisplay are still empty here, so clientEnvironment adds no display variables:
    // the shell must not be told to connect to itself.
    std::vector<std::string> env = clientEnvironment();
    env.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + FSystemBus);
    // Unsafe mode is what lets an outside caller such as this test use the shell's Eval and
    // Screenshot methods.
    ChildProcess::Spec shell = sessionSpec({"gnome-shell", "--headless", "--wayland",
                                            "--virtual-monitor", "1024x768", "--unsafe-mode"},
                                           env, FFolders.folder / "shell.log");
    // Without these the shell could pick up the displays of the desktop the test is run from. It
    // also means that a DISPLAY read back later was set by the shell itself.
    shell.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"};
    shell.workingFolder = FFolders.home;
    FShell = std::make_unique<ChildProcess>(shell);
    waitUntilReady(options);
}

GnomeShellSession::~GnomeShellSession() {
    // Qt keeps a named connection open while a copy of it lives, so the member is replaced before
    // the name is given up, and both happen while the bus daemon still runs.
    FBus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(QStringLiteral("hovra-test-session"));
    // The shell goes first because it is a client of both buses; the system bus goes last, after
    // the login manager that is connected to it.
    FShell.reset();
    FSessionDaemon.reset();
    FLogind.reset();
    FSystemDaemon.reset();
    // With an error code remove_all reports a failed deletion there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(FFolders.folder, ec);
}

void GnomeShellSession::startBuses() {
    const std::filesystem::path systemSocket = FFolders.folder / "system_bus";
    writeText(FFolders.folder / "system.conf", systemBusConfig(systemSocket));
    FSystemBus = "unix:path=" + systemSocket.string();
    FSystemDaemon = std::make_unique<ChildProcess>(sessionSpec(
        {"dbus-daemon", "--nofork", "--config-file=" + (FFolders.folder / "system.conf").string()},
        {}, FFolders.folder / "system-bus.log"));
    const std::filesystem::path sessionSocket = FFolders.folder / "session_bus";
    FSessionBus = "unix:path=" + sessionSocket.string();
    if (desktopRootSuite().empty()) {
        FSessionDaemon = startSessionBusDaemon(FFolders, FSessionBus);
    } else {
        // The root's own bus, which starts the root's services.
        FSessionDaemon = std::make_unique<ChildProcess>(sessionSpec(
            {"dbus-daemon", "--nofork", "--session", "--address=" + FSessionBus},
            {"HOME=" + FFolders.home.string(), "XDG_RUNTIME_DIR=" + FFolders.runtime.string()},
            FFolders.folder / "session-bus.log"));
    }
    // A socket file appears when its daemon begins to listen, so both must exist before a client
    // is pointed at them.
    if (!waitUntil(10s, [&] {
            return std::filesystem::exists(systemSocket) && std::filesystem::exists(sessionSocket);
        })) {
        throw std::runtime_error("the test's D-Bus daemons did not start");
    }
    // Debian's python3, which has the module (another python on the PATH may not).
    FLogind = std::make_unique<ChildProcess>(
        sessionSpec({"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind"},
                    {"DBUS_SYSTEM_BUS_ADDRESS=" + FSystemBus}, FFolders.folder / "logind.log"));
    // A started process does not yet own its bus name, so gdbus blocks until
    // org.freedesktop.login1 has an owner. The shell looks for that service on the system bus
    // given to it.
    ChildProcess wait(
        sessionSpec({"gdbus", "wait", "--system", "--timeout", "30", "org.freedesktop.login1"},
                    {"DBUS_SYSTEM_BUS_ADDRESS=" + FSystemBus}, FFolders.folder / "wait.log"));
    // The 40 s are longer than gdbus's own 30 s, so a missing service normally shows as a non-zero
    // exit code; no value at all means gdbus itself hung, printed as "-" in the error.
    const std::optional<int> waited = wait.waitForExit(40s);
    const bool logind = waited && *waited == 0;
    if (!logind) {
        throw std::runtime_error("the mock login manager did not start: " + FLogind->output() +
                                 wait.output() + (waited ? std::to_string(*waited) : "-"));
    }
    FBus = QDBusConnection::connectToBus(QString::fromStdString(FSessionBus),
                                         QStringLiteral("hovra-test-session"));
}

// GSettings in a key file the test writes before the shell starts: the extension enabled or
// not, GNOME's button layout, no welcome tour.
void GnomeShellSession::writeSettings(const Options& options) {
    std::string keyfile = "[org/gnome/shell]\n";
    // The && binds before the ?:, so both conditions must hold for the id to be listed. An empty
    // list needs its type written out, as @as, since GVariant text gives no element to infer it
    // from.
    keyfile += options.extensionEnabled && FHasExtension
                   ? "enabled-extensions=['" + extensionUuid() + "']\n"
                   : std::string("enabled-extensions=@as []\n");
    keyfile += "welcome-dialog-last-shown-version='999'\n";
    keyfile +=
        "\n[org/gnome/desktop/wm/preferences]\nbutton-layout='" + options.buttonLayout + "'\n";
    // Without animations a change in the shell reaches its final look at once, so a screenshot is
    // less likely to catch it halfway.
    keyfile += "\n[org/gnome/desktop/interface]\nenable-animations=false\n";
    writeText(FFolders.home / ".config/glib-2.0/settings/keyfile", keyfile);
}

// Must run before the shell starts, as the shell scans this folder at startup. The contents of the
// given folder land directly in the one named after the id.
void GnomeShellSession::installExtension(const std::filesystem::path& extension) {
    const std::filesystem::path target =
        FFolders.home / ".local/share/gnome-shell/extensions" / extensionUuid();
    std::filesystem::create_directories(target);
    std::filesystem::copy(extension, target, std::filesystem::copy_options::recursive);
}

// Waits in three stages: the shell has started, the screen is clear, the extension is active. Each
// failure throws with the shell's log attached.
void GnomeShellSession::waitUntilReady(const Options& options) {
    const auto fail = [&](const std::string& what) {
        throw std::runtime_error("GNOME Shell: " + what + "\n" + log());
    };
    // Slow on a shared machine with a software renderer: about 10 s alone, more under load.
    if (!waitUntil(120s,
                   [&] {
                       // A dead shell ends the wait at once instead of using up the 120 s; the
                       // second check of running() below turns that into a failure.
                       if (!FShell->running()) {
                           return true;
                       }
                       try {
                           // Until the shell owns its bus name and has built its layout manager
                           // eval throws, which here just means "not yet".
                           return eval("Main.layoutManager._startingUp") == "false";
                       } catch (const std::exception&) {
                           return false;
                       }
                   }) ||
        !FShell->running()) {
        fail("did not start");
    }
    // As root the shell says so in a notification, over the top of the screen: gone, with the
    // overview the shell opens at start. A service that fails late in the start (the
    // screencast's, on 51) may bring another one: each look takes away what came since.
    if (!waitFor("(Main.overview.visible && Main.overview.hide(), "
                 "Main.messageTray.getSources().forEach(s => s.destroy()), "
                 "!Main.overview.visible && !Main.overview.animationInProgress && "
                 "Main.messageTray.getSources().length === 0 && !Main.messageTray._banner)",
                 60s)) {
        fail("the overview or a notification stayed up");
    }
    // The optional chaining makes an extension the shell does not know compare as unequal, so the
    // wait goes on until it is found and active or the time is up.
    if (options.extensionEnabled && FHasExtension &&
        !waitFor("Main.extensionManager.lookup('" + extensionUuid() + "')?.state === 1", 60s)) {
        fail("the extension is not enabled: " +
             eval("(() => { const e = Main.extensionManager.lookup('" + extensionUuid() +
                  "'); return e ? `state ${e.state} ${e.error}` : 'not found'; })()"));
    }
    FDisplay = evalString("GLib.getenv('DISPLAY') ?? ''");
    FXAuthority = evalString("GLib.getenv('XAUTHORITY') ?? ''");
}

// Runs the script in the shell and returns its result as JSON text: a boolean comes back as true
// or false, a string still in its quotes. Blocks for up to 30 s, and throws both when the call
// fails and when the script does.
std::string GnomeShellSession::eval(std::string_view script) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.gnome.Shell"), QStringLiteral("Eval"));
    call << QString::fromUtf8(script.data(), static_cast<qsizetype>(script.size()));
    const QDBusMessage reply = FBus.call(call, QDBus::Block, 30000);
    // Eval answers with two values, a success flag and the text. The count is checked first
    // because at(0) and at(1) below must exist.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
        throw std::runtime_error("Eval: " + reply.errorMessage().toStdString());
    }
    const std::string value = reply.arguments().at(1).toString().toStdString();
    // A false flag means that the script itself threw, and the text then holds its error.
    if (!reply.arguments().at(0).toBool()) {
        throw std::runtime_error("Eval threw: " + value + " in: " + std::string(script));
    }
    return value;
}

std::string GnomeShellSession::evalString(std::string_view script) {
    return unquoted(eval(script));
}

// Polls until the script gives a truthy value, and returns false when the time runs out. An error
// in the script counts as not yet true, but a failed D-Bus call makes eval throw, which is not
// caught here.
bool GnomeShellSession::waitFor(std::string_view script, std::chrono::milliseconds timeout) {
    // The script must be one expression. Boolean looks at its first argument only, so a comma
    // sequence needs parentheses of its own: Boolean(a, b) tests a, Boolean((a, b)) tests b.
    const std::string test = "(() => { try { return Boolean(" + std::string(script) +
                             "); } catch (e) { return false; } })()";
    return waitUntil(timeout, [&] { return eval(test) == "true"; });
}

// The shell writes the PNG itself, so the picture passes through a file in the session folder. The
// counter gives each shot a new name: shot-1.png, then shot-2.png.
RgbImage GnomeShellSession::screenshot(const std::string& name) {
    // Written where a shell in a root can write too, and kept under its name afterwards.
    const std::filesystem::path file =
        FFolders.folder / ("shot-" + std::to_string(++FShots) + ".png");
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("/org/gnome/Shell/Screenshot"),
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("Screenshot"));
    // Without the pointer and without the flash, either of which would change the pixels.
    call << false << false << QString::fromStdString(file.string());
    const QDBusMessage reply = FBus.call(call, QDBus::Block, 30000);
    if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().at(0).toBool()) {
        throw std::runtime_error("Screenshot: " + reply.errorMessage().toStdString());
    }
    const QImage image(QString::fromStdString(file.string()));
    if (image.isNull()) {
        throw std::runtime_error("cannot read the screenshot " + file.string());
    }
    // With a suite the name gets a suffix, so that runs in different roots do not overwrite each
    // other: "menu" in a suite "x" is kept as menu-x.png. A rerun replaces its own earlier
    // picture.
    if (!name.empty()) {
        const std::string suite = desktopRootSuite();
        const std::filesystem::path kept = std::filesystem::path(HOVRA_WAYLAND_SCREENSHOT_DIR) /
                                           (name + (suite.empty() ? "" : "-" + suite) + ".png");
        std::filesystem::create_directories(kept.parent_path());
        std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing);
    }
    // The pixels are already in memory, so the file is no longer needed.
    std::filesystem::remove(file);
    return rgbImageOf(image);
}

// What a program needs to join this session. The result grows as the session comes up, so tests
// should ask for it after construction.
std::vector<std::string> GnomeShellSession::clientEnvironment() const {
    std::vector<std::string> env = sessionEnvironment(FFolders, FSessionBus);
    env.insert(env.end(), {"GSETTINGS_BACKEND=keyfile", "XDG_CURRENT_DESKTOP=GNOME",
                           "XDG_SESSION_TYPE=wayland", "NO_AT_BRIDGE=1"});
    // The shell was given no display name to use, and wayland-0 is the first one a compositor
    // takes.
    if (FShell) {
        env.push_back("WAYLAND_DISPLAY=wayland-0");
    }
    if (!FDisplay.empty()) {
        env.push_back("DISPLAY=" + FDisplay);
        env.push_back("XAUTHORITY=" + FXAuthority);
    }
    return env;
}

std::string GnomeShellSession::log() const {
    return FShell ? FShell->output() : std::string();
}
