#pragma once

#include "app/TickSnapshot.h"
#include "controls/GlyphStrip.h"
#include "controls/RgbImage.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>

#include <QMenu>

// How a label's caption is stretched to the label's own size; flags combine.
enum TStretchFlag : std::uint8_t { smHorizontal = 1, smVertical = 2 };
using TStretchMode = std::uint8_t;

// Where a control docks inside its parent; alNone leaves its geometry alone.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A one-line label drawn from a strip of bitmap glyphs. It paints the caption cell by cell
// from BaseBitmap, sizes itself to the caption when painted (AutoSize) or stretches the
// caption to its own size (StretchMode), nearest-neighbour, never smoothed.
class TBitmapLabel : public QWidget {
    Q_OBJECT

public:
    explicit TBitmapLabel(QWidget* parent = nullptr);
    ~TBitmapLabel() override;

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);

    const RgbImage& BaseBitmap() const { return FBaseBitmap; }
    // Copies `value` into the owned strip (null empties it) and recomputes the cell size.
    void SetBaseBitmap(const RgbImage* value);
    // Reads a Windows bitmap into the owned strip in place: the cell size is kept, so the
    // new picture is cut with the cells of the previous one. On failure the strip is left
    // unchanged and `error` says why.
    bool LoadBaseBitmapFromFile(const QString& fileName, QString* error = nullptr);

    const std::u16string& BitmapString() const { return FBitmapString; }
    void SetBitmapString(const std::u16string& value);

    const std::u16string& Caption() const { return FCaption; }
    void SetCaption(const std::u16string& value);

    TStretchMode StretchMode() const { return FStretchMode; }
    void SetStretchMode(TStretchMode value);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);

    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }

    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    void SetHint(const QString& hint);

    // The base colour: the parent's unless set; shows only while BitmapString is empty.
    QColor Color() const;

    std::int32_t BW() const { return FCell.width; }
    std::int32_t BH() const { return FCell.height; }

    // The font as the tick sees it: the characters and the cell size.
    LabelFace Face() const;

    // Takes now the size the next paint would give the current caption, so that a window
    // sized from the caption shows it whole in its very first frame.
    void FitToCaption();

signals:
    void Click();
    void DblClick();
    void MouseDown(Qt::MouseButton button, QPoint pos);
    void MouseMove(QPoint pos);
    void MouseUp(Qt::MouseButton button, QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CalcGlyphSize();
    void Paint(QPainter& canvas);
    bool AutoSizes() const { return FAutoSize && FAlign == TAlign::alNone; }
    QSize CaptionSize(std::int32_t stripWidth) const;
    void Realign();
    void WatchParent();

    bool FAutoSize = true;
    RgbImage FBaseBitmap;
    std::u16string FBitmapString;
    std::u16string FCaption;
    TStretchMode FStretchMode = 0;
    TAlign FAlign = TAlign::alNone;
    QPointer<QMenu> FPopupMenu;
    bool FShowHint = false;
    QString FHint;
    GlyphStrip::CellSize FCell;
    // Set by SetStretchMode: the one repaint that clears what lay beneath the old drawing.
    bool FEraseOnNextPaint = false;
    bool FPressed = false;
};
