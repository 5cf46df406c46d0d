/*
 * Starts a private KWin on a D-Bus session bus of its own and lets tests run JavaScript in it,
 * move the pointer and take screenshots. The constructor goes through folders, bus, settings,
 * script and KWin in that order, then waits until scripts answer. A question travels as a script
 * file that KWin loads over D-Bus. Its answer comes back as a call to an object on the test's own
 * bus connection, so whoever waits for one has to run Qt's events. Pointer input takes a separate
 * path, a Wayland connection to KWin's socket.
 */
#include "KWinSession.h"

#include "Polling.h"
#include "ScreenReader.h"
#include "VirtualDesktop.h"
#include "fake-input-client-protocol.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QImage>

#include <wayland-client.h>

#include <linux/input-event-codes.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// One id for three uses: the folder of the installed script, the start of its key in kwinrc, and
// the name under which loadScriptAs() loads a file. scriptLoaded() and unloadScript() ask KWin for
// this same name.
const char* const ScriptId = "hovra-clock";
// KWin gets this name as --socket, the session looks for the file in its runtime folder, and
// clients find it in WAYLAND_DISPLAY.
const char* const WaylandSocket = "wl-hovra-test";
const char* const ResultInterface = "org.hovra.TestResults";

// The file's text; empty when it cannot be read (a process's file under /proc whose process
// ended meanwhile).
std::string readText(const fs::path& file) {
    try {
        // A file that cannot be opened gives a stream without characters, so the text is empty
        // here too. The callers take that as no match: no ')' in a stat file, process id 0 in a
        // lock file.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return {};
    }
}

// Runs Qt's events (the answers come through the bus) until `done` or `timeout`.
template <typename Done> bool spinUntil(std::chrono::milliseconds timeout, Done done) {
    // `done` is asked before any event runs, so a condition that already holds returns at once,
    // even with a timeout of zero.
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() >= timeout.count()) {
            return done();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
        // processEvents() returns as soon as nothing is pending; the short sleep keeps the loop
        // from using a whole core meanwhile.
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The helpers every question may use, for both generations of KWin's API.
constexpr const char* Prelude = R"js(
function windows() { return workspace.windowList ? workspace.windowList() : workspace.clientList(); }
function active() { return workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient; }
function activate(w) { if (workspace.activeWindow !== undefined) workspace.activeWindow = w; else workspace.activeClient = w; }
function named(title) { return windows().find(w => w.caption === title) || null; }
function rect(r) { return [Math.round(r.x), Math.round(r.y), Math.round(r.x + r.width), Math.round(r.y + r.height)]; }
)js";

} // namespace

// The answers of the questions' scripts, by their number, and the watcher's notes (number
// WatcherNote), in order: a D-Bus object of the test's own.
class EvalResults : public QDBusVirtualObject {
public:
    // Negative, to stay apart from the numbers that eval() counts upward.
    static constexpr int WatcherNote = -1;
    // eval() waits for its own number and erases the entry once read. An answer that comes after
    // its question timed out stays under its old number and is not taken for the next one's.
    std::map<int, QString> answers;
    // nextNote() takes from the front, so notes are read in the order they arrived.
    std::deque<QString> notes;

    // Only the method's name and the count of arguments decide; returning false leaves the call to
    // QtDBus as not handled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("Result") || message.arguments().size() != 2) {
            return false;
        }
        // toInt() also converts a floating-point value, so the number is read whichever numeric
        // type the script's call carries.
        const int number = message.arguments().at(0).toInt();
        if (number == WatcherNote) {
            notes.push_back(message.arguments().at(1).toString());
        } else {
            answers[number] = message.arguments().at(1).toString();
        }
        // Returning true tells QtDBus that the message is dealt with, so the caller gets a reply
        // only because one is sent here.
        connection.send(message.createReply());
        return true;
    }

    QString introspect(const QString&) const override {
        return QStringLiteral("<interface name=\"%1\"><method name=\"Result\"><arg type=\"i\"/>"
                              "<arg type=\"s\"/></method></interface>")
            .arg(QLatin1String(ResultInterface));
    }
};

