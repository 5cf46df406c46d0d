#include "core/app/AppIdentity.h"
#include "core/app/CommandLine.h"
#include "core/app/ScreenScale.h"
#include "core/app/StartNotice.h"
#include "core/settings/SettingsFile.h"
#include "platform/Platform.h"
#include "platform/ShellPlatform.h"
#include "qt/app/LoopLock.h"
#include "qt/app/Main.h"
#include "qt/app/ProgramIcon.h"
#include "qt/dialogs/JapaneseFont.h"
#include "qt/shell/ShellClock.h"
#include "qt/shell/ShellLink.h"
#include "qt/shell/ShellStart.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Qt draws everything at the screen's whole factor and nothing else: its own guesses from
// the screen and per-screen factors are off. The clock window places itself in device pixels
// (TfmHovra), so the factor never moves the strip.
void useScreenScale(const ScreenScale& scale) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    qunsetenv("QT_USE_PHYSICAL_DPI");
    if (scale.factor > 1) {
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale.factor));
    } else {
        qunsetenv("QT_SCALE_FACTOR");
    }
    if (scale.fontDpi) {
        qputenv("QT_FONT_DPI", QByteArray::number(*scale.fontDpi));
    }
}

// With shared-memory images Qt waits for the X server before each paint (so that the server
// has finished reading the last one), which wakes the program twice more for every second
// the strip shows; its images are a few kilobytes, sent as well over the socket.
void paintWithoutWaiting() {
    qputenv("QT_XCB_NO_MITSHM", "1");
}

// What every path's application has: its names and icon, the dialogs' fonts, durable saves.
void setUpApplication() {
    QApplication::setApplicationName(QStringLiteral("Hovra"));
    QApplication::setDesktopFileName(QStringLiteral("hovra"));
    QApplication::setWindowIcon(ProgramIcon::icon());
    QApplication::setQuitOnLastWindowClosed(false);
    JapaneseFont::installSubstitutes();
    // Settings saves are forced to the disk, so a power cut cannot empty the file.
    SettingsFile::installFileSystemOps(&durableFileSystemOps());
}

constexpr std::chrono::seconds AttachWait{5};
constexpr const char* KWinScriptSilent =
    "KWin runs the clock's script (hovra-clock) but it does not answer; the strip shows once "
    "it does. KWin's log says why it cannot run it.";
constexpr const char* GnomeExtensionSilent =
    "GNOME Shell runs the clock's extension but it does not answer; the strip shows once it "
    "does.";

// On a Wayland session whose compositor shows the strip: the program decides as everywhere,
// the compositor's side draws; the dialogs are native Wayland windows.
int runWithCompositor(int argc, char** argv, CompositorSide side) {
    std::unique_ptr<ShellPlatform> platform = createShellPlatform();
    const std::string shellVersion =
        side == CompositorSide::GnomeShell ? gnomeShellVersion().toStdString() : std::string();
    if (!platform->acquireSingleInstance(AppIdentity::MutexName)) {
        return 0;
    }
    // Without Qt's Wayland platform (qt6-wayland) the dialogs open through XWayland.
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    QApplication app(argc, argv);
    setUpApplication();
    ShellLink link;
    QString why;
    bool nameTaken = false;
    if (!link.start(why, nameTaken)) {
        if (nameTaken) {
            return 0; // a clock already runs in this session
        }
        std::fprintf(stderr, "hovra: cannot offer the clock on the session bus: %s\n",
                     why.toLocal8Bit().constData());
        return 2;
    }
    TShellClock clock(*platform, link, side, shellVersion);
    QObject::connect(&clock, &TShellClock::closed, &app, &QApplication::quit);
    // GNOME Shell's extension sees the name appear; KWin's script has to be asked.
    if (side == CompositorSide::KWin) {
        askKWinScriptToAttach();
    }
    // A side that is there but does not attach (a script KWin loaded and could not run) is
    // said once; the clock waits for it, since a slow session may still run it.
    QTimer::singleShot(AttachWait, &link, [&link, side] {
        if (!link.attached()) {
            std::fprintf(stderr, "hovra: %s\n",
                         side == CompositorSide::KWin ? KWinScriptSilent : GnomeExtensionSilent);
        }
    });
    return QApplication::exec();
}

// Without X11 on GNOME Shell, an extension that is installed but does not run is what keeps
// the clock from starting: said in place of the display's problem.
std::string gnomeExtensionStartProblem() {
    const std::string shellVersion = gnomeShellVersion().toStdString();
    const std::string_view uuid = gnomeExtensionUuidFor(shellVersion);
    if (uuid.empty() || !gnomeShellHasExtension(uuid)) {
        return {};
    }
    const SideSwitch switches =
        createShellPlatform()->readSideSwitch(CompositorSide::GnomeShell, shellVersion);
    const bool enabled = decideAfterSideLeft(switches) == AfterSideLeft::WaitForAttach;
    return gnomeExtensionProblem(shellVersion, true, enabled);
}

} // namespace

int main(int argc, char** argv) {
    // Answered before the display check, so they work without a desktop.
    const CommandLineAction action =
        decideCommandLine(std::vector<std::string_view>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (action.kind == CommandLineAction::Kind::PrintAndExit) {
        std::fputs(action.text.c_str(), action.toStandardError ? stderr : stdout);
        return action.exitStatus;
    }
    if (const CompositorSide side = compositorSide(); side != CompositorSide::None) {
        return runWithCompositor(argc, argv, side);
    }
    if (const std::string problem = platformStartProblem(); !problem.empty()) {
        const std::string extension = gnomeExtensionStartProblem();
        std::fprintf(stderr, "hovra: %s\n",
                     extension.empty() ? problem.c_str() : extension.c_str());
        return 2;
    }
    // The window is placed in X11 screen pixels: always the xcb backend.
    qputenv("QT_QPA_PLATFORM", "xcb");

    std::unique_ptr<Platform> platform = createPlatform();
    if (!platform->acquireSingleInstance(AppIdentity::MutexName)) {
        return 0;
    }
    if (const std::string notice = platformStartNotice(gnomeShellVersion().toStdString());
        !notice.empty()) {
        std::fprintf(stderr, "hovra: %s\n", notice.c_str());
    }
    useScreenScale(decideScreenScale(platform->screenScaleHints()));
    paintWithoutWaiting();

    QApplication app(argc, argv);
    setUpApplication();
    // Pictures the platform sends past Qt are ordered after Qt's own painting.
    if (const auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>()) {
        platform->shareToolkitDisplay(x11->connection());
    }
    // The clock's ticks at rest run beside the sleeping event loop, never beside its steps.
    LoopLock loopLock;

    // Not shown here: the first tick shows the strip once it stands in a title bar.
    QPointer<TfmHovra> fmHovra = new TfmHovra(*platform);
    QObject::connect(fmHovra, &QObject::destroyed, &app, &QApplication::quit);
    // As when Qt loses its own connection: one line and status 1.
    QObject::connect(fmHovra, &TfmHovra::PlatformLost, &app, [](const QString& why) {
        std::fprintf(stderr, "hovra: %s\n", why.toLocal8Bit().constData());
        QCoreApplication::exit(1);
    });
    const int status = QApplication::exec();
    delete fmHovra.data();
    return status;
}
