/*
 * Applies the label model's decisions to a Qt widget. Most setters hand the model's Repaint answer
 * to Apply, which queues an update; the paint then asks for a plan, takes the size it gives and
 * draws the caption image. A caption change takes a shorter way: UpdateColumns publishes the
 * label's placement and lets FDirect write the changed columns, or repaints them at once if it
 * does not. Event filters on the parent, the window and its native handle keep docking and exposed
 * areas up to date.
 */
#include "qt/controls/BMPLabel.h"

#include "core/settings/PictureFile.h"

#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {

// The `part` of `image` (inside it) as a Qt image.
QImage toQImage(const RgbImage& image, const QRect& part) {
    QImage result(part.size(), QImage::Format_RGB32);
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            // RgbImage pixels carry no alpha (fromQImage masks it off), while Format_RGB32 wants
            // its top byte to be 0xFF.
            line[x] = 0xFF000000u | image.at(part.left() + x, part.top() + y);
        }
    }
    return result;
}

RgbImage fromQImage(const QImage& image) {
    // After this conversion each pixel is one 32-bit word whatever the source depth, palette
    // pictures included, so the rows can be read as QRgb.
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
    WatchParent();
}

TBitmapLabel::~TBitmapLabel() = default;

void TBitmapLabel::Apply(Repaint repaint) {
    if (repaint == Repaint::None) {
        return;
    }
    // Remembered in a field because update() only queues a paint, and Qt may merge several
    // requests into one; a later plain request must not lose the erase.
    if (repaint == Repaint::EraseBackground) {
        FEraseOnNextPaint = true;
    }
    update();
}

void TBitmapLabel::SetAutoSize(bool value) {
    Apply(FModel.setAutoSize(value));
}

void TBitmapLabel::SetBaseBitmap(const RgbImage* value) {
    // A caller may pass back the strip that BaseBitmap() returned. That is no change, so the cell
    // size is not recomputed either.
    if (value == &FModel.baseBitmap()) {
        return;
    }
    Apply(FModel.setBaseBitmap(value != nullptr ? *value : RgbImage{}));
}

bool TBitmapLabel::LoadBaseBitmapFromFile(const QString& fileName, QString* error) {
    return LoadBaseBitmapFromFile(std::filesystem::path(QFile::encodeName(fileName).toStdString()),
                                  error);
}

bool TBitmapLabel::LoadBaseBitmapFromFile(const std::filesystem::path& file, QString* error) {
    std::u16string why;
    const std::optional<std::string> bytes = PictureFile::read(file, why);
    if (!bytes) {
        if (error != nullptr) {
            *error = QString::fromStdU16String(why);
        }
        return false;
    }
    return LoadBaseBitmapFromData(*bytes, error);
}

bool TBitmapLabel::LoadBaseBitmapFromData(std::string_view bytes, QString* error) {
    // fromRawData does not copy, so `bytes` must stay alive until the reader is done; both uses
    // end within this call.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // With detection off only the "bmp" handler is tried: a picture in another format fails here,
    // whatever the file is called.
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error != nullptr) {
            *error = reader.errorString();
        }
        return false;
    }
    // Reached only once the whole picture is decoded, which is why a failed read leaves the old
    // strip in place.
    Apply(FModel.loadBaseBitmapInPlace(fromQImage(image)));
    return true;
}

void TBitmapLabel::SetBitmapString(std::u16string_view value) {
    Apply(FModel.setBitmapString(value));
}

void TBitmapLabel::SetCaption(std::u16string_view value) {
    if (FModel.setCaption(value) != Repaint::None) {
        UpdateColumns(FModel.lastCaptionChange());
    }
}

// A clock's caption changes a cell or two a second: only those are painted and sent on, at
// once, so that no posted request wakes the event loop a second time.
void TBitmapLabel::UpdateColumns(ColumnSpan columns) {
    // Published first, since the direct write below works from it. Away from the natural size a
    // whole update is queued. At the natural size an empty span needs nothing, a successful write
    // ends the matter, and otherwise the label is repainted synchronously, whole if a repaint is
    // due. `right` is exclusive: a span from 20 to 30 repaints 10 columns.
    PublishPlacement();
    if (!FDirect.drawsAtNaturalSize()) {
        update();
    } else if (!columns.empty() && !FDirect.writeColumns(columns)) {
        if (FDirect.repaintDue()) {
            repaint();
        } else {
            repaint(columns.left, 0, columns.right - columns.left, height());
        }
    }
}

// Where the label stands in its window, and the part of it that no parent clips.
void TBitmapLabel::PublishPlacement() {
    LabelPlacement placement;
    placement.shown = isVisible();
    placement.size = LabelSize{width(), height()};
    placement.alignNone = FAlign == TAlign::alNone;
    placement.eraseDue = FEraseOnNextPaint;
    QRect unclipped = rect();
    QPoint origin;
    // Climbs to the window, summing positions, and shifts each ancestor's rectangle back into
    // label coordinates before intersecting. In a panel 50 wide, a label at x = 5 sees the panel
    // as columns -5 to 44, so at most its own columns 0 to 44 remain.
    for (const QWidget* widget = this; !widget->isWindow(); widget = widget->parentWidget()) {
        origin += widget->pos();
        unclipped &= widget->parentWidget()->rect().translated(-origin);
    }
    placement.left = origin.x();
    placement.top = origin.y();
    // QRect's right() and bottom() name the last pixel inside, PixelRect's edges lie one past it.
    // A label that is clipped away entirely leaves the default value.
    if (!unclipped.isEmpty()) {
        placement.unclipped = PixelRect{unclipped.left(), unclipped.top(), unclipped.right() + 1,
                                        unclipped.bottom() + 1};
    }
    FDirect.publish(placement);
}