// KWin's fake input: a pointer the tests move and click (the Wayland protocol
// org_kde_kwin_fake_input, allowed by KWIN_WAYLAND_NO_PERMISSION_CHECKS).
class FakePointer {
public:
    explicit FakePointer(const fs::path& runtime) {
        const std::string socket = (runtime / WaylandSocket).string();
        FDisplay = wl_display_connect(socket.c_str());
        if (FDisplay == nullptr) {
            throw std::runtime_error("cannot connect to KWin's Wayland socket " + socket);
        }
        FRegistry = wl_display_get_registry(FDisplay);
        // Static because libwayland keeps the pointer to the listener and makes no copy; it has to
        // outlive the constructor.
        static const wl_registry_listener listener = {
            [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
                auto* self = static_cast<FakePointer*>(data);
                if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
                    // Binding a higher version than the one offered is a protocol error, so the
                    // smaller number wins: an offer of 3 binds 3, an offer of 5 binds 4.
                    self->FInput = static_cast<org_kde_kwin_fake_input*>(
                        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface,
                                         std::min<std::uint32_t>(version, 4)));
                }
            },
            [](void*, wl_registry*, std::uint32_t) {}};
        wl_registry_add_listener(FRegistry, &listener, this);
        // The globals arrive as events. The round trip dispatches those sent for the registry
        // request, so after it FInput is either bound or not on offer.
        wl_display_roundtrip(FDisplay);
        if (FInput == nullptr) {
            throw std::runtime_error("KWin offers no fake input");
        }
        org_kde_kwin_fake_input_authenticate(FInput, "hovra tests", "click the clock's strip");
        wl_display_roundtrip(FDisplay);
    }

    // The protocol objects belong to the connection, so they go before it is closed.
    ~FakePointer() {
        if (FInput != nullptr) {
            org_kde_kwin_fake_input_destroy(FInput);
        }
        wl_registry_destroy(FRegistry);
        wl_display_disconnect(FDisplay);
    }

    // Coordinates are whole pixels, sent as Wayland's 24.8 fixed-point numbers: 100 becomes 25600.
    // The round trip returns once KWin has handled the request, so a following step finds the
    // pointer already there.
    void move(int x, int y) {
        org_kde_kwin_fake_input_pointer_motion_absolute(FInput, wl_fixed_from_int(x),
                                                        wl_fixed_from_int(y));
        wl_display_roundtrip(FDisplay);
    }

    void click(int x, int y, int button, int count) {
        // Buttons are numbered as in X11: 3 is the right one, 2 the middle one, and any other
        // number presses the left one.
        const std::uint32_t code = button == 3 ? BTN_RIGHT : button == 2 ? BTN_MIDDLE : BTN_LEFT;
        // Arriving by a motion, as a hand's pointer does: KWin gives the pointer to the surface
        // under it on motion, also where a popup under it has just gone.
        move(x + 1, y);
        move(x, y);
        // Each press and each release has its own round trip, so KWin has handled one before the
        // next is sent. A count of 2 gives press, release, press, release; a count of 0 only moves
        // the pointer.
        for (int i = 0; i < count; ++i) {
            org_kde_kwin_fake_input_button(FInput, code, WL_POINTER_BUTTON_STATE_PRESSED);
            wl_display_roundtrip(FDisplay);
            org_kde_kwin_fake_input_button(FInput, code, WL_POINTER_BUTTON_STATE_RELEASED);
            wl_display_roundtrip(FDisplay);
        }
    }

private:
    wl_display* FDisplay = nullptr;
    wl_registry* FRegistry = nullptr;
    org_kde_kwin_fake_input* FInput = nullptr;
};

// FBus begins as an invalid connection and becomes usable in startBus(). The settings and the
// script have to be on disk before KWin starts, and waitUntilReady() needs both the bus and the
// running process.
KWinSession::KWinSession(Options options) : FBus(QString()) {
    FFolders = makeSessionFolders("hovra-kwin");
    startBus();
    writeSettings(options, true);
    if (!options.script.empty()) {
        installScript(options.script);
    }
    startKWin();
    waitUntilReady();
}

