/*
 * Implements a line edit that fixes its own height and carries a button at its right end. A change
 * of border, 3D look, font or style runs ApplyEditHeight and then UpdateButtonLayout, in that
 * order, because the button's bounds are computed from the edit's height. EllipsesModel supplies
 * the measures. A click, whether by mouse or from KeyEnter, ends in ButtonClick and the owner's
 * handler, while focus events are turned into DoEnter and DoExit.
 */
#include "qt/controls/EllipsEd.h"

#include "qt/controls/EllipsesButton.h"
#include "qt/controls/QtColor.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// The thin border metric: one pixel.
constexpr int BorderMetric = 1;

bool isEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Focus moves that do not leave the control: its window being deactivated or reactivated, or a
// popup (a context menu) opening over it.
bool keepsTheControlEntered(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

TEllipsesEdit::TEllipsesEdit(QWidget* parent) : QLineEdit(parent) {
    // Made before the rest: ApplyColor can lead to changeEvent, which uses the button, and
    // UpdateButtonLayout places it. As a child of the edit it is deleted with it.
    FButton = new TEllipsesButton(this);
    connect(FButton, &QAbstractButton::clicked, this, &TEllipsesEdit::ButtonClick);
    FButton->setGeometry(0, 0, 0, 0);
    ApplyColor();
    ApplyEditHeight();
    UpdateButtonLayout();
}

TEllipsesEdit::~TEllipsesEdit() = default;

void TEllipsesEdit::SetBorderStyle(TBorderStyle value) {
    if (value == FBorderStyle) {
        return;
    }
    FBorderStyle = value;
    setFrame(value == TBorderStyle::bsSingle);
    ApplyEditHeight();
    UpdateButtonLayout();
}

void TEllipsesEdit::SetCtl3D(bool value) {
    if (value == FCtl3D) {
        return;
    }
    FCtl3D = value;
    ApplyEditHeight();
    UpdateButtonLayout();
}

void TEllipsesEdit::SetPasswordChar(QChar value) {
    FPasswordChar = value;
    // A null character switches masking off, any other switches it on.
    setEchoMode(value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

QSize TEllipsesEdit::sizeHint() const {
    return {QLineEdit::sizeHint().width(), GetEditHeight()};
}

QSize TEllipsesEdit::minimumSizeHint() const {
    return {QLineEdit::minimumSizeHint().width(), GetEditHeight()};
}

void TEllipsesEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // The height follows from fonts and border, not from the current size, so one correction is
    // enough and the resizing ends.
    const int h = GetEditHeight();
    if (height() != h) {
        resize(width(), h); // comes back here with the right height, then lays out
        return;
    }
    UpdateButtonLayout();
}

void TEllipsesEdit::focusInEvent(QFocusEvent* event) {
    // Read before the base handler, which may select the text itself: only a selection made there
    // is dropped, one that existed before stays.
    const bool hadSelection = hasSelectedText();
    QLineEdit::focusInEvent(event);
    // After a popup or a deactivated window, focusOutEvent has skipped DoExit, so DoEnter must not
    // run again.
    if (Entered()) {
        return;
    }
    if (!AutoSelect() && !hadSelection && hasSelectedText()) {
        deselect(); // the line edit selects by itself on Tab
    }
    DoEnter();
}

void TEllipsesEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (Entered() && !keepsTheControlEntered(event->reason())) {
        DoExit();
    }
}

void TEllipsesEdit::keyPressEvent(QKeyEvent* event) {
    if (isEnterKey(event->key())) {
        KeyEnter(event);
        return;
    }
    if (FirstCharUpper() && event->text().size() == 1) {
        const char16_t typed = event->text().at(0).unicode();
        const int selectionLength = static_cast<int>(selectedText().size());
        // Typing replaces the selection, so its start is where the character lands. Without a
        // selection selectionStart() is -1, and the cursor position is used. With "abc" fully
        // selected the model gets size 3, start 0 and length 3.
        const int selectionFrom = hasSelectedText() ? selectionStart() : cursorPosition();
        const char16_t replaced = EllipsesModel::typedCharacter(
            typed, true, static_cast<int>(text().size()), selectionFrom, selectionLength);
        if (replaced != typed) {
            // The base class reads the character from the event, so it gets a copy with the new
            // text. The accepted state is copied back because Qt looks at the original to decide
            // whether the parent sees the key.
            QKeyEvent upper(event->type(), event->key(), event->modifiers(),
                            QString(QChar(replaced)), event->isAutoRepeat(),
                            static_cast<quint16>(event->count()));
            QLineEdit::keyPressEvent(&upper);
            event->setAccepted(upper.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TEllipsesEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // Either change can alter the font height or the scroll bar extent that the layout is built
    // on.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        ApplyEditHeight();
        UpdateButtonLayout();
    } else if (event->type() == QEvent::PaletteChange) {
        FButton->update();
    }
}

int TEllipsesEdit::GetEditHeight() const {
    const int fontHeight = QFontMetrics(font()).height();
    const int systemHeight =
        QFontMetrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).height();
    return EllipsesModel::editHeight(fontHeight, systemHeight, FBorderStyle, FCtl3D, BorderMetric);
}

void TEllipsesEdit::ApplyEditHeight() {
    const int h = GetEditHeight();
    // Equal limits keep a layout from stretching the edit. Setting them may already have resized
    // it, hence the test below.
    setMinimumHeight(h);
    setMaximumHeight(h);
    if (height() != h) {
        resize(width(), h);
    }
}

void TEllipsesEdit::UpdateButtonLayout() {
    const int arrowWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int inset = EllipsesModel::clientInset(FBorderStyle, FCtl3D);
    const bool shown = IsButtonShown();
    if (shown) {
        // The bounds are relative to the client area; adding the inset turns them into widget
        // coordinates.
        const EllipsesModel::Bounds b =
            EllipsesModel::buttonBounds(FBorderStyle, FCtl3D, width(), height(), arrowWidth);
        FButton->setGeometry(b.left + inset, b.top + inset, b.width, b.height);
    } else {
        // Without a button its width becomes 0 and the widget is not hidden; that width goes into
        // the formatting rectangle below.
        FButton->setGeometry(FButton->x(), FButton->y(), 0, FButton->height());
    }

    // The text ends where the formatting rectangle ends, left of a shown button.
    const int clientWidth = width() - 2 * inset;
    const int clientHeight = height() - 2 * inset;
    const EllipsesModel::Bounds text =
        EllipsesModel::formattingRect(clientWidth, clientHeight, shown, FButton->width());
    const int frameWidth =
        hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    // QLineEdit takes off its frame itself, so the margin covers only the rest. With width 100,
    // frame 2, inset 2 and text ending at 79, it is 100 - 2 - (2 + 79) = 17. It is held at 0 or
    // more.
    const int rightMargin = std::max(0, width() - frameWidth - (inset + text.right()));
    setTextMargins(0, 0, rightMargin, 0);
    update();
}

std::u16string TEllipsesEdit::Text() const {
    return text().toStdU16String();
}

void TEllipsesEdit::SetText(std::u16string_view value) {
    // The length is passed along because a string view need not end in a null character.
    setText(QString::fromUtf16(value.data(), static_cast<qsizetype>(value.size())));
}

void TEllipsesEdit::ButtonClick() {
    // The flag is already false when the owner's handler runs.
    FButton->SetDownFlag(false);
    if (FOnButtonClick) {
        FOnButtonClick(this);
    }
}

void TEllipsesEdit::KeyEnter(QKeyEvent* event) {
    // Enter on the numeric keypad carries KeypadModifier; with it masked off, both Enter keys
    // compare alike.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && EnterBelongsToDefaultButton()) {
        event->ignore(); // the dialog clicks its default button
        return;
    }
    // Enter never changes the text; it selects all of it.
    event->accept();
    selectAll();
    // Exactly Ctrl is asked for: Ctrl+Shift+Enter only selects the text, as does Ctrl+Enter while
    // a mouse button is held.
    if (IsButtonShown() && modifiers == Qt::ControlModifier &&
        QGuiApplication::mouseButtons() == Qt::NoButton) {
        FButton->click();
    }
}

bool TEllipsesEdit::EnterBelongsToDefaultButton() const {
    // In the ellipsis styles the edit claims Enter for itself; a plain edit lets a dialog's
    // default button have it.
    if (EditStyle() != TEditStyle::esNormal) {
        return false;
    }
    const auto* dialog = qobject_cast<const QDialog*>(window());
    if (dialog == nullptr) {
        return false;
    }
    // The search covers nested children too. A default button that is not visible does not count,
    // and Enter then stays with the edit.
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    return std::any_of(buttons.begin(), buttons.end(),
                       [](const QPushButton* b) { return b->isDefault() && b->isVisible(); });
}

void TEllipsesEdit::ApplyColor() {
    // System colours come from the style's palette, not from the colour set here before.
    QPalette pal = palette();
    // Only the Base role is replaced; the other colours of the edit's palette stay.
    pal.setColor(QPalette::Base, QtColor::toQColor(Color(), QApplication::palette(this)));
    setPalette(pal);
}
