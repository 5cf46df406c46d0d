/*
 * Draws a text label from a strip of glyph pictures and turns mouse events into signals. The
 * setters store a value and ask for a repaint, and those that change the strip or its characters,
 * apart from loading a file, also recompute the cell size. Painting composes the caption at its
 * natural size, then either resizes the widget to it or stretches it to the widget. Docking
 * follows the parent's resize events, seen through an event filter, and switches the automatic
 * sizing off in effect without clearing its flag.
 */
#include "controls/BMPLabel.h"

#include <QEvent>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int MinimumSide = 5;

// Nearest-neighbour resampling: each target pixel repeats or drops source pixels, no blend.
RgbImage stretchNearest(const RgbImage& source, std::int32_t width, std::int32_t height) {
    if (source.empty() || width <= 0 || height <= 0) {
        return {};
    }
    if (width == source.width && height == source.height) {
        return source;
    }
    RgbImage target(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        // Position is scaled by integer division: 9 rows shrunk to 6 take rows 0, 1, 3, 4, 6 and
        // 7, and 9 grown to 18 take each row twice. The product is 64-bit so that large sides
        // can't overflow it.
        const auto sy =
            static_cast<std::int32_t>(static_cast<std::int64_t>(y) * source.height / height);
        for (std::int32_t x = 0; x < width; ++x) {
            const auto sx =
                static_cast<std::int32_t>(static_cast<std::int64_t>(x) * source.width / width);
            target.at(x, y) = source.at(sx, sy);
        }
    }
    return target;
}

QImage toQImage(const RgbImage& image) {
    QImage result(image.width, image.height, QImage::Format_RGB32);
    for (std::int32_t y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (std::int32_t x = 0; x < image.width; ++x) {
            // Format_RGB32 expects the top byte to be 0xFF, while RgbImage pixels leave it zero;
            // fromQImage masks it off again.
            line[x] = 0xFF000000u | image.at(x, y);
        }
    }
    return result;
}

RgbImage fromQImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    RgbImage result(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            result.at(x, y) = line[x] & 0x00FFFFFFu;
        }
    }
    return result;
}

} // namespace

TBitmapLabel::TBitmapLabel(QWidget* parent) : QWidget(parent) {
    // Opaque: nothing beneath the label is painted before it paints itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(100, 20);
    SetCaption(u"");
    SetBitmapString(u"");
    WatchParent();
}

TBitmapLabel::~TBitmapLabel() = default;

void TBitmapLabel::SetAutoSize(bool value) {
    if (value == FAutoSize) {
        return;
    }
    // Automatic size and stretching exclude each other: turning one on turns the other off, here
    // and in SetStretchMode.
    if (value && FStretchMode != 0) {
        FStretchMode = 0;
    }
    FAutoSize = value;
    update();
}

void TBitmapLabel::SetBaseBitmap(const RgbImage* value) {
    // Being handed its own strip means no change, so the copy and the repaint are skipped.
    if (value == &FBaseBitmap) {
        return;
    }
    FBaseBitmap = value != nullptr ? *value : RgbImage{};
    CalcGlyphSize();
    update();
}

bool TBitmapLabel::LoadBaseBitmapFromFile(const QString& fileName, QString* error) {
    QImageReader reader(fileName, "bmp");
    // With detection off, only the BMP reader named above is tried, and a picture in another
    // format fails to load.
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error != nullptr) {
            *error = reader.errorString();
        }
        return false;
    }
    FBaseBitmap = fromQImage(image);
    update();
    return true;
}

void TBitmapLabel::SetBitmapString(const std::u16string& value) {
    if (value == FBitmapString) {
        return;
    }
    FBitmapString = value;
    CalcGlyphSize();
    update();
}

void TBitmapLabel::SetCaption(const std::u16string& value) {
    if (value == FCaption) {
        return;
    }
    FCaption = value;
    update();
}

void TBitmapLabel::SetStretchMode(TStretchMode value) {
    if (value == FStretchMode) {
        return;
    }
    if (value != 0) {
        FAutoSize = false;
    }
    FStretchMode = value;
    // The widget paints opaquely, so Qt clears nothing: a drawing smaller than the last would
    // leave old pixels around it.
    FEraseOnNextPaint = true;
    update();
}

void TBitmapLabel::SetAlign(TAlign value) {
    if (value == FAlign) {
        return;
    }
    FAlign = value;
    Realign();
    update();
}

void TBitmapLabel::SetShowHint(bool value) {
    FShowHint = value;
    setToolTip(FShowHint ? FHint : QString());
}

void TBitmapLabel::SetHint(const QString& hint) {
    FHint = hint;
    setToolTip(FShowHint ? FHint : QString());
}

QColor TBitmapLabel::Color() const {
    return palette().color(QPalette::Window);
}

