#pragma once

#include "core/controls/SaNumEditModel.h"

#include <QColor>
#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>

class QAction;
class QMenu;
class QTimer;

// How the input method is offered while the control has the focus.
enum TImeMode : std::uint8_t { imDisable = 0, imClose = 1, imOpen = 2, imDontCare = 3 };

// A one-line numeric edit that takes input like a pocket calculator: typed characters go to
// the end, Backspace and Delete take the last one away, the selection is all or nothing, and
// the value is shown grouped, padded and between marks as its properties say. The value
// rules and the layout live in TSaNumEditModel; this class adds the window: keyboard, mouse,
// input method, caret, clipboard, the built-in menu, the frame and the painting.
class TSaNumEdit : public QWidget, protected TSaNumEditHost, public TSaNumEditModel {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText USER true)

public:
    explicit TSaNumEdit(QWidget* parent = nullptr);
    ~TSaNumEdit() override;

    // A dialog whose property of this name is true has no cancel button: Escape is not the
    // dialog's key, so the edit refuses it like any other key it does not take.
    static constexpr char NoCancelButtonProperty[] = "noCancelButton";

    // The value text (not the display text), read and written as generic code expects.
    QString text() const;
    void setText(const QString& value);

    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value) { FHideSelection = value; }
    bool EnterFocusMove() const { return FEnterFocusMove; }
    void SetEnterFocusMove(bool value) { FEnterFocusMove = value; }
    bool ArrowFocusMove() const { return FArrowFocusMove; }
    void SetArrowFocusMove(bool value) { FArrowFocusMove = value; }
    TImeMode ImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode value);
    bool TabStop() const;
    void SetTabStop(bool value);

    // Background and fill behind unselected text; reset to the window colour when the
    // control gets a parent.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& value);
    // Text colour while enabled and unselected.
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& value);
    QColor DisabledColor() const { return FDisabledColor; }
    void SetDisabledColor(const QColor& value);

    // The context menu; the built-in edit menu unless another one is assigned. Null: none.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }

    // Where the caret stands, in widget coordinates; empty while the control has no caret.
    QRect CaretRect() const;

    QSize sizeHint() const override;

signals:
    // The user changed the value (after OnChange).
    void changed();

protected:
    virtual void EditPopupPopup();
    virtual void EditPopupItemClick(QAction* item);

    // Host services.
    int TextExtent(const std::u16string& text) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int width) override;
    void SetClientHeight(int height) override;
    void FrameChanged() override;
    void Invalidate() override;
    bool Focused() const override;
    void CreateCaret(int width, int height) override;
    void ShowCaretAt(TPoint point) override;
    void DestroyCaret() override;
    void Beep() override;
    bool ClipboardHasText() override;
    std::u16string ClipboardText() override;
    void SetClipboardText(const std::u16string& text) override;
    void Changed() override;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateEditPopup();
    void KeyDown(int key, Qt::KeyboardModifiers shift);
    void KeyPress(char16_t& key);
    bool FormTakesKey(int key, Qt::KeyboardModifiers shift) const;
    void MoveFocus(bool next);
    void DoEnter();
    void DoExit();
    void ParentAssigned();
    void FontChanged();
    void MeasureFont();
    int FrameWidth() const;
    void PaintFrame(QPainter& painter);
    void DrawString(QPainter& painter, const std::u16string& text, const TRect& rect);
    void AnnounceValue();

    bool NowInit = true;
    bool FAutoSelect = true;
    bool FHideSelection = true;
    bool FEnterFocusMove = false;
    bool FArrowFocusMove = false;
    TImeMode FImeMode = imDontCare;
    QColor FColor;
    QColor FFontColor;
    QColor FDisabledColor;
    bool DblClickFlag = false;
    QMenu* EditPopup = nullptr;
    std::array<QAction*, 8> EditPopupItems{};
    QMenu* FPopupMenu = nullptr;

    bool FCaretExists = false;
    bool FCaretShown = false;
    bool FCaretBlinkOn = false;
    QRect FCaretClientRect;
    QTimer* FCaretBlink = nullptr;

    std::u16string FAnnouncedValue;
};
