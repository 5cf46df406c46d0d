#pragma once

#include "core/controls/ShadowLabelModel.h"
#include "core/controls/TColor.h"
#include "core/controls/TShadow.h"

#include <QLabel>

class QPainter;

// A label whose caption is drawn with a shadow and a highlight (displaced copies of the text in
// colours of their own), over a plain or gradient background, with its characters optionally
// coloured along a two- or three-colour gradient, and with an ellipsis where it does not fit.
// With Flickerless (and not Transparent) each paint is composed off screen and copied in one step.
class TShadowLabel : public QLabel {
    Q_OBJECT

public:
    static constexpr TColor DefaultGradationColor = clBlue;
    static constexpr TColor DefaultTextGradationColor = clMaroon;
    static constexpr TColor DefaultTextMidColor = clNavy;

    explicit TShadowLabel(QWidget* parent = nullptr);
    explicit TShadowLabel(const QString& caption, QWidget* parent = nullptr);
    ~TShadowLabel() override;

    // The label's own properties.
    QString Caption() const { return text(); }
    void SetCaption(const QString& value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);

    // Shadow and effects.
    TEllipsis Ellipsis() const { return FEllipsis; }
    void SetEllipsis(TEllipsis value);
    // Takes effect at the next paint.
    bool Flickerless() const { return FFlickerless; }
    void SetFlickerless(bool value) { FFlickerless = value; }
    bool GradateVert() const { return FGradateVert; }
    void SetGradateVert(bool value);
    bool Gradation() const { return FGradation; }
    void SetGradation(bool value);
    TColor GradationColor() const { return FGradationColor; }
    void SetGradationColor(TColor value);
    TShadow& Highlight() { return FHighlight; }
    const TShadow& Highlight() const { return FHighlight; }
    // Copies the values of `value` into the owned highlight; nullptr changes nothing.
    void SetHighlight(const TShadow* value);
    TShadow& Shadow() { return FShadow; }
    const TShadow& Shadow() const { return FShadow; }
    void SetShadow(const TShadow* value);
    TTextGradation TextGradation() const { return FTextGradation; }
    void SetTextGradation(TTextGradation value);
    TColor TextGradationColor() const { return FTextGradationColor; }
    void SetTextGradationColor(TColor value);
    TColor TextMidColor() const { return FTextMidColor; }
    void SetTextMidColor(TColor value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShadowChanged();
    void PaintLabel(QPainter& painter);
    void PaintBackground(QPainter& painter, const QRect& r);
    void PaintGradientText(QPainter& painter, const QRect& r, int flags,
                           const std::u16string& text);
    int QtFlags() const;
    template <typename T> void Store(T& field, T value);

    TEllipsis FEllipsis = TEllipsis::elNone;
    bool FFlickerless = true;
    bool FGradateVert = false;
    bool FGradation = false;
    TColor FGradationColor = DefaultGradationColor;
    TShadow FHighlight;
    TShadow FShadow;
    TTextGradation FTextGradation = TTextGradation::tgNone;
    TColor FTextGradationColor = DefaultTextGradationColor;
    TColor FTextMidColor = DefaultTextMidColor;

    TColor FColor = clBtnFace;
    TColor FFontColor = clWindowText;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    TTextLayout FLayout = TTextLayout::tlTop;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    bool FTransparent = false;
};
