/*
 * Paints the label in layers: background, shadow, highlight and then the text, each layer covering
 * the one before. paintEvent chooses between drawing straight to the widget and composing in an
 * image first; both ways run PaintLabel, which takes its values from the shared properties and its
 * layout decisions from ShadowLabelModel. The setters that QLabel must know about store the value
 * in the properties and then pass it on to the base class, so both have to stay in step.
 */
#include "qt/controls/ShadoLbl.h"

#include "core/controls/TextEllipsis.h"
#include "qt/controls/QtColor.h"

#include <QImage>
#include <QPainter>

namespace {

QString toQString(std::u16string_view text) {
    // QChar and char16_t have the same size and layout; the constructor copies the text, so the
    // view need not outlive the call.
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

} // namespace

TShadowLabel::TShadowLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(false);
    // Promises Qt that every pixel gets painted, so the area isn't erased first. SetTransparent
    // withdraws the promise, because the parent must then show through.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

TShadowLabel::TShadowLabel(const QString& caption, QWidget* parent) : TShadowLabel(parent) {
    setText(caption);
}

TShadowLabel::~TShadowLabel() = default;

void TShadowLabel::SetCaption(const QString& value) {
    if (value != text()) {
        setText(value);
    }
}

void TShadowLabel::SetAlignment(TAlignment value) {
    // Indexed by the enumerator's number, so the order here has to match TAlignment.
    static constexpr Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    Properties::SetAlignment(value);
    setAlignment(horizontal[static_cast<int>(value)] | Qt::AlignTop);
}

void TShadowLabel::SetWordWrap(bool value) {
    Properties::SetWordWrap(value);
    setWordWrap(value); // the label's own size hint follows the wrap
}

void TShadowLabel::SetTransparent(bool value) {
    Properties::SetTransparent(value);
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
}

void TShadowLabel::Repaint() {
    // Queues a paint instead of painting at once, so several property changes in a row cost one
    // repaint.
    update();
}

void TShadowLabel::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) {
        return;
    }
    if (Flickerless() && !Transparent()) {
        // Composed in one 24-bit image and copied in one step, so no layer ever shows alone.
        const qreal ratio = devicePixelRatioF();
        // Sized in device pixels: a 100 by 20 label at ratio 1.5 gets a 150 by 30 image. Setting
        // the ratio on the image lets PaintLabel go on using the widget's coordinates.
        QImage image(size() * ratio, QImage::Format_RGB888);
        image.setDevicePixelRatio(ratio);
        {
            // Lives in a block of its own because it must finish with the image before the image
            // is drawn.
            QPainter offscreen(&image);
            PaintLabel(offscreen);
        }
        QPainter(this).drawImage(QPoint(0, 0), image);
        return;
    }
    QPainter painter(this);
    PaintLabel(painter);
}

int TShadowLabel::QtFlags() const {
    // The format word, read as Qt's drawing flags. The ellipsis bits are applied to the text
    // itself (Qt's drawing has no such flag); no vertical flag is set, so text starts at the top.
    namespace Format = ShadowLabelModel::Format;
    const std::uint16_t word =
        ShadowLabelModel::formatWord(Alignment(), WordWrap(), ShowAccelChar(), Ellipsis());
    int flags = Qt::AlignTop;
    if ((word & Format::Right) != 0) {
        flags |= Qt::AlignRight;
    } else if ((word & Format::Center) != 0) {
        flags |= Qt::AlignHCenter;
    } else {
        flags |= Qt::AlignLeft;
    }
    if ((word & Format::ExpandTabs) != 0) {
        flags |= Qt::TextExpandTabs;
    }
    if ((word & Format::WordBreak) != 0) {
        flags |= Qt::TextWordWrap;
    }
    if ((word & Format::NoPrefix) == 0) {
        // The sense is reversed: the format word marks text without prefixes, while Qt wants a
        // flag to have them handled.
        flags |= Qt::TextShowMnemonic;
    }
    return flags;
}

