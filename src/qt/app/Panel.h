#pragma once

#include <QColor>
#include <QWidget>

// A plain panel: a coloured area with an optional one-pixel bevel inside its edge.
// Presses and double clicks on it are reported so that its owner can answer them.
class TPanel : public QWidget {
    Q_OBJECT

public:
    enum class TBevel { bvNone, bvLowered, bvRaised };

    explicit TPanel(QWidget* parent = nullptr);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& value);

    TBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevel value);

signals:
    void MouseDown(Qt::MouseButton button);
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QColor FColor;
    TBevel FBevelInner = TBevel::bvNone;
};
