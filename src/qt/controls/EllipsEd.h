#pragma once

#include "core/controls/EllipsesEditProperties.h"
#include "core/controls/TColor.h"
#include "qt/controls/TNotifyEvent.h"

#include <QLineEdit>

class TEllipsesButton;

// A one-line edit with a small "..." button at its right end. Clicking the button, or Ctrl+Enter
// while it shows, raises OnButtonClick with the edit as sender. Its background follows the focus
// (Color while focused, DeactiveColor otherwise), it can capitalise the first letter, its height
// always follows from its font, and Enter leaves the text as it is and selects all of it.
class TEllipsesEdit : public QLineEdit, public TEllipsesEditProperties<TEllipsesEdit> {
    Q_OBJECT
    friend class TEllipsesEditProperties<TEllipsesEdit>;

public:
    explicit TEllipsesEdit(QWidget* parent = nullptr);
    ~TEllipsesEdit() override;

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);

    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool value);

    // A non-null character hides the text as a password.
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar value);

    const TNotifyEvent& OnButtonClick() const { return FOnButtonClick; }
    void SetOnButtonClick(TNotifyEvent handler) { FOnButtonClick = std::move(handler); }

    TEllipsesButton* Button() const { return FButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int GetEditHeight() const;
    void ApplyEditHeight();
    void UpdateButtonLayout();
    void ButtonClick();
    std::u16string Text() const;
    void SetText(std::u16string_view value);
    void SelectAll() { selectAll(); }
    void KeyEnter(QKeyEvent* event);
    // A plain Enter in a plain edit goes to the dialog's default button, as dialogs do.
    bool EnterBelongsToDefaultButton() const;
    void ApplyColor();

    TEllipsesButton* FButton = nullptr;
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    bool FCtl3D = true;
    QChar FPasswordChar;
    TNotifyEvent FOnButtonClick;
};
