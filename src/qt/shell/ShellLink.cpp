/*
 * Holds the clock's end of the session bus conversation with the compositor's side. Once start()
 * has claimed the bus name and exported the object, a caller that owns a compositor's name may
 * attach and becomes the one peer. Calls from that peer turn into Qt signals for the clock, while
 * calls from others get an error reply. What the clock sends goes to the readout first and then
 * out as a signal, so the peer can also fetch it with ReadStrip.
 */
#include "qt/shell/ShellLink.h"

#include "qt/shell/StripReadout.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusServiceWatcher>

#include <algorithm>

namespace {

// The compositors whose side may attach: the process that owns one of these names.
constexpr const char* CompositorNames[] = {"org.gnome.Shell", "org.kde.KWin"};

} // namespace

ShellLink::ShellLink(QObject* parent) : QObject(parent), FReadout(new StripReadout(this)) {}

ShellLink::~ShellLink() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus.unregisterObject(QString::fromLatin1(ObjectPath));
        bus.unregisterService(QString::fromLatin1(BusName));
    }
}

bool ShellLink::start(QString& why, bool& nameTaken) {
    nameTaken = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        why = bus.lastError().message();
        return false;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(QString::fromLatin1(BusName),
                                         QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        // A valid reply here means the bus answered but did not grant the name, so another owner
        // has it; an invalid one is a bus error and leaves nameTaken false.
        nameTaken = reply.isValid();
        why = reply.isValid() ? QStringLiteral("the name %1 is taken").arg(BusName)
                              : reply.error().message();
        return false;
    }
    if (!bus.registerObject(QString::fromLatin1(ObjectPath), this,
                            QDBusConnection::ExportScriptableSlots |
                                QDBusConnection::ExportScriptableSignals)) {
        why = bus.lastError().message();
        return false;
    }
    FPeerWatch = new QDBusServiceWatcher(this);
    FPeerWatch->setConnection(bus);
    FPeerWatch->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(FPeerWatch, &QDBusServiceWatcher::serviceUnregistered, this,
            [this](const QString& name) {
                if (name == FPeer) {
                    peerGone();
                }
            });
    return true;
}

// A message carries its sender's unique name, such as ":1.42", so each well-known name is resolved
// to its present owner before comparing. Asking anew on each call recognises a shell that
// restarted under another unique name.
bool ShellLink::ownsCompositorName(const QString& sender) const {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    for (const char* name : CompositorNames) {
        const QDBusReply<QString> owner = bus->serviceOwner(QString::fromLatin1(name));
        if (owner.isValid() && owner.value() == sender) {
            return true;
        }
    }
    return false;
}

quint32 ShellLink::Attach(const QString&, quint32, const QDBusMessage& message) {
    const QString sender = message.service();
    if (!ownsCompositorName(sender)) {
        // With a delayed reply Qt does not send the return value, so the caller receives just the
        // error.
        message.setDelayedReply(true);
        QDBusConnection::sessionBus().send(message.createErrorReply(
            QDBusError::AccessDenied, QStringLiteral("only the compositor may attach")));
        return 0;
    }
    // Attaching again over the same connection changes nothing and just returns the version;
    // attachedChanged is emitted only for a new peer.
    if (sender != FPeer) {
        if (!FPeer.isEmpty()) {
            FPeerWatch->removeWatchedService(FPeer);
        }
        FPeer = sender;
        FPeerWatch->addWatchedService(FPeer);
        emit attachedChanged(true);
    }
    return ProtocolVersion;
}

// Qt matches a call to a slot by its argument types, so this overload serves callers that send
// signed numbers. Clamping turns -1 into 0 instead of 4294967295.
quint32 ShellLink::Attach(const QString& compositor, qint32 version, const QDBusMessage& message) {
    return Attach(compositor, static_cast<quint32>(std::max(version, 0)), message);
}

// A refused caller has already had its error reply when this returns false, so the slots simply do
// nothing more.
bool ShellLink::fromPeer(const QDBusMessage& message) {
    if (!FPeer.isEmpty() && message.service() == FPeer) {
        return true;
    }
    message.setDelayedReply(true);
    QDBusConnection::sessionBus().send(message.createErrorReply(
        QDBusError::AccessDenied, QStringLiteral("attach first, as the compositor")));
    return false;
}

void ShellLink::Detach(const QDBusMessage& message) {
    if (fromPeer(message)) {
        peerGone();
    }
}

// Reached both from Detach and from the bus watch; the second arrival finds FPeer empty and stops.
// FPeer is cleared before the signal, so a slot that calls pingPeer from it gets false at once.
void ShellLink::peerGone() {
    if (FPeer.isEmpty()) {
        return;
    }
    FPeerWatch->removeWatchedService(FPeer);
    FPeer.clear();
    FReadout->forget();
    emit attachedChanged(false);
}

void ShellLink::sendPicture(qint32 width, qint32 height, const QByteArray& rgb) {
    FReadout->picture(width, height, rgb);
    emit StripPicture(width, height, rgb);
}

void ShellLink::sendShown(quint64 window, qint32 left, qint32 top, qint32 width, qint32 height) {
    FReadout->shown(window, left, top, width, height);
    emit StripShown(window, left, top, width, height);
}

void ShellLink::sendHidden() {
    FReadout->hidden();
    emit StripHidden();
}

void ShellLink::sendMenuRequest(const QStringList& items, qint32 x, qint32 y) {
    FReadout->menuRequested(items, x, y);
    emit MenuRequested(items, x, y);
}

// Calls back immediately with false when there is no peer, otherwise when the reply, an error or
// the timeout arrives. If context is destroyed first, the callback is dropped, which protects
// callbacks that refer to the caller's locals. The watcher's deletion is connected to the watcher
// itself, so it is freed even then.
void ShellLink::pingPeer(QObject* context, std::chrono::milliseconds wait,
                         const std::function<void(bool answered)>& answered) {
    if (FPeer.isEmpty()) {
        answered(false);
        return;
    }
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        FPeer, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
        QStringLiteral("Ping"));
    auto* watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(ping, static_cast<int>(wait.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, context,
            [answered](QDBusPendingCallWatcher* call) { answered(!call->isError()); });
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
            &QDBusPendingCallWatcher::deleteLater);
}

QVariantMap ShellLink::ReadStrip(quint32 known, const QDBusMessage& message) {
    if (fromPeer(message)) {
        // The readout answers through the message, so the empty map returned below is never sent.
        message.setDelayedReply(true);
        FReadout->read(known, message);
    }
    return {};
}

QVariantMap ShellLink::ReadStrip(qint32 known, const QDBusMessage& message) {
    return ReadStrip(static_cast<quint32>(std::max(known, 0)), message);
}

void ShellLink::WindowChanged(const QVariantMap& window, const QDBusMessage& message) {
    if (fromPeer(message)) {
        emit windowReported(window);
    }
}

void ShellLink::Pressed(quint32 button, qint32 x, qint32 y, const QDBusMessage& message) {
    if (fromPeer(message)) {
        emit pressed(button, x, y);
    }
}

void ShellLink::Pressed(qint32 button, qint32 x, qint32 y, const QDBusMessage& message) {
    Pressed(static_cast<quint32>(std::max(button, 0)), x, y, message);
}

void ShellLink::DoubleClicked(const QDBusMessage& message) {
    if (fromPeer(message)) {
        emit doubleClicked();
    }
}

void ShellLink::MenuClosed(qint32 item, const QDBusMessage& message) {
    if (fromPeer(message)) {
        // The readout learns of the closing first, because the signal's slots may send new strip
        // contents.
        FReadout->menuClosed();
        emit menuClosed(item);
    }
}
