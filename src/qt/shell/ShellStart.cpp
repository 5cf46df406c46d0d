#include "qt/shell/ShellStart.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QString>

#include <cstdlib>

namespace {

// Owned by the GNOME Shell extension while it runs.
constexpr const char* GnomeShellSide = "org.hovra.Clock.GnomeShell";

bool waylandSession() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return display != nullptr && *display != '\0';
}

} // namespace

bool compositorShowsStrip() {
    if (!waylandSession()) {
        return false;
    }
    const QString name = QStringLiteral("hovra-start-probe");
    bool answers = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (bus.isConnected() && bus.interface() != nullptr) {
            const QDBusReply<bool> owned =
                bus.interface()->isServiceRegistered(QString::fromLatin1(GnomeShellSide));
            answers = owned.isValid() && owned.value();
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return answers;
}
