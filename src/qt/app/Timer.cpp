/*
 * Runs OnTimer from the timer event; a single shot stops first, so its handler may restart it.
 */
#include "qt/app/Timer.h"

#include <QTimerEvent>

void TTimer::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timerId() || !OnTimer) {
        QTimer::timerEvent(event);
        return;
    }
    if (isSingleShot()) {
        stop();
    }
    OnTimer();
}
