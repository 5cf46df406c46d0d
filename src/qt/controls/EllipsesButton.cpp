/*
 * Paints a small button whose look hangs on two separate states: isDown() from QAbstractButton
 * picks the style's sunken or raised panel, while FDownFlag picks what is drawn over it. Left
 * press and release events set and clear the flag after the base class has handled them. The
 * geometry of edges, outline and dots comes from EllipsesModel as rectangles, which are filled
 * here one by one.
 */
#include "qt/controls/EllipsesButton.h"

#include "core/controls/EllipsesModel.h"
#include "qt/controls/QtColor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

QRect toQRect(const EllipsesModel::Bounds& b) {
    return {b.left, b.top, b.width, b.height};
}

void fillRuns(QPainter& painter, const std::vector<EllipsesModel::Bounds>& runs,
              const QColor& colour) {
    for (const EllipsesModel::Bounds& run : runs) {
        painter.fillRect(toQRect(run), colour);
    }
}

} // namespace

TEllipsesButton::TEllipsesButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::ArrowCursor);
    // Like a tool button: clicking it leaves the keyboard focus in the edit.
    setFocusPolicy(Qt::NoFocus);
}

void TEllipsesButton::SetDownFlag(bool value) {
    FDownFlag = value;
    repaint();
}

// Square, with the style's scroll bar thickness as its side: an extent of 16 gives 16 by 16.
QSize TEllipsesButton::sizeHint() const {
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return {extent, extent};
}

void TEllipsesButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();

    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);

    const QColor face = QtColor::toQColor(clBtnFace, pal);
    // The pressed look fills the whole rectangle, so nothing of the style's panel stays visible;
    // the released look paints just its edge runs and leaves the panel showing between them.
    if (FDownFlag) {
        painter.fillRect(rect(), face);
        fillRuns(painter, EllipsesModel::pressedOutline(width(), height()),
                 QtColor::toQColor(clBtnShadow, pal));
    } else {
        const EllipsesModel::ReleasedEdges edges = EllipsesModel::releasedEdges(width(), height());
        fillRuns(painter, edges.face, face);
        fillRuns(painter, edges.white, Qt::white);
    }

    // The dots come last because the pressed fill above would cover them.
    for (const EllipsesModel::Bounds& dot : EllipsesModel::dotBounds(width(), height())) {
        fillRuns(painter, EllipsesModel::ellipseRuns(dot), Qt::black);
    }
}

void TEllipsesButton::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        SetDownFlag(true);
    }
}

void TEllipsesButton::mouseReleaseEvent(QMouseEvent* event) {
    // The click handler may close the form that owns this button.
    const QPointer<TEllipsesButton> self(this);
    QAbstractButton::mouseReleaseEvent(event);
    // The pointer is tested first: once the click has destroyed the button, SetDownFlag would
    // write to freed memory.
    if (self && event->button() == Qt::LeftButton) {
        SetDownFlag(false);
    }
}
