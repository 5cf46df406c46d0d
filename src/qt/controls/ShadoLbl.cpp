#include "qt/controls/ShadoLbl.h"

#include "core/controls/TextEllipsis.h"
#include "qt/controls/QtColor.h"

#include <QImage>
#include <QPainter>

namespace {

QString toQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

} // namespace

TShadowLabel::TShadowLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    FHighlight.SetColor(clWhite);
    FHighlight.SetOffsetLeft(-1);
    FHighlight.SetOffsetTop(-1);
    FHighlight.SetOnChange([this](TShadow&) { ShadowChanged(); });
    FShadow.SetOnChange([this](TShadow&) { ShadowChanged(); });
}

TShadowLabel::TShadowLabel(const QString& caption, QWidget* parent) : TShadowLabel(parent) {
    setText(caption);
}

TShadowLabel::~TShadowLabel() = default;

template <typename T> void TShadowLabel::Store(T& field, T value) {
    if (field == value) {
        return;
    }
    field = value;
    update();
}

void TShadowLabel::SetCaption(const QString& value) {
    if (value != text()) {
        setText(value);
    }
}

void TShadowLabel::SetColor(TColor value) {
    Store(FColor, value);
}
void TShadowLabel::SetFontColor(TColor value) {
    Store(FFontColor, value);
}
void TShadowLabel::SetLayout(TTextLayout value) {
    Store(FLayout, value);
}
void TShadowLabel::SetEllipsis(TEllipsis value) {
    Store(FEllipsis, value);
}
void TShadowLabel::SetGradateVert(bool value) {
    Store(FGradateVert, value);
}
void TShadowLabel::SetGradation(bool value) {
    Store(FGradation, value);
}
void TShadowLabel::SetGradationColor(TColor value) {
    Store(FGradationColor, value);
}
void TShadowLabel::SetTextGradation(TTextGradation value) {
    Store(FTextGradation, value);
}

void TShadowLabel::SetAlignment(TAlignment value) {
    static constexpr Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    Store(FAlignment, value);
    setAlignment(horizontal[static_cast<int>(value)] | Qt::AlignTop);
}

void TShadowLabel::SetWordWrap(bool value) {
    Store(FWordWrap, value);
    setWordWrap(value); // the label's own size hint follows the wrap
}

void TShadowLabel::SetShowAccelChar(bool value) {
    Store(FShowAccelChar, value);
}

void TShadowLabel::SetTransparent(bool value) {
    Store(FTransparent, value);
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
}

void TShadowLabel::SetTextGradationColor(TColor value) {
    if (value == FTextGradationColor) {
        return;
    }
    FTextGradationColor = value;
    if (ShadowLabelModel::gradationColourShows(FTextGradation)) {
        update();
    }
}

void TShadowLabel::SetTextMidColor(TColor value) {
    if (value == FTextMidColor) {
        return;
    }
    FTextMidColor = value;
    if (ShadowLabelModel::midColourShows(FTextGradation)) {
        update();
    }
}

void TShadowLabel::SetHighlight(const TShadow* value) {
    if (value != nullptr) {
        FHighlight.Assign(*value);
        update();
    }
}

void TShadowLabel::SetShadow(const TShadow* value) {
    if (value != nullptr) {
        FShadow.Assign(*value);
        update();
    }
}

void TShadowLabel::ShadowChanged() {
    update();
}

void TShadowLabel::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) {
        return;
    }
    if (FFlickerless && !FTransparent) {
        // Composed in one 24-bit image and copied in one step, so no layer ever shows alone.
        const qreal ratio = devicePixelRatioF();
        QImage image(size() * ratio, QImage::Format_RGB888);
        image.setDevicePixelRatio(ratio);
        {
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
        ShadowLabelModel::formatWord(FAlignment, FWordWrap, FShowAccelChar, FEllipsis);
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
        flags |= Qt::TextShowMnemonic;
    }
    return flags;
}

