/*
 * Holds the strip's latest state and hands it to a reader that polls by serial. The setters store
 * their values and end in changed(), which raises FSerial and answers the reads being held. read()
 * replies at once when the caller's serial differs and otherwise parks the call until a change or
 * the keep-alive timer releases it through answerHeld().
 */
#include "qt/shell/StripReadout.h"

#include <QDBusConnection>
#include <QTimer>

#include <utility>

StripReadout::StripReadout(QObject* parent, Sender send) : QObject(parent), FSend(std::move(send)) {
    // FSend is never empty after this, so it is called elsewhere without a check.
    if (!FSend) {
        FSend = [](const QDBusMessage& reply) { QDBusConnection::sessionBus().send(reply); };
    }
    FKeepAlive = new QTimer(this);
    FKeepAlive->setSingleShot(true);
    FKeepAlive->setInterval(KeepAlive);
    connect(FKeepAlive, &QTimer::timeout, this, &StripReadout::answerHeld);
}

void StripReadout::setKeepAlive(std::chrono::milliseconds interval) {
    FKeepAlive->setInterval(interval);
}

void StripReadout::picture(qint32 width, qint32 height, const QByteArray& rgb) {
    FPictureWidth = width;
    FPictureHeight = height;
    FPicture = rgb;
    // pictureUrl() would otherwise go on returning the previous picture.
    FPictureUrl.clear();
    // This is the serial changed() is about to assign. With FSerial at 5 the picture gets 6, so a
    // held read that knows 5 is sent it.
    FPictureSerial = FSerial + 1;
    changed();
}

void StripReadout::shown(quint64 window, qint32 left, qint32 top, qint32 width, qint32 height) {
    FShown = true;
    FWindow = window;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    changed();
}

void StripReadout::hidden() {
    FShown = false;
    changed();
}

void StripReadout::menuRequested(const QStringList& items, qint32 x, qint32 y) {
    FMenu = items;
    FMenuX = x;
    FMenuY = y;
    FMenuSerial = FSerial + 1;
    changed();
}

void StripReadout::menuClosed() {
    // With no menu open nothing changes, so held reads are not woken.
    if (FMenu.isEmpty()) {
        return;
    }
    FMenu.clear();
    changed();
}

void StripReadout::changed() {
    ++FSerial;
    answerHeld();
}

void StripReadout::read(quint32 known, const QDBusMessage& call) {
    // Unequal rather than smaller: a serial ahead of this one is answered at once too.
    if (known != FSerial) {
        FSend(call.createReply(QVariant(state(known))));
        return;
    }
    FHeld.append(Held{known, call});
    // Further reads do not restart the timer, so the one held longest never waits beyond the
    // interval.
    if (!FKeepAlive->isActive()) {
        FKeepAlive->start();
    }
}

void StripReadout::answerHeld() {
    FKeepAlive->stop();
    // The list is emptied before sending, so a read that arrives meanwhile is held afresh.
    const QList<Held> held = std::exchange(FHeld, {});
    for (const Held& read : held) {
        FSend(read.call.createReply(QVariant(state(read.known))));
    }
}

void StripReadout::forget() {
    FKeepAlive->stop();
    FHeld.clear();
}

QString StripReadout::pictureUrl() const {
    if (FPictureUrl.isEmpty() && !FPicture.isEmpty()) {
        // A 2 by 1 picture gets the header "P6", "2 1", "255", followed by its six colour bytes.
        QByteArray image = "P6\n" + QByteArray::number(FPictureWidth) + ' ' +
                           QByteArray::number(FPictureHeight) + "\n255\n";
        image += FPicture;
        FPictureUrl = QStringLiteral("data:image/x-portable-pixmap;base64,") +
                      QString::fromLatin1(image.toBase64());
    }
    return FPictureUrl;
}

QVariantMap StripReadout::state(quint32 known) const {
    QVariantMap state;
    state.insert(QStringLiteral("serial"), FSerial);
    state.insert(QStringLiteral("shown"), FShown);
    if (FShown) {
        state.insert(QStringLiteral("window"), FWindow);
        state.insert(QStringLiteral("x"), FLeft);
        state.insert(QStringLiteral("y"), FTop);
        state.insert(QStringLiteral("width"), FWidth);
        state.insert(QStringLiteral("height"), FHeight);
    }
    // A caller that knows a state of another run (a serial ahead of this one) is sent it all.
    const bool pictureNew = known < FPictureSerial || known > FSerial;
    // Serial 0 means no picture was ever set.
    if (FPictureSerial != 0 && pictureNew) {
        state.insert(QStringLiteral("picture"), pictureUrl());
        state.insert(QStringLiteral("picture-width"), FPictureWidth);
        state.insert(QStringLiteral("picture-height"), FPictureHeight);
    }
    if (!FMenu.isEmpty()) {
        state.insert(QStringLiteral("menu"), FMenu);
        state.insert(QStringLiteral("menu-x"), FMenuX);
        state.insert(QStringLiteral("menu-y"), FMenuY);
        // Stays the same while one menu is open, which lets the reader tell a new request from a
        // repeated one.
        state.insert(QStringLiteral("menu-serial"), FMenuSerial);
    }
    return state;
}