void TBitmapLabel::SetScreenWriter(ScreenWriter writer) {
    FDirect.setScreenWriter(std::move(writer));
    if (FDirect.hasScreenWriter()) {
        // Qt keeps a filter once per object, so this does no harm if the window is also the parent
        // that WatchParent watches.
        window()->installEventFilter(this);
        WatchWindowExposes();
    }
}

// Qt shows an exposed window from its own copy: the label's part of it is painted anew first.
void TBitmapLabel::WatchWindowExposes() {
    // The handle is null until the native window exists, and it can be replaced later. The
    // WinIdChange event brings control back here, and the filter moves from the old handle to the
    // new one.
    QWindow* handle = window()->windowHandle();
    if (handle == FExposedWindow) {
        return;
    }
    if (FExposedWindow != nullptr) {
        FExposedWindow->removeEventFilter(this);
    }
    FExposedWindow = handle;
    if (FExposedWindow != nullptr) {
        FExposedWindow->installEventFilter(this);
    }
}

void TBitmapLabel::SetStretchMode(TStretchMode value) {
    Apply(FModel.setStretchMode(value));
}

void TBitmapLabel::SetAlign(TAlign value) {
    if (value == FAlign) {
        return;
    }
    FAlign = value;
    Realign();
    // Needed even if Realign moves nothing, because the paint plan depends on whether the
    // alignment is alNone.
    update();
}

void TBitmapLabel::SetShowHint(bool value) {
    FShowHint = value;
    // FHint keeps the text while hints are off, so switching them on brings it back.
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
    const GlyphStrip::CellSize cell = FModel.cellSize();
    return LabelFace{FModel.bitmapString(), cell.width, cell.height};
}

PaintPlan TBitmapLabel::Plan() const {
    return FModel.planPaint(LabelSize{width(), height()}, FAlign == TAlign::alNone);
}

void TBitmapLabel::FitToCaption() {
    TakeSize(Plan().resizeAfter);
}

void TBitmapLabel::TakeSize(const std::optional<LabelSize>& size) {
    // Only a real change resizes: each resize asks for one more paint, and the size a paint
    // ends with is one the next paint keeps, so painting always comes to rest.
    if (size && QSize(size->width, size->height) != this->size()) {
        resize(size->width, size->height);
    }
}

void TBitmapLabel::paintEvent(QPaintEvent* event) {
    // Worked out before Paint, which may resize the label and so change rect().
    const bool whole = event->rect().contains(rect());
    QPainter canvas(this);
    Paint(canvas, event->rect());
    FDirect.toolkitPainted(whole);
}

void TBitmapLabel::Paint(QPainter& canvas, const QRect& area) {
    // Cleared at once, so one request erases one time. As the label is opaque, Qt does not paint
    // the parent's background under it; the parent's colour has to be filled in here.
    if (FEraseOnNextPaint) {
        FEraseOnNextPaint = false;
        canvas.fillRect(rect(), parentWidget() != nullptr
                                    ? parentWidget()->palette().color(QPalette::Window)
                                    : Color());
    }
    const PaintPlan plan = Plan();
    // The control is resized once, to where the paint leaves it (a tiny control grown first
    // and then sized to its caption ends at the caption's size).
    TakeSize(plan.finalSize());
    if (plan.fillWithColor) {
        canvas.fillRect(rect(), Color());
        return;
    }
    const RgbImage& strip = FModel.captionImage();
    // The picture starts at the label's origin, so part.topLeft() serves both as the place to draw
    // and as the offset into the picture. A repaint of one cell thus converts that cell alone.
    const QRect part = area & QRect(0, 0, plan.destination.width, plan.destination.height);
    if (strip.empty() || part.isEmpty()) {
        return;
    }
    // Only what the paint shows is converted; at the natural size nothing is scaled.
    const bool natural = plan.destination == LabelSize{strip.width, strip.height};
    canvas.drawImage(part.topLeft(),
                     toQImage(natural ? strip : scaleNearest(strip, plan.destination), part));
}

void TBitmapLabel::mousePressEvent(QMouseEvent* event) {
    // First half of a click; mouseReleaseEvent asks for the second, a left release inside the
    // label. Any other button pressed in between cancels it.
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
    const bool click = FPressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    FPressed = false;
    emit MouseUp(event->button(), event->position().toPoint());
    if (click) {
        emit Click();
    }
}

// FPressed is not set here, so the release that ends a double click emits no further Click: press,
// release, double click, release gives one Click and one DblClick.
void TBitmapLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press too, as for every control.
    emit MouseDown(event->button(), event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        emit DblClick();
    }
}

// The parent and the window can be the same object, so the tests stand apart instead of excluding
// each other. The event is passed on in each case.
bool TBitmapLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        Realign();
    }
    if (FDirect.hasScreenWriter() && watched == window() && event->type() == QEvent::WinIdChange) {
        WatchWindowExposes();
    }
    if (watched == FExposedWindow && event->type() == QEvent::Expose && FDirect.screenAhead()) {
        update();
    }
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
    // Top and bottom docking keep the label's height, left and right its width. The + 1 turns
    // QRect's last pixel into an edge: with rows 0 to 99 and a height of 20, alBottom puts the top
    // at 99 + 1 - 20 = 80.
    const QRect area = parentWidget()->contentsRect();
    switch (FAlign) {
    case TAlign::alTop:
        setGeometry(area.left(), area.top(), area.width(), height());
        break;
    case TAlign::alBottom:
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