void TShadowLabel::PaintLabel(QPainter& painter) {
    const QPalette& pal = palette();
    const std::u16string text =
        ShadowLabelModel::paintedText(Caption().toStdU16String(), FShowAccelChar);
    const int flags = QtFlags();
    const QRect client = rect();

    if (!FTransparent) {
        PaintBackground(painter, client);
    }
    painter.setFont(font());
    painter.setBrush(Qt::NoBrush);
    const QFontMetrics metrics = painter.fontMetrics();

    const int measureFlags = flags & (Qt::TextShowMnemonic | Qt::TextExpandTabs);
    const QString shown = toQString(TextEllipsis::apply(
        text, FEllipsis, FWordWrap, client.width(), [&](std::u16string_view part) {
            return metrics.size(measureFlags, toQString(part)).width();
        }));

    const int textHeight = metrics.boundingRect(client, flags, shown).height();
    const QRect r =
        client.translated(0, ShadowLabelModel::layoutShift(FLayout, height(), textHeight));
    const QRect rs = r.translated(FShadow.OffsetLeft(), FShadow.OffsetTop());
    const QRect rh = r.translated(FHighlight.OffsetLeft(), FHighlight.OffsetTop());

    const bool enabled = isEnabled();
    const TColor textColour = enabled ? FFontColor : clBtnShadow;
    const TColor shadowColour = enabled ? FShadow.Color() : clGray;
    const TColor highlightColour = enabled ? FHighlight.Color() : clBtnHighlight;

    if (FShadow.Visible()) {
        painter.setPen(QtColor::toQColor(shadowColour, pal));
        painter.drawText(rs, flags, shown);
    }
    if (FHighlight.Visible()) {
        painter.setPen(QtColor::toQColor(highlightColour, pal));
        painter.drawText(rh, flags, shown);
    }
    if (ShadowLabelModel::isGradientText(FTextGradation, text)) {
        PaintGradientText(painter, r, flags, text);
    } else {
        painter.setPen(QtColor::toQColor(textColour, pal));
        painter.drawText(r, flags, shown);
    }
}

void TShadowLabel::PaintBackground(QPainter& painter, const QRect& r) {
    const QPalette& pal = palette();
    if (!FGradation) {
        painter.fillRect(r, QtColor::toQColor(FColor, pal));
        return;
    }
    // One row (or column) of steps, stretched over the rectangle.
    const int count = FGradateVert ? r.height() : r.width();
    const std::vector<TColor> steps = ShadowLabelModel::gradientSteps(
        QtColor::ColorToRGB(FGradationColor, pal), QtColor::ColorToRGB(FColor, pal), count);
    if (steps.empty()) {
        return;
    }
    QImage strip(FGradateVert ? QSize(1, count) : QSize(count, 1), QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        const QRgb pixel = 0xFF000000u | toRgb24(steps[static_cast<std::size_t>(i)]);
        strip.setPixel(FGradateVert ? 0 : i, FGradateVert ? i : 0, pixel);
    }
    painter.drawImage(r, strip);
}

void TShadowLabel::PaintGradientText(QPainter& painter, const QRect& r, int flags,
                                     const std::u16string& text) {
    const QPalette& pal = palette();
    const QFontMetrics metrics = painter.fontMetrics();
    const std::vector<ShadowLabelModel::ColouredPiece> pieces = ShadowLabelModel::colourPieces(
        ShadowLabelModel::gradationRuns(text, FTextGradation, QtColor::ColorToRGB(FFontColor, pal),
                                        QtColor::ColorToRGB(FTextMidColor, pal),
                                        QtColor::ColorToRGB(FTextGradationColor, pal)));
    // Piece after piece from the left edge, each in a box of its own width.
    int left = r.left();
    for (const ShadowLabelModel::ColouredPiece& piece : pieces) {
        const QString part = toQString(piece.text);
        const int width = metrics.horizontalAdvance(part);
        painter.setPen(QtColor::toQColor(piece.colour, pal));
        painter.drawText(QRect(left, r.top(), width, r.height()), flags, part);
        left += width;
    }
}