namespace {

// What `argv` (inside the desktop's root, when there is one) writes, once it has ended.
std::string outputOf(std::vector<std::string> argv, const fs::path& log) {
    ChildProcess run(childSpec(inDesktopRoot(std::move(argv)), {}, log));
    // The result of the wait and the exit status are not passed on. A caller that must know
    // whether the command worked checks its effect, as copyKWin() does with the copied file.
    run.waitForExit(60s);
    return run.output();
}

} // namespace

// The installed binary carries a file capability, which a sandbox may refuse to run; a copy
// has none. Its platform plugin wants the name kwin_wayland. In a root, the root's own binary
// is copied inside it, into the session's folder below /tmp, which the root shares.
std::filesystem::path KWinSession::copyKWin() {
    const fs::path kwin = FFolders.folder / "bin/kwin_wayland";
    fs::create_directories(kwin.parent_path());
    const std::string output =
        outputOf({"cp", "/usr/bin/kwin_wayland", kwin.string()}, FFolders.folder / "copy.log");
    if (!fs::exists(kwin)) {
        throw std::runtime_error("cannot copy kwin_wayland: " + output);
    }
    FVersion = outputOf({"dpkg-query", "-W", "-f", "${Version}", "kwin-wayland"},
                        FFolders.folder / "version.log");
    // Reduces a Debian package version to the upstream part. "4:1.2.3-1+b1" loses its epoch and
    // becomes "1.2.3-1+b1", then the cut at the first '-' or '+' leaves "1.2.3". Without a colon,
    // find() gives npos, and npos + 1 is 0, so the whole text is kept.
    FVersion = FVersion.substr(FVersion.find(':') + 1);
    FVersion = FVersion.substr(0, FVersion.find_first_of("-+"));
    return kwin;
}

void KWinSession::startKWin() {
    const fs::path kwin = copyKWin();
    // FKWin and FDisplay are not set yet, so this environment names neither the Wayland nor the
    // X11 display that KWin itself is about to provide.
    std::vector<std::string> env = clientEnvironment();
    env.push_back("KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1");
    env.push_back("KWIN_WAYLAND_NO_PERMISSION_CHECKS=1");
    env.push_back("QT_LOGGING_RULES=kwin_scripting.debug=true");
    // The same 1024 x 768 stands in the VirtualDesktop below and in the CaptureArea call of
    // screenFromScreenShot2(); the three have to change together.
    std::vector<std::string> argv{kwin.string(),     "--width",  "1024",        "--height",  "768",
                                  "--no-lockscreen", "--socket", WaylandSocket, "--xwayland"};
    // Inherited values would point KWin at the displays and the Qt platform plugin of whoever runs
    // the tests.
    std::vector<std::string> unset{"WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM"};
    // Without a root KWin draws to its virtual back end and must see no X11 display. In a root it
    // runs as a window on an X11 screen of the same size, and FScreen being set later tells
    // screenshot() to read that screen instead of asking KWin.
    if (desktopRootSuite().empty()) {
        argv.insert(argv.begin() + 1, "--virtual");
        unset.push_back("DISPLAY");
    } else {
        FScreen = std::make_unique<VirtualDesktop>(
            VirtualDesktop::Options{.width = 1024, .height = 768, .windowManager = false});
        argv.insert(argv.begin() + 1, {"--x11-display", FScreen->display()});
        env.push_back("DISPLAY=" + FScreen->display());
    }
    ChildProcess::Spec run = childSpec(inDesktopRoot(argv), env, FFolders.folder / "kwin.log");
    run.unsetEnv = unset;
    run.workingFolder = FFolders.home;
    FKWin = std::make_unique<ChildProcess>(run);
}