LabelFace TBitmapLabel::Face() const {
    return LabelFace{FBitmapString, FCell.width, FCell.height};
}

void TBitmapLabel::CalcGlyphSize() {
    FCell = GlyphStrip::CalcGlyphSize(FBaseBitmap, FBitmapString, FCell);
}

QSize TBitmapLabel::CaptionSize(std::int32_t stripWidth) const {
    // An empty caption still gets 5 by 20 pixels, so the label does not shrink to nothing.
    if (FCaption.empty()) {
        return {MinimumSide, 20};
    }
    return {stripWidth, FCell.height};
}

void TBitmapLabel::FitToCaption() {
    if (!AutoSizes() || FBitmapString.empty()) {
        return;
    }
    // The size must match what Paint sets, so both go through CaptionSize. With cells 6 wide, 19
    // glyphs give 114 pixels.
    const std::int32_t glyphs = GlyphStrip::countGlyphs(FCaption, FBitmapString);
    resize(CaptionSize(FCell.width * glyphs));
}

void TBitmapLabel::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    Paint(canvas);
}

void TBitmapLabel::Paint(QPainter& canvas) {
    if (FEraseOnNextPaint) {
        FEraseOnNextPaint = false;
        canvas.fillRect(rect(), parentWidget() != nullptr
                                    ? parentWidget()->palette().color(QPalette::Window)
                                    : Color());
    }
    // Both sides have to be under 5 for this: a label 3 by 20 keeps its size.
    if (width() < MinimumSide && height() < MinimumSide) {
        resize(MinimumSide, 10);
    }
    if (FBitmapString.empty()) {
        canvas.fillRect(rect(), Color());
        return;
    }
    const RgbImage strip = GlyphStrip::compose(FBaseBitmap, FBitmapString, FCell, FCaption);
    // Starts at the natural size; each stretch flag replaces one side. A docked label with no
    // flags draws unstretched at the top left.
    QRect target(0, 0, strip.width, FCell.height);
    if (AutoSizes()) {
        // Resizing inside a paint settles by itself, because a resize to the size already held
        // does nothing.
        resize(CaptionSize(strip.width));
    } else {
        if ((FStretchMode & smVertical) != 0) {
            target.setHeight(height());
        }
        if ((FStretchMode & smHorizontal) != 0) {
            target.setWidth(width());
        }
    }
    const RgbImage drawn = stretchNearest(strip, target.width(), target.height());
    if (!drawn.empty()) {
        canvas.drawImage(target.topLeft(), toQImage(drawn));
    }
}

void TBitmapLabel::mousePressEvent(QMouseEvent* event) {
    // A press of another button while the left one is held also clears this, and so cancels the
    // click.
    FPressed = event->button() == Qt::LeftButton;
    emit MouseDown(event->button(), event->position().toPoint());
    if (event->button() == Qt::RightButton && FPopupMenu != nullptr) {
        FPopupMenu->popup(event->globalPosition().toPoint());
    }
}

void TBitmapLabel::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMove(event->position().toPoint());
}

void TBitmapLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a left press and release with the pointer still inside. It is worked out before
    // the flag is cleared, and MouseUp goes out ahead of Click.
    const bool click = FPressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    FPressed = false;
    emit MouseUp(event->button(), event->position().toPoint());
    if (click) {
        emit Click();
    }
}

// FPressed stays false here, so a double click gives MouseDown, MouseUp, Click, MouseDown,
// DblClick, MouseUp, with no second Click.
void TBitmapLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press too, as for every control.
    emit MouseDown(event->button(), event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        emit DblClick();
    }
}

bool TBitmapLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        Realign();
    }
    // The event is passed on, not consumed, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TBitmapLabel::WatchParent() {
    if (parentWidget() != nullptr) {
        parentWidget()->installEventFilter(this);
    }
}

void TBitmapLabel::Realign() {
    if (FAlign == TAlign::alNone || parentWidget() == nullptr) {
        return;
    }
    // Docking to an edge keeps the label's own thickness and takes the other side from the parent;
    // alClient takes both.
    const QRect area = parentWidget()->contentsRect();
    switch (FAlign) {
    case TAlign::alTop:
        setGeometry(area.left(), area.top(), area.width(), height());
        break;
    case TAlign::alBottom:
        // QRect::bottom() is the last row inside, hence the 1: in an area of rows 0 to 99, a label
        // 20 high starts at row 80. The same holds for right().
        setGeometry(area.left(), area.bottom() + 1 - height(), area.width(), height());
        break;
    case TAlign::alLeft:
        setGeometry(area.left(), area.top(), width(), area.height());
        break;
    case TAlign::alRight:
        setGeometry(area.right() + 1 - width(), area.top(), width(), area.height());
        break;
    case TAlign::alClient:
        setGeometry(area);
        break;
    case TAlign::alNone:
        break;
    }
}