void TShadowLabel::PaintLabel(QPainter& painter) {
    const QPalette& pal = palette();
    const std::u16string text =
        ShadowLabelModel::paintedText(Caption().toStdU16String(), ShowAccelChar());
    const int flags = QtFlags();
    const QRect client = rect();

    if (!Transparent()) {
        PaintBackground(painter, client);
    }
    painter.setFont(font());
    painter.setBrush(Qt::NoBrush);
    const QFontMetrics metrics = painter.fontMetrics();

    // Only the flags that change a line's width are kept; alignment and wrapping don't belong in a
    // single-line measurement.
    const int measureFlags = flags & (Qt::TextShowMnemonic | Qt::TextExpandTabs);
    // The shortening is worked out by measuring candidate texts through the callback, in the font
    // the painter has just been given; setFont must therefore come first.
    const QString shown = toQString(TextEllipsis::apply(
        text, Ellipsis(), WordWrap(), client.width(), [&](std::u16string_view part) {
            return metrics.size(measureFlags, toQString(part)).width();
        }));

    const int textHeight = metrics.boundingRect(client, flags, shown).height();
    // The box is moved and not resized, and the shadow and highlight boxes are shifted from it, so
    // all layers keep the same alignment and line breaks.
    const QRect r =
        client.translated(0, ShadowLabelModel::layoutShift(Layout(), height(), textHeight));
    const QRect rs = r.translated(Shadow().OffsetLeft(), Shadow().OffsetTop());
    const QRect rh = r.translated(Highlight().OffsetLeft(), Highlight().OffsetTop());

    const bool enabled = isEnabled();
    // A disabled label uses fixed system colours for all three layers and ignores its own; the
    // offsets and visibility still apply.
    const TColor textColour = enabled ? FontColor() : clBtnShadow;
    const TColor shadowColour = enabled ? Shadow().Color() : clGray;
    const TColor highlightColour = enabled ? Highlight().Color() : clBtnHighlight;

    if (Shadow().Visible()) {
        painter.setPen(QtColor::toQColor(shadowColour, pal));
        painter.drawText(rs, flags, shown);
    }
    if (Highlight().Visible()) {
        painter.setPen(QtColor::toQColor(highlightColour, pal));
        painter.drawText(rh, flags, shown);
    }
    if (ShadowLabelModel::isGradientText(TextGradation(), text)) {
        PaintGradientText(painter, r, flags, text);
    } else {
        painter.setPen(QtColor::toQColor(textColour, pal));
        painter.drawText(r, flags, shown);
    }
}

void TShadowLabel::PaintBackground(QPainter& painter, const QRect& r) {
    const QPalette& pal = palette();
    if (!Gradation()) {
        painter.fillRect(r, QtColor::toQColor(Color(), pal));
        return;
    }
    // One row (or column) of steps, stretched over the rectangle.
    const int count = GradateVert() ? r.height() : r.width();
    const std::vector<TColor> steps = ShadowLabelModel::gradientSteps(
        QtColor::ColorToRGB(GradationColor(), pal), QtColor::ColorToRGB(Color(), pal), count);
    if (steps.empty()) {
        return;
    }
    QImage strip(GradateVert() ? QSize(1, count) : QSize(count, 1), QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        // The top byte is set to 0xFF to make the pixel opaque; the lower three hold the colour.
        const QRgb pixel = 0xFF000000u | toRgb24(steps[static_cast<std::size_t>(i)]);
        strip.setPixel(GradateVert() ? 0 : i, GradateVert() ? i : 0, pixel);
    }
    // Drawing into a larger rectangle scales the image, so a strip of 1 by 20 repeats each colour
    // across its whole row.
    painter.drawImage(r, strip);
}

void TShadowLabel::PaintGradientText(QPainter& painter, const QRect& r, int flags,
                                     const std::u16string& text) {
    const QPalette& pal = palette();
    const QFontMetrics metrics = painter.fontMetrics();
    // The three colours are converted with the label's palette first, as the runs are computed
    // from RGB values.
    const std::vector<ShadowLabelModel::ColouredPiece> pieces =
        ShadowLabelModel::colourPieces(ShadowLabelModel::gradationRuns(
            text, TextGradation(), QtColor::ColorToRGB(FontColor(), pal),
            QtColor::ColorToRGB(TextMidColor(), pal),
            QtColor::ColorToRGB(TextGradationColor(), pal)));
    // Piece after piece from the left edge, each in a box of its own width.
    int left = r.left();
    for (const ShadowLabelModel::ColouredPiece& piece : pieces) {
        const QString part = toQString(piece.text);
        const int width = metrics.horizontalAdvance(part);
        painter.setPen(QtColor::toQColor(piece.colour, pal));
        painter.drawText(QRect(left, r.top(), width, r.height()), flags, part);
        // The next piece starts where this one's advance ends, so the widths add up from left to
        // right.
        left += width;
    }
}