// Takes things down against the order of their start: the pointer leaves while KWin still runs,
// KWin ends before the screen it draws on, and the bus daemon goes after its clients. The folders
// are removed last, when these processes no longer use them; the error code keeps a failed removal
// from throwing out of the destructor.
KWinSession::~KWinSession() {
    FPointer.reset();
    if (FResults) {
        FBus.unregisterObject(QStringLiteral("/Results"));
    }
    // Drops this object's reference first, since a QDBusConnection closes only when its last
    // reference has gone.
    FBus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(QStringLiteral("hovra-test-kwin"));
    FKWin.reset();
    FScreen.reset();
    FSessionDaemon.reset();
    std::error_code ec;
    fs::remove_all(FFolders.folder, ec);
}

void KWinSession::startBus() {
    const fs::path socket = FFolders.folder / "session_bus";
    FSessionBus = "unix:path=" + socket.string();
    FSessionDaemon = startSessionBusDaemon(FFolders, FSessionBus);
    // The socket's file is the sign that the daemon can be reached; connecting before it exists
    // would fail.
    if (!waitUntil(10s, [&] { return fs::exists(socket); })) {
        throw std::runtime_error("the test's D-Bus daemon did not start");
    }
    // A connection with a name of its own, apart from QDBusConnection::sessionBus(), which would
    // be the bus of the user running the tests. The destructor closes it by the same name.
    FBus = QDBusConnection::connectToBus(QString::fromStdString(FSessionBus),
                                         QStringLiteral("hovra-test-kwin"));
    FResults = std::make_unique<EvalResults>();
    FBus.registerVirtualObject(QStringLiteral("/Results"), FResults.get());
}

// kwinrc and kdeglobals as the tests want them before KWin starts: the clock's script
// enabled (as System Settings enables it), Breeze's buttons, no animations, new windows
// always given the focus.
void KWinSession::writeSettings(const Options& options, bool scriptEnabled) {
    std::string kwinrc = "[Plugins]\n";
    // Gives the line "hovra-clockEnabled=true"; disableScript() looks for exactly this spelling.
    kwinrc += std::string(ScriptId) + "Enabled=" + (scriptEnabled ? "true" : "false");
    kwinrc += "\n\n[Windows]\nFocusStealingPreventionLevel=0\n";
    if (!options.buttonsOnRight.empty()) {
        kwinrc += "\n[org.kde.kdecoration2]\nButtonsOnRight=" + options.buttonsOnRight + "\n";
    }
    writeText(FFolders.home / ".config/kwinrc", kwinrc);
    writeText(FFolders.home / ".config/kdeglobals", "[KDE]\nAnimationDurationFactor=0\n");
}

void KWinSession::installScript(const fs::path& script) {
    const fs::path target = FFolders.home / ".local/share/kwin/scripts" / ScriptId;
    fs::create_directories(target);
    // Copies what is inside `script`, not the folder itself, so its files lie directly in the
    // folder named after the id.
    fs::copy(script, target, fs::copy_options::recursive);
}

void KWinSession::waitUntilReady() {
    const auto fail = [&](const std::string& what) {
        throw std::runtime_error("KWin: " + what + "\n" + log());
    };
    // A few seconds alone with a software renderer, more on a loaded machine.
    if (!waitUntil(90s,
                   [&] {
                       // A KWin that has already ended stops the wait at once instead of using up
                       // the 90 seconds; the second running() check then reports the failure with
                       // its log.
                       if (!FKWin->running()) {
                           return true;
                       }
                       // Both signs are needed: the bus name for the scripting calls, the socket
                       // for FakePointer, which connects right after.
                       const QDBusReply<bool> owned =
                           FBus.interface()->isServiceRegistered(QStringLiteral("org.kde.KWin"));
                       return owned.isValid() && owned.value() &&
                              fs::exists(FFolders.runtime / WaylandSocket);
                   }) ||
        !FKWin->running()) {
        fail("did not start");
    }
    if (!waitUntil(60s, [&] { return !findXwaylandDisplay().empty(); })) {
        fail("no XWayland");
    }
    // From here on clientEnvironment() also gives DISPLAY.
    FDisplay = findXwaylandDisplay();
    FPointer = std::make_unique<FakePointer>(FFolders.runtime);
    // The questions' scripts answer once the workspace is up.
    bool answers = false;
    waitUntil(60s, [&] {
        try {
            // The quotes belong to the expected text, because eval() returns JSON. While scripting
            // is not up yet eval() throws, which counts as one more failed try.
            answers = eval("return typeof workspace;") == "\"object\"";
        } catch (const std::exception&) {
            answers = false;
        }
        return answers;
    });
    if (!answers) {
        fail("its scripts do not run");
    }
}

