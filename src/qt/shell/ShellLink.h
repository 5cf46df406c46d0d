#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <functional>

class QDBusMessage;
class QDBusServiceWatcher;
class StripReadout;

// The program's end of the session-bus interface to the compositor's extension (GNOME Shell)
// or script (KWin): the name org.hovra.Clock, the object /org/hovra/Clock and its interface
// org.hovra.Clock.Compositor1 (ARCHITECTURE.md, "The strip on Wayland"). Only the compositor
// may attach (the caller must own org.gnome.Shell or org.kde.KWin), and once one has, only it
// is heard. What the program says goes out as signals and is kept for ReadStrip, for a side
// that cannot receive signals (a KWin script).
class ShellLink : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.hovra.Clock.Compositor1")

public:
    static constexpr const char* BusName = "org.hovra.Clock";
    static constexpr const char* ObjectPath = "/org/hovra/Clock";
    static constexpr quint32 ProtocolVersion = 1;

    explicit ShellLink(QObject* parent = nullptr);
    ~ShellLink() override;

    // Owns the name and shows the object on the session bus. False when another program
    // already owns the name (a clock runs in this session) or the bus cannot be reached; `why`
    // then says which.
    bool start(QString& why, bool& nameTaken);
    bool attached() const { return !FPeer.isEmpty(); }

    // --- to the compositor's side: each is signalled and kept for ReadStrip
    void sendPicture(qint32 width, qint32 height, const QByteArray& rgb);
    void sendShown(quint64 window, qint32 left, qint32 top, qint32 width, qint32 height);
    void sendHidden();
    void sendMenuRequest(const QStringList& items, qint32 x, qint32 y);

    // Asks whether the attached side's process still answers on the bus (the bus's Ping):
    // `answered` hears true, or false when there is no peer or no answer within `wait`.
    // Nothing is heard once `context` is gone.
    void pingPeer(QObject* context, std::chrono::milliseconds wait,
                  const std::function<void(bool answered)>& answered);

public slots:
    // --- called by the compositor's side
    Q_SCRIPTABLE quint32 Attach(const QString& compositor, quint32 version,
                                const QDBusMessage& message);
    // KWin's scripts send every whole number as `i`: the methods that take an unsigned one
    // take a signed one too.
    Q_SCRIPTABLE quint32 Attach(const QString& compositor, qint32 version,
                                const QDBusMessage& message);
    Q_SCRIPTABLE void Detach(const QDBusMessage& message);
    Q_SCRIPTABLE void WindowChanged(const QVariantMap& window, const QDBusMessage& message);
    Q_SCRIPTABLE void Pressed(quint32 button, qint32 x, qint32 y, const QDBusMessage& message);
    Q_SCRIPTABLE void Pressed(qint32 button, qint32 x, qint32 y, const QDBusMessage& message);
    Q_SCRIPTABLE void DoubleClicked(const QDBusMessage& message);
    Q_SCRIPTABLE void MenuClosed(qint32 item, const QDBusMessage& message);
    // What the signals said last (StripReadout::state); held until it changes when `known` is
    // its serial already.
    Q_SCRIPTABLE QVariantMap ReadStrip(quint32 known, const QDBusMessage& message);
    Q_SCRIPTABLE QVariantMap ReadStrip(qint32 known, const QDBusMessage& message);

signals:
    // --- to the compositor's side
    Q_SCRIPTABLE void StripPicture(qint32 width, qint32 height, const QByteArray& rgb);
    Q_SCRIPTABLE void StripShown(quint64 window, qint32 left, qint32 top, qint32 width,
                                 qint32 height);
    Q_SCRIPTABLE void StripHidden();
    Q_SCRIPTABLE void MenuRequested(const QStringList& items, qint32 x, qint32 y);

    // --- to the program
    void attachedChanged(bool attached);
    void windowReported(const QVariantMap& window);
    void pressed(quint32 button, qint32 x, qint32 y);
    void doubleClicked();
    void menuClosed(qint32 item);

private:
    bool fromPeer(const QDBusMessage& message);
    bool ownsCompositorName(const QString& sender) const;
    void peerGone();

    QString FPeer;
    QDBusServiceWatcher* FPeerWatch = nullptr;
    StripReadout* FReadout = nullptr;
};
