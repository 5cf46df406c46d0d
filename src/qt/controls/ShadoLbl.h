#pragma once

#include "core/controls/ShadowLabelProperties.h"

#include <QLabel>

class QPainter;

// A label whose caption is drawn with a shadow and a highlight (displaced copies of the text in
// colours of their own), over a plain or gradient background, with its characters optionally
// coloured along a two- or three-colour gradient, and with an ellipsis where it does not fit.
// With Flickerless (and not Transparent) each paint is composed off screen and copied in one step.
class TShadowLabel : public QLabel, public TShadowLabelProperties<TShadowLabel> {
    Q_OBJECT
    friend class TShadowLabelProperties<TShadowLabel>;
    using Properties = TShadowLabelProperties<TShadowLabel>;

public:
    // Not QFrame's enum of the same name.
    using Properties::Shadow;

    explicit TShadowLabel(QWidget* parent = nullptr);
    explicit TShadowLabel(const QString& caption, QWidget* parent = nullptr);
    ~TShadowLabel() override;

    QString Caption() const { return text(); }
    void SetCaption(const QString& value);
    // These also tell the QLabel, whose size hint follows them.
    void SetAlignment(TAlignment value);
    void SetWordWrap(bool value);
    void SetTransparent(bool value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Repaint();
    void PaintLabel(QPainter& painter);
    void PaintBackground(QPainter& painter, const QRect& r);
    void PaintGradientText(QPainter& painter, const QRect& r, int flags,
                           const std::u16string& text);
    int QtFlags() const;
};