// XWayland runs as KWin's child with the display as its first argument (":1").
std::string KWinSession::findXwaylandDisplay() const {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string stat = readText(entry.path() / "stat");
        // The name in parentheses may itself hold spaces or parentheses, so the fields are read
        // after the last ')'. From "812 (Xwayland) S 790 ..." come the state 'S' and the parent
        // 790, which has to be KWin's process id.
        const std::size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos) {
            continue;
        }
        int parent = 0;
        char state = 0;
        if (std::sscanf(stat.c_str() + nameEnd + 1, " %c %d", &state, &parent) != 2 ||
            parent != FKWin->pid()) {
            continue;
        }
        const std::string command = readText(entry.path() / "cmdline");
        if (command.find("Xwayland") == std::string::npos) {
            continue;
        }
        // The arguments are separated by zero bytes, and `at` goes from the start of one to the
        // start of the next. In "/usr/bin/Xwayland", ":1" the first ends at 17, so `at` becomes
        // 18, finds ':' and the result is ":1".
        for (std::size_t at = 0; at < command.size(); at = command.find('\0', at) + 1) {
            if (command[at] == ':') {
                return command.substr(at, command.find('\0', at) - at);
            }
            // Without a further zero byte find() gives npos, and npos + 1 would be 0: the loop
            // would begin again at the first argument and never end.
            if (command.find('\0', at) == std::string::npos) {
                break;
            }
        }
    }
    return displayLockedByKWin();
}

// KWin 6 starts XWayland only when the first X11 client connects: until then KWin itself holds
// the display's sockets and its lock file (/tmp/.X<n>-lock, the holder's process id).
std::string KWinSession::displayLockedByKWin() const {
    // With an error code, a /tmp that cannot be opened gives an empty range and so an empty
    // result, which waitUntilReady() takes as "not yet".
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/tmp", ec)) {
        const std::string name = entry.path().filename().string();
        // ".X" and "-lock" take 7 characters, so a longer name has at least one between them.
        // ".X12-lock" has 9, the middle part is the 2 characters "12", and the display is ":12".
        if (name.rfind(".X", 0) != 0 || name.size() <= 7 ||
            name.compare(name.size() - 5, 5, "-lock") != 0) {
            continue;
        }
        const std::string number = name.substr(2, name.size() - 7);
        // atoi() skips the spaces that pad the process id in the lock file, and gives 0 for a file
        // that could not be read, which matches no KWin.
        if (number.find_first_not_of("0123456789") == std::string::npos &&
            std::atoi(readText(entry.path()).c_str()) == FKWin->pid()) {
            return ":" + number;
        }
    }
    return {};
}

std::string KWinSession::scriptingCall(const char* method, const QString& argument) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
        QStringLiteral("org.kde.kwin.Scripting"), QString::fromLatin1(method));
    // A null string means a call without arguments, as startEnabledScripts() makes it; an empty
    // but non-null string would still be sent as one.
    if (!argument.isNull()) {
        call << argument;
    }
    const QDBusMessage reply = FBus.call(call, QDBus::Block, 30000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        throw std::runtime_error(std::string("Scripting.") + method + ": " +
                                 reply.errorMessage().toStdString());
    }
    return reply.arguments().isEmpty() ? std::string()
                                       : reply.arguments().at(0).toString().toStdString();
}

