/*
 * Drives Qt's tooltip for one widget through an event filter. A ToolTip event stores the position
 * and calls Show, which starts a single-shot timer; its timeout goes through Refresh back to Show,
 * so the chain renews itself until the tooltip is gone or Hide stops it.
 */
#include "qt/app/StripTooltip.h"

#include <QEvent>
#include <QHelpEvent>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <utility>

namespace {

QString toQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

} // namespace

TStripTooltip::TStripTooltip(QWidget* strip, Text text, UntilNextSecond untilNextSecond)
    : QObject(strip), FStrip(strip), FText(std::move(text)),
      FUntilNextSecond(std::move(untilNextSecond)), FRefresh(new QTimer(this)) {
    FRefresh->setSingleShot(true);
    FRefresh->setTimerType(Qt::PreciseTimer);
    connect(FRefresh, &QTimer::timeout, this, &TStripTooltip::Refresh);
    strip->setAttribute(Qt::WA_AlwaysShowToolTips);
    strip->installEventFilter(this);
}

bool TStripTooltip::IsShown() const {
    return FShown && QToolTip::isVisible();
}

void TStripTooltip::Hide() {
    FRefresh->stop();
    // Qt has one tooltip for the whole program: without FShown, this could close one that another
    // widget put up.
    if (FShown && QToolTip::isVisible()) {
        QToolTip::hideText();
    }
    FShown = false;
}

bool TStripTooltip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FStrip) {
        switch (event->type()) {
        case QEvent::ToolTip:
            FAt = static_cast<QHelpEvent*>(event)->globalPos();
            Show();
            // Consumed, so that QWidget's own tooltip handling does not run as well.
            return true;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            Hide();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TStripTooltip::Show() {
    // Kept up while the mouse stays on the strip; its rectangle follows the strip's size.
    QToolTip::showText(FAt, toQString(FText()), FStrip, FStrip->rect());
    // An empty text shows nothing, so visibility is asked for, not assumed; the timer then stays
    // off.
    FShown = QToolTip::isVisible();
    if (FShown) {
        FRefresh->start(FUntilNextSecond());
    }
}

void TStripTooltip::Refresh() {
    if (!FShown || !QToolTip::isVisible() || !FStrip->isVisible()) {
        FShown = false;
        return;
    }
    Show();
}
