#pragma once

#include "core/controls/SaNumEditController.h"
#include "core/controls/SaNumEditHost.h"
#include "core/controls/SaNumEditMenu.h"
#include "core/controls/SaNumEditModel.h"
#include "core/controls/SaNumEditProperties.h"
#include "qt/controls/SaNumEditCaret.h"
#include "qt/controls/TNotifyEvent.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QAccessibleInterface;
class QAction;
class QMenu;

// A one-line numeric edit that takes input like a pocket calculator: typed characters go to
// the end, Backspace and Delete take the last one away, the selection is all or nothing, and
// the value is shown grouped, padded and between marks as its properties say.
//
// The control holds its window-free model (value rules, edits, layout) and a controller that
// decides what keys, mouse, focus and font changes do; it is their host, and adds only what
// needs Qt: the frame, the painting, the caret, the clipboard, the built-in menu's widgets and
// the translation of Qt's events. The published methods and properties that the model and the
// controller carry come from TSaNumEditProperties.
class TSaNumEdit : public QWidget,
                   public TSaNumEditProperties<TSaNumEdit>,
                   protected TSaNumEditHost {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText USER true)
    friend class TSaNumEditProperties<TSaNumEdit>;

public:
    explicit TSaNumEdit(QWidget* parent = nullptr);

    // A dialog whose property of this name is true has no cancel button: Escape is not the
    // dialog's key, so the edit refuses it like any other key it does not take.
    static constexpr char NoCancelButtonProperty[] = "noCancelButton";
    ~TSaNumEdit() override;

    // The value text (not the display text), read and written as generic code expects.
    QString text() const;
    void setText(const QString& value);

    // Called with the control as sender when the user changed the value (before `changed`).
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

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
    QRect CaretRect() const { return FCaret.Rect(); }

    QSize sizeHint() const override;

signals:
    // The user changed the value (after OnChange).
    void changed();

protected:
    // Makes the model from its host: a descendant passes its own model class, whose overrides
    // of the virtual operations then take effect everywhere the control uses them.
    using TModelFactory = std::function<std::unique_ptr<TSaNumEditModel>(TSaNumEditHost& host)>;
    TSaNumEdit(QWidget* parent, const TModelFactory& makeModel);

    TSaNumEditModel& Model() { return *FModel; }
    const TSaNumEditModel& Model() const { return *FModel; }
    TSaNumEditController& Controller() { return FController; }
    const TSaNumEditController& Controller() const { return FController; }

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
    bool MoveFocus(bool next) override;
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
    static QAccessibleInterface* MakeAccessible(const QString& className, QObject* object);
    void CreateEditPopup();
    bool FormTakesKey(TSaNumEditKey key, TShiftState shift) const;
    void ParentAssigned();
    void FontChanged();
    int MeasureFontHeight() const;
    int FrameWidth() const;
    void PaintFrame(QPainter& painter);
    void DrawString(QPainter& painter, const std::u16string& text, const TRect& rect);
    void AnnounceValue();

    std::unique_ptr<TSaNumEditModel> FModel;
    TSaNumEditController FController;
    TSaNumEditCaret FCaret;
    TNotifyEvent FOnChange;
    bool NowInit = true;
    TImeMode FImeMode = imDontCare;
    QColor FColor;
    QColor FFontColor;
    QColor FDisabledColor;
    QMenu* EditPopup = nullptr;
    std::array<QAction*, SaNumEditMenu::ItemCount> EditPopupItems{};
    QMenu* FPopupMenu = nullptr;
    std::u16string FAnnouncedValue;
};