// Loads `file` under `name` and runs it; its number.
int KWinSession::runScript(const fs::path& file, const std::string& name, bool declarative) {
    // Loading only gives the script a number; a second call to the script's own object starts it.
    // A negative number counts as a refusal, like an error reply.
    QDBusMessage load = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
        QStringLiteral("org.kde.kwin.Scripting"),
        declarative ? QStringLiteral("loadDeclarativeScript") : QStringLiteral("loadScript"));
    load << QString::fromStdString(file.string()) << QString::fromStdString(name);
    const QDBusReply<int> id = FBus.call(load, QDBus::Block, 30000);
    if (!id.isValid() || id.value() < 0) {
        throw std::runtime_error("KWin did not load " + file.string() + ": " +
                                 id.error().message().toStdString());
    }
    // Plasma 5 names the script's object by its number, Plasma 6 below /Scripting.
    for (const QString& path : {QStringLiteral("/%1").arg(id.value()),
                                QStringLiteral("/Scripting/Script%1").arg(id.value())}) {
        // For number 3 this tries "/3" and then "/Scripting/Script3". The path that does not exist
        // answers with an error, which just leads on to the next one.
        const QDBusMessage run =
            FBus.call(QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), path,
                                                     QStringLiteral("org.kde.kwin.Script"),
                                                     QStringLiteral("run")),
                      QDBus::Block, 30000);
        if (run.type() == QDBusMessage::ReplyMessage) {
            return id.value();
        }
    }
    throw std::runtime_error("KWin did not run " + file.string());
}

std::string KWinSession::eval(std::string_view body) {
    // The number names the file and the script and comes back with the answer, so each question is
    // told apart from the ones before it.
    const int number = ++FEvals;
    const fs::path file = FFolders.folder / ("eval-" + std::to_string(number) + ".js");
    const std::string name = "hovra-test-eval-" + std::to_string(number);
    // `body` becomes the body of a function, so it gives its value with `return`. The value is
    // sent as JSON; an exception is sent as text with a prefix, and a missing value as the word
    // undefined, because JSON.stringify() gives no string for it. The call goes to this
    // connection's unique bus name.
    writeText(file, std::string(Prelude) +
                        "var answer;\ntry { answer = JSON.stringify((function() {\n" +
                        std::string(body) +
                        "\n})()); } catch (e) { answer = 'EXCEPTION ' + e; }\n"
                        "if (answer === undefined) answer = 'undefined';\n"
                        "callDBus('" +
                        FBus.baseService().toStdString() + "', '/Results', '" + ResultInterface +
                        "', 'Result', " + std::to_string(number) + ", answer);\n");
    runScript(file, name, false);
    const bool answered = spinUntil(20s, [&] { return FResults->answers.count(number) != 0; });
    // Unloaded before the missing answer is reported, so that a question that timed out does not
    // stay in KWin either.
    scriptingCall("unloadScript", QString::fromStdString(name));
    std::error_code ec;
    fs::remove(file, ec);
    if (!answered) {
        throw std::runtime_error("KWin gave no answer to: " + std::string(body));
    }
    const std::string answer = FResults->answers[number].toStdString();
    FResults->answers.erase(number);
    // A returned string cannot be mistaken for an exception: as JSON it begins with a quote, while
    // the prefix stands at the very start of the answer.
    if (answer.rfind("EXCEPTION ", 0) == 0) {
        throw std::runtime_error(answer + " in: " + std::string(body));
    }
    return answer;
}

std::string KWinSession::evalString(std::string_view body) {
    return unquoted(eval(body));
}

bool KWinSession::waitFor(std::string_view condition, std::chrono::milliseconds timeout) {
    // `condition` is an expression, without `return`. An exception in it counts as false, so it
    // may use a window that does not exist yet, such as named('x').caption. Errors of eval()
    // itself, such as a missing answer, are not turned into false here.
    const std::string test =
        "try { return Boolean(" + std::string(condition) + "); } catch (e) { return false; }";
    return waitUntil(timeout, [&] { return eval(test) == "true"; });
}

RgbImage KWinSession::screenshot(const std::string& name) {
    const RgbImage screen =
        FScreen ? ScreenReader(*FScreen, StripDecoder::builtinFont()).grab() : screenFromKWin();
    if (!name.empty()) {
        ScreenReader::savePng(screen, fs::path(HOVRA_WAYLAND_SCREENSHOT_DIR) / (name + ".png"));
    }
    ++FShots;
    return screen;
}

