#pragma once

#include <QByteArray>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <functional>

class QTimer;

// What the program last said to the compositor's side about the strip, for a side that reads
// it by a method instead of hearing the signals (KWin's scripts cannot receive D-Bus
// signals). Each change counts one up in `serial`; a read that names the serial it already
// has waits until the next change, or until KeepAlive passed (then it gets the same state), so
// an idle strip costs one call in twenty seconds and the caller's D-Bus timeout never runs out.
class StripReadout : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds KeepAlive{20};
    // Sends a reply on the bus; a test may catch them instead.
    using Sender = std::function<void(const QDBusMessage& reply)>;

    explicit StripReadout(QObject* parent = nullptr, Sender send = {});

    // --- what the signals said
    void picture(qint32 width, qint32 height, const QByteArray& rgb);
    void shown(quint64 window, qint32 left, qint32 top, qint32 width, qint32 height);
    void hidden();
    void menuRequested(const QStringList& items, qint32 x, qint32 y);
    void menuClosed();

    // A ReadStrip call (its argument `known`, the serial of the state the caller has, 0 for
    // none): answered at once when the state is newer, else held.
    void read(quint32 known, const QDBusMessage& call);
    // The reading side went: its held reads are dropped unanswered.
    void forget();

    // The state as a read that knows `known` gets it: `serial`, `shown` and, when shown,
    // `window`, `x`, `y`, `width`, `height` (stage pixels); `picture` (a data URL of the
    // picture, a PPM image, device pixels) with `picture-width` and `picture-height` when it
    // changed since `known`; `menu` (the item texts), `menu-x`, `menu-y` and `menu-serial`
    // while a menu is asked for and not yet closed.
    QVariantMap state(quint32 known) const;
    quint32 serial() const { return FSerial; }
    // KeepAlive in place (tests).
    void setKeepAlive(std::chrono::milliseconds interval);

private:
    struct Held {
        quint32 known = 0;
        QDBusMessage call;
    };

    void changed();
    void answerHeld();
    QString pictureUrl() const;

    Sender FSend;
    QTimer* FKeepAlive = nullptr;
    QList<Held> FHeld;
    quint32 FSerial = 1;
    quint32 FPictureSerial = 0;
    qint32 FPictureWidth = 0;
    qint32 FPictureHeight = 0;
    QByteArray FPicture;
    mutable QString FPictureUrl; // made when first read
    bool FShown = false;
    quint64 FWindow = 0;
    qint32 FLeft = 0;
    qint32 FTop = 0;
    qint32 FWidth = 0;
    qint32 FHeight = 0;
    QStringList FMenu;
    qint32 FMenuX = 0;
    qint32 FMenuY = 0;
    quint32 FMenuSerial = 0;
};
