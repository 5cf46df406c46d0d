#pragma once

#include "core/controls/BitmapLabelModel.h"
#include "core/controls/DirectCaption.h"
#include "core/controls/LabelFace.h"
#include "core/controls/RgbImage.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <QMenu>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Where a control docks inside its parent; alNone leaves its geometry alone.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A one-line label drawn from a strip of bitmap glyphs. It paints the caption cell by cell
// from BaseBitmap, sizes itself to the caption when painted (AutoSize) or stretches the
// caption to its own size (StretchMode), nearest-neighbour, never smoothed. What to do is
// decided by the window-free BitmapLabelModel; this widget applies it.
class TBitmapLabel : public QWidget {
    Q_OBJECT

public:
    explicit TBitmapLabel(QWidget* parent = nullptr);
    ~TBitmapLabel() override;

    bool AutoSize() const { return FModel.autoSize(); }
    void SetAutoSize(bool value);

    const RgbImage& BaseBitmap() const { return FModel.baseBitmap(); }
    // Copies `value` into the owned strip (null empties it) and recomputes the cell size.
    void SetBaseBitmap(const RgbImage* value);
    // Reads a Windows bitmap into the owned strip in place: the cell size is kept, so the
    // new picture is cut with the cells of the previous one. On failure the strip is left
    // unchanged and `error` says why.
    bool LoadBaseBitmapFromFile(const QString& fileName, QString* error = nullptr);
    // The same by the path as the file system names it: its bytes are kept whatever their
    // encoding. Only a plain file is opened, so a FIFO or a device cannot block the program.
    bool LoadBaseBitmapFromFile(const std::filesystem::path& file, QString* error = nullptr);
    // The same from the bytes of a Windows bitmap file.
    bool LoadBaseBitmapFromData(std::string_view bytes, QString* error = nullptr);

    std::u16string_view BitmapString() const { return FModel.bitmapString(); }
    void SetBitmapString(std::u16string_view value);

    std::u16string_view Caption() const { return FModel.caption(); }
    void SetCaption(std::u16string_view value);

    TStretchMode StretchMode() const { return FModel.stretchMode(); }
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

    std::int32_t BW() const { return FModel.cellSize().width; }
    std::int32_t BH() const { return FModel.cellSize().height; }

    // The font as the tick sees it: the characters and the cell size.
    LabelFace Face() const;

    // The caption drawn cell by cell at its natural size, as a paint draws it with AutoSize.
    const RgbImage& CaptionImage() const { return FModel.captionImage(); }

    // Takes now the size the next paint would give the current caption, so that a window
    // sized from the caption shows it whole in its very first frame.
    void FitToCaption();

    // Sends cells of the caption to the screen at once, past Qt's painting (see DirectCaption).
    using ScreenWriter = DirectCaption::ScreenWriter;
    // With a writer, a caption change at the natural size goes straight to the screen, cell
    // by cell, instead of through Qt's painting (a clock's second costs a fraction of the CPU
    // time); the label is painted through Qt again before Qt next shows its own copy of the
    // window (when the window is exposed). An empty writer paints through Qt alone.
    void SetScreenWriter(ScreenWriter writer);
    // Tells the caption's way straight to the screen where the label stands now. Called by
    // the label before it writes there itself, and by whoever lets another thread write (see
    // Direct()) before that thread may run.
    void PublishPlacement();
    // The caption's way straight to the screen, plain data only: another thread may write a
    // caption through it while it holds the lock the label's thread runs under, from what
    // PublishPlacement() last told it.
    DirectCaption& Direct() { return FDirect; }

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
    void Apply(Repaint repaint);
    void TakeSize(const std::optional<LabelSize>& size);
    void Paint(QPainter& canvas, const QRect& area);
    void UpdateColumns(ColumnSpan columns);
    void WatchWindowExposes();
    PaintPlan Plan() const;
    void Realign();
    void WatchParent();

    BitmapLabelModel FModel;
    TAlign FAlign = TAlign::alNone;
    QPointer<QMenu> FPopupMenu;
    bool FShowHint = false;
    QString FHint;
    // Set by SetStretchMode: the one repaint that clears what lay beneath the old drawing.
    bool FEraseOnNextPaint = false;
    bool FPressed = false;
    DirectCaption FDirect{FModel};
    QPointer<QWindow> FExposedWindow;
};