// KWin reloading its settings (a reconfigure) unloads and loads its effects, the screenshot's
// among them: for that moment its object is gone, and the screenshot waits for it.
RgbImage KWinSession::screenFromKWin() {
    std::optional<RgbImage> screen;
    std::string error;
    // Returning true ends the wait, not only on success: any error other than the missing object
    // is final and is thrown below with its text.
    waitUntil(10s, [&] {
        try {
            screen = screenFromScreenShot2();
            return true;
        } catch (const std::runtime_error& e) {
            error = e.what();
            return error.find("No such object path") == std::string::npos;
        }
    });
    if (!screen) {
        throw std::runtime_error(error);
    }
    return *screen;
}

RgbImage KWinSession::screenFromScreenShot2() {
    int pipe[2];
    // Close-on-exec keeps a child process started meanwhile from inheriting the writing end, which
    // would leave the reader waiting for an end that does not come.
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe for the screenshot");
    }
    // KWin writes the pixels into the pipe after its answer: read them meanwhile.
    std::string pixels;
    // A pipe holds far less than a screen, which at 4 bytes a pixel is 1024 * 768 * 4 = 3145728
    // bytes. Without a reader the writer would block once the pipe is full.
    std::thread reader([&] {
        char buffer[65536];
        ssize_t n = 0;
        // read() gives 0 once the last copy of the writing end is closed, here and in KWin; that
        // ends the thread.
        while ((n = ::read(pipe[0], buffer, sizeof buffer)) > 0) {
            pixels.append(buffer, static_cast<std::size_t>(n));
        }
    });
    QDBusMessage reply;
    {
        // The message holds a duplicate of the pipe's end: it goes before the end is closed,
        // or the reader never sees the pipe's end.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
            QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureArea"));
        call << 0 << 0 << 1024u << 768u << QVariantMap{{QStringLiteral("native-resolution"), true}}
             << QVariant::fromValue(QDBusUnixFileDescriptor(pipe[1]));
        reply = FBus.call(call, QDBus::Block, 30000);
    }
    ::close(pipe[1]);
    // Joined before the reply is judged: `pixels` is complete only now, and throwing with the
    // thread still joinable would end the program.
    reader.join();
    ::close(pipe[0]);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        throw std::runtime_error("ScreenShot2: " + reply.errorMessage().toStdString());
    }
    const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().at(0));
    const int width = results.value(QStringLiteral("width")).toInt();
    const int height = results.value(QStringLiteral("height")).toInt();
    const int stride = results.value(QStringLiteral("stride")).toInt();
    const auto format =
        static_cast<QImage::Format>(results.value(QStringLiteral("format")).toInt());
    // QImage reads stride * height bytes and does not know the buffer's size. A stride of 4096 and
    // a height of 768 need 3145728 bytes; with fewer the picture was cut short and must not be
    // read.
    if (width <= 0 || height <= 0 || static_cast<std::size_t>(stride) * height > pixels.size()) {
        throw std::runtime_error("ScreenShot2 sent " + std::to_string(pixels.size()) + " bytes");
    }
    // This QImage refers to the bytes in `pixels` without owning them, so the conversion has to
    // happen here, while they exist.
    return rgbImageOf(
        QImage(reinterpret_cast<const uchar*>(pixels.data()), width, height, stride, format));
}

void KWinSession::click(int x, int y, int button, int count) {
    FPointer->click(x, y, button, count);
}

void KWinSession::movePointer(int x, int y) {
    FPointer->move(x, y);
}

namespace {
// A fixed name, so one watcher runs at a time; startWatcher() stops the former one first.
const char* const WatcherName = "hovra-test-watcher";
}

