/*
 * Asks the session bus what runs on the compositor's side of a Wayland session. The functions that
 * return an answer check waylandSession first, then ask over a short-lived private connection and
 * block for the reply; an error or silence leaves their starting value, which is None, an empty
 * string or false. askKWinScriptToAttach instead uses the application's shared connection and does
 * not wait. The method calls built here turn auto-start off, so that asking never launches the
 * service asked for.
 */
#include "qt/shell/ShellStart.h"

#include "core/app/AppIdentity.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QVariantMap>

#include <cstdlib>
#include <functional>
#include <string_view>

namespace {

// Owned by the GNOME Shell extension while it runs.
constexpr const char* GnomeShellSide = "org.hovra.Clock.GnomeShell";

// A variable that is set but empty counts as not set.
bool waylandSession() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return display != nullptr && *display != '\0';
}

// `ask` over a private connection to the session bus, closed again.
void overPrivateConnection(const std::function<void(QDBusConnection&)>& ask) {
    // Connection names are shared by the whole process, and connecting under one already in use
    // returns that same connection, so `ask` must not call this function again.
    const QString name = QStringLiteral("hovra-start-probe");
    {
        // The inner block lets go of this object before disconnectFromBus runs; the connection
        // closes only once no QDBusConnection refers to it.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        // `owned` uses interface() without a check and relies on this one. When it fails, `ask` is
        // not run and the caller's starting value stands.
        if (bus.isConnected() && bus.interface() != nullptr) {
            ask(bus);
        }
    }
    QDBusConnection::disconnectFromBus(name);
}

bool owned(QDBusConnection& bus, const char* name) {
    const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(QString::fromLatin1(name));
    return reply.isValid() && reply.value();
}

// A string_view need not end in a null character, so its length is passed along.
QString latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A KWin script cannot own a name (the bus's RequestName wants an unsigned number, which its
// calls cannot send), so KWin is asked whether it runs the clock's script.
bool kwinRunsScript(QDBusConnection& bus) {
    // Without KWin on the bus the question is settled here, with no call that might wait out its
    // two seconds.
    if (!owned(bus, "org.kde.KWin")) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
        QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("isScriptLoaded"));
    call << latin1(AppIdentity::KWinScriptId);
    call.setAutoStartService(false);
    const QDBusReply<bool> loaded = bus.call(call, QDBus::Block, 2000);
    return loaded.isValid() && loaded.value();
}

} // namespace

CompositorSide compositorSide() {
    if (!waylandSession()) {
        return CompositorSide::None;
    }
    CompositorSide side = CompositorSide::None;
    // The extension's name is looked for first, and KWin is asked only when nobody owns it.
    // Capturing `side` by reference works because the lambda runs before this call returns.
    overPrivateConnection([&](QDBusConnection& bus) {
        if (owned(bus, GnomeShellSide)) {
            side = CompositorSide::GnomeShell;
        } else if (kwinRunsScript(bus)) {
            side = CompositorSide::KWin;
        }
    });
    return side;
}

void askKWinScriptToAttach() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/component/kwin"),
        QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("invokeShortcut"));
    call << latin1(AppIdentity::KWinScriptAttachShortcut);
    call.setAutoStartService(false);
    // The pending reply is dropped, so the caller does not learn whether the shortcut was found.
    QDBusConnection::sessionBus().asyncCall(call);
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
            // Properties.Get wraps the value in a variant of its own, hence the extra unwrapping.
            version = reply.value().variant().toString();
        }
    });
    return version;
}

bool gnomeShellHasExtension(std::string_view uuid) {
    // The shell's ExtensionState: OUT_OF_DATE names no shell this one is.
    constexpr int OutOfDate = 4;
    bool installed = false;
    if (!waylandSession() || uuid.empty()) {
        return installed;
    }
    overPrivateConnection([&](QDBusConnection& bus) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
            QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("GetExtensionInfo"));
        call << latin1(uuid);
        call.setAutoStartService(false);
        const QDBusReply<QVariantMap> reply = bus.call(call, QDBus::Block, 2000);
        // An empty map counts as not installed. Any state other than OutOfDate counts as
        // installed, so an extension that is merely switched off does too.
        if (reply.isValid() && !reply.value().isEmpty()) {
            installed = reply.value().value(QStringLiteral("state")).toInt() != OutOfDate;
        }
    });
    return installed;
}
