#include "qt/shell/ShellStart.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include <cstdlib>
#include <functional>

namespace {

// Owned by the GNOME Shell extension while it runs.
constexpr const char* GnomeShellSide = "org.hovra.Clock.GnomeShell";

bool waylandSession() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return display != nullptr && *display != '\0';
}

// `ask` over a private connection to the session bus, closed again.
void overPrivateConnection(const std::function<void(QDBusConnection&)>& ask) {
    const QString name = QStringLiteral("hovra-start-probe");
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (bus.isConnected() && bus.interface() != nullptr) {
            ask(bus);
        }
    }
    QDBusConnection::disconnectFromBus(name);
}

} // namespace

bool compositorShowsStrip() {
    if (!waylandSession()) {
        return false;
    }
    bool answers = false;
    overPrivateConnection([&](QDBusConnection& bus) {
        const QDBusReply<bool> owned =
            bus.interface()->isServiceRegistered(QString::fromLatin1(GnomeShellSide));
        answers = owned.isValid() && owned.value();
    });
    return answers;
}

QString gnomeShellVersion() {
    QString version;
    if (!waylandSession()) {
        return version;
    }
    overPrivateConnection([&](QDBusConnection& bus) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << QStringLiteral("org.gnome.Shell") << QStringLiteral("ShellVersion");
        call.setAutoStartService(false);
        const QDBusReply<QDBusVariant> reply = bus.call(call, QDBus::Block, 2000);
        if (reply.isValid()) {
            version = reply.value().variant().toString();
        }
    });
    return version;
}