// Unlike the body of eval(), this one runs at the script's top level and stays loaded, so it can
// connect to KWin's signals and call note(text) whenever something happens. Each note joins the
// queue that nextNote() reads.
void KWinSession::startWatcher(std::string_view body) {
    stopWatcher();
    const fs::path file = FFolders.folder / "watcher.js";
    writeText(file, std::string(Prelude) + "function note(text) { callDBus('" +
                        FBus.baseService().toStdString() + "', '/Results', '" + ResultInterface +
                        "', 'Result', " + std::to_string(EvalResults::WatcherNote) +
                        ", String(text)); }\n" + std::string(body) + "\n");
    runScript(file, WatcherName, false);
    FWatching = true;
}

void KWinSession::stopWatcher() {
    if (FWatching) {
        scriptingCall("unloadScript", QString::fromLatin1(WatcherName));
        FWatching = false;
    }
    // Also done when no watcher runs, so a new one begins with an empty queue. Notes not read by
    // now are lost.
    FResults->notes.clear();
}

// Gives the oldest unread note, and an empty string when none came in time; a note with an empty
// text looks the same to the caller.
std::string KWinSession::nextNote(std::chrono::milliseconds timeout) {
    if (!spinUntil(timeout, [&] { return !FResults->notes.empty(); })) {
        return {};
    }
    const QString note = FResults->notes.front();
    FResults->notes.pop_front();
    return note.toStdString();
}

int KWinSession::kwinPid() const {
    return FKWin->pid();
}

bool KWinSession::scriptLoaded() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
        QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("isScriptLoaded"));
    call << QString::fromLatin1(ScriptId);
    // An error reply counts as not loaded and does not throw, unlike in scriptingCall().
    const QDBusReply<bool> loaded = FBus.call(call, QDBus::Block, 30000);
    return loaded.isValid() && loaded.value();
}

void KWinSession::unloadScript() {
    // Acts on the running KWin only; kwinrc keeps its entry, which disableScript() changes.
    scriptingCall("unloadScript", QString::fromLatin1(ScriptId));
}

void KWinSession::startEnabledScripts() {
    scriptingCall("start", QString());
}

void KWinSession::disableScript() {
    const fs::path kwinrc = FFolders.home / ".config/kwinrc";
    std::string text = readText(kwinrc);
    const std::string enabled = std::string(ScriptId) + "Enabled=true";
    // Replaces only this entry and keeps the rest of the file as it is on disk now. When the entry
    // is not there, nothing is written, but KWin is still told to read its settings again.
    if (const std::size_t at = text.find(enabled); at != std::string::npos) {
        text.replace(at, enabled.size(), std::string(ScriptId) + "Enabled=false");
        writeText(kwinrc, text);
    }
    const QDBusMessage reply =
        FBus.call(QDBusMessage::createMethodCall(
                      QStringLiteral("org.kde.KWin"), QStringLiteral("/KWin"),
                      QStringLiteral("org.kde.KWin"), QStringLiteral("reconfigure")),
                  QDBus::Block, 30000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        throw std::runtime_error("KWin reconfigure: " + reply.errorMessage().toStdString());
    }
}

void KWinSession::loadScriptAs(const fs::path& qml) {
    // Loaded as a declarative script under the clock's own id, so scriptLoaded() and
    // unloadScript() apply to it as well.
    runScript(qml, ScriptId, true);
}

std::vector<std::string> KWinSession::clientEnvironment() const {
    std::vector<std::string> env = sessionEnvironment(FFolders, FSessionBus);
    env.insert(env.end(),
               {"XDG_CURRENT_DESKTOP=KDE", "XDG_SESSION_TYPE=wayland", "NO_AT_BRIDGE=1"});
    // The list grows with the start: WAYLAND_DISPLAY appears once the KWin process has been made,
    // DISPLAY once XWayland's number is known. It is complete for clients after waitUntilReady().
    if (FKWin) {
        env.push_back(std::string("WAYLAND_DISPLAY=") + WaylandSocket);
    }
    if (!FDisplay.empty()) {
        env.push_back("DISPLAY=" + FDisplay);
    }
    return env;
}

std::string KWinSession::log() const {
    // Empty before KWin has been started.
    return FKWin ? FKWin->output() : std::string();
}
