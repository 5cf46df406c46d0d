#pragma once

#include "core/controls/EllipsesModel.h"
#include "core/controls/TColor.h"
#include "qt/controls/TNotifyEvent.h"

#include <QLineEdit>

class TEllipsesButton;

// A one-line edit with a small "..." button at its right end. Clicking the button, or Ctrl+Enter
// while it shows, raises OnButtonClick with the edit as sender. Its background follows the focus
// (Color while focused, DeactiveColor otherwise), it can capitalise the first letter, its height
// always follows from its font, and Enter leaves the text as it is and selects all of it.
class TEllipsesEdit : public QLineEdit {
    Q_OBJECT

public:
    static constexpr TEditStyle DefaultEditStyle = TEditStyle::esEllipses;

    explicit TEllipsesEdit(QWidget* parent = nullptr);
    ~TEllipsesEdit() override;

    // Load completion: the colour set so far becomes the focused colour, and the control shows
    // DeactiveColor until it gains the focus. Call it once the form has set the properties.
    void Loaded();

    TEditStyle EditStyle() const { return FEditStyle; }
    void SetEditStyle(TEditStyle value);

    bool FirstCharUpper() const { return FFirstCharUpper; }
    void SetFirstCharUpper(bool value);

    // The background colour now shown; Loaded makes it the focused colour.
    TColor Color() const { return FColor; }
    void SetColor(TColor value);

    // The unfocused colour; used from the next loss of focus or load completion on.
    TColor DeactiveColor() const { return FDeactiveColor; }
    void SetDeactiveColor(TColor value) { FDeactiveColor = value; }

    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);

    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool value);

    // Select the whole text on gaining the focus.
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value) { FAutoSelect = value; }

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
    bool IsButtonShown() const;
    int GetEditHeight() const;
    void ApplyEditHeight();
    void UpdateButtonLayout();
    void ButtonClick();
    void UpperFirstChar();
    void DoEnter();
    void DoExit();
    void KeyEnter(QKeyEvent* event);
    // A plain Enter in a plain edit goes to the dialog's default button, as dialogs do.
    bool EnterBelongsToDefaultButton() const;
    void ApplyColor();

    bool FFirstCharUpper = false;
    TColor ActiveColor = clWhite;
    TColor FDeactiveColor = clWhite;
    TColor FColor = clWhite;
    TEllipsesButton* FButton = nullptr;
    TEditStyle FEditStyle = DefaultEditStyle;
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    bool FCtl3D = true;
    bool FAutoSelect = true;
    QChar FPasswordChar;
    bool FEntered = false;
    TNotifyEvent FOnButtonClick;
};
