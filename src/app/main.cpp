/*
 * Starts the program and keeps it running until its window is gone. The order matters: the display
 * is tested first, then the environment is set, then the single-instance claim is made, and only
 * then is Qt brought up. The window borrows the platform object, which is therefore created before
 * the application and destroyed after it. The exit status is 2 without a usable display, 0 when
 * the claim fails, and otherwise what the event loop returns.
 */
#include "app/Main.h"
#include "app/AppIdentity.h"
#include "app/ProgramIcon.h"
#include "dialogs/JapaneseFont.h"
#include "platform/Platform.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QPointer>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bool hasEnv(const char* name) {
    // A variable that is set but empty counts as not set.
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool displayAnswers() {
    // A null name makes xcb take the display from DISPLAY. xcb_connect returns an object even on
    // failure, so the error has to be asked for, and the object is released either way.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// The clock reads and places X11 windows, so it runs on an X server (XWayland included).
bool checkDisplay() {
    if (hasEnv("DISPLAY")) {
        if (displayAnswers()) {
            return true;
        }
        std::fprintf(stderr,
                     "hovra: cannot open the X11 display %s; Hovra needs an X11 (or "
                     "XWayland) display.\n",
                     std::getenv("DISPLAY"));
        return false;
    }
    if (hasEnv("WAYLAND_DISPLAY")) {
        std::fputs("hovra: this Wayland session has no X11 display; Hovra needs an X11 (or "
                   "XWayland) display, so set DISPLAY or enable XWayland.\n",
                   stderr);
    } else {
        std::fputs("hovra: no X11 display (DISPLAY is not set); Hovra needs an X11 (or XWayland) "
                   "display.\n",
                   stderr);
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (!checkDisplay()) {
        return 2;
    }
    // The window is placed in X11 screen pixels: always the xcb backend, never scaled.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Qt reads these variables while QApplication is constructed, so they must be in place before
    // that.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    unsetenv("QT_SCALE_FACTOR");

    std::unique_ptr<Platform> platform = createPlatform();
    if (!platform->acquireSingleInstance(AppIdentity::MutexName)) {
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hovra"));
    QApplication::setDesktopFileName(QStringLiteral("hovra"));
    QApplication::setWindowIcon(ProgramIcon::icon());
    // Closing or hiding the last window must not end the program; the window's destruction does,
    // through the connection below.
    QApplication::setQuitOnLastWindowClosed(false);
    JapaneseFont::installSubstitutes();

    const std::filesystem::path programFolder = platform->programFolder();
    // The window may be destroyed while the loop runs. QPointer then turns null, and the delete
    // after the loop does nothing instead of freeing it twice.
    QPointer<TfmHovra> fmHovra =
        new TfmHovra(*platform, [programFolder] { return SettingsFile::load(programFolder); });
    QObject::connect(fmHovra, &QObject::destroyed, &app, &QApplication::quit);
    fmHovra->show();
    const int status = QApplication::exec();
    // If the loop ended another way, the window goes here, while the application and the platform
    // still exist.
    delete fmHovra.data();
    return status;
}
