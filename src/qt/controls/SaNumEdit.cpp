#include "qt/controls/SaNumEdit.h"

#include "qt/controls/SaNumEditAccessible.h"
#include "qt/controls/SystemBeep.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleHints>
#include <QTimer>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int DefaultWidth = 121;
constexpr int DefaultHeight = 20;

// Single line, top left, an ampersand taken as the mnemonic prefix: measured as drawn.
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;

enum EditPopupTag { tagUndo = 0, tagCut = 2, tagCopy = 3, tagPaste = 4, tagDelete = 5, tagAll = 7 };

QString toQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

QRect toQRect(const TRect& rect) {
    return QRect(rect.Left, rect.Top, rect.Width(), rect.Height());
}

// The character a key press types, as the keyboard driver would deliver it; none for keys
// that type nothing (arrows, Delete, function keys).
std::u16string typedCharacters(const QKeyEvent& event, Qt::KeyboardModifiers shift) {
    const int key = event.key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return u"\r";
    case Qt::Key_Backspace:
        return u"\b";
    case Qt::Key_Escape:
        return u"\x1b";
    case Qt::Key_Delete:
        return {};
    default:
        break;
    }
    if (shift.testFlag(Qt::ControlModifier)) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z) {
            return std::u16string(1, static_cast<char16_t>(key - Qt::Key_A + 1));
        }
        return {};
    }
    std::u16string typed = event.text().toStdU16String();
    std::erase(typed, u'\x7f');
    return typed;
}

} // namespace

TSaNumEdit::TSaNumEdit(QWidget* parent)
    : QWidget(parent), TSaNumEditModel(static_cast<TSaNumEditHost&>(*this)) {
    NowInit = true;
    TSaNumEditAccessible::Install();
    resize(DefaultWidth, DefaultHeight);
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    const QPalette colours = QApplication::palette(this);
    FColor = colours.color(QPalette::Active, QPalette::Base);
    FFontColor = colours.color(QPalette::Active, QPalette::Text);
    FDisabledColor = colours.color(QPalette::Disabled, QPalette::Text);
    const int frame = FrameWidth();
    setContentsMargins(frame, frame, frame, frame);

    FCaretBlink = new QTimer(this);
    connect(FCaretBlink, &QTimer::timeout, this, [this] {
        FCaretBlinkOn = !FCaretBlinkOn;
        update(FCaretClientRect.translated(FrameWidth(), FrameWidth()));
    });

    CreateEditPopup();
    if (parentWidget() != nullptr) {
        ParentAssigned();
    }
    NowInit = false;
}

TSaNumEdit::~TSaNumEdit() = default;

void TSaNumEdit::CreateEditPopup() {
    static const char16_t* const captions[] = {
        u"元に戻す(&U)", u"-", u"切り取り(&T)",  u"コピー(&C)", u"貼り付け(&P)",
        u"削除(&D)",     u"-", u"すべて選択(&A)"};
    EditPopup = new QMenu(this);
    for (int index = 0; index < static_cast<int>(EditPopupItems.size()); ++index) {
        const QString caption = QString::fromUtf16(captions[index]);
        QAction* item = new QAction(caption, this);
        item->setSeparator(caption == QStringLiteral("-"));
        item->setData(index);
        connect(item, &QAction::triggered, this, [this, item] { EditPopupItemClick(item); });
        EditPopup->addAction(item);
        EditPopupItems[static_cast<std::size_t>(index)] = item;
    }
    connect(EditPopup, &QMenu::aboutToShow, this, [this] { EditPopupPopup(); });
    if (FPopupMenu == nullptr) {
        FPopupMenu = EditPopup;
    }
}

// --- text property ------------------------------------------------------------------------

QString TSaNumEdit::text() const {
    return toQString(GetText());
}

void TSaNumEdit::setText(const QString& value) {
    SetText(value.toStdU16String());
}

// --- properties ---------------------------------------------------------------------------

void TSaNumEdit::SetAutoSelect(bool value) {
    if (value != FAutoSelect) {
        FAutoSelect = value;
        update();
    }
}

void TSaNumEdit::SetImeMode(TImeMode value) {
    FImeMode = value;
    setAttribute(Qt::WA_InputMethodEnabled, value != imDisable);
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    }
}

bool TSaNumEdit::TabStop() const {
    return focusPolicy() == Qt::StrongFocus;
}

void TSaNumEdit::SetTabStop(bool value) {
    setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TSaNumEdit::SetColor(const QColor& value) {
    if (value != FColor) {
        FColor = value;
        update();
    }
}

void TSaNumEdit::SetFontColor(const QColor& value) {
    if (value != FFontColor) {
        FFontColor = value;
        update();
    }
}

void TSaNumEdit::SetDisabledColor(const QColor& value) {
    if (value != FDisabledColor) {
        FDisabledColor = value;
        update();
    }
}

QSize TSaNumEdit::sizeHint() const {
    const int frame = 2 * FrameWidth();
    if (!AutoSize() || FontHeight() == 0) {
        return QSize(DefaultWidth, height());
    }
    return QSize(DefaultWidth, FontHeight() + TopMargin() + BottomMargin() + frame);
}

// --- host services ------------------------------------------------------------------------

int TSaNumEdit::TextExtent(const std::u16string& text) {
    return QFontMetrics(font()).size(TextFlags, toQString(text)).width();
}

int TSaNumEdit::FrameWidth() const {
    if (BorderStyle() != bsSingle) {
        return 0;
    }
    return Ctl3D() ? 2 : 1;
}

int TSaNumEdit::ClientWidth() const {
    return width() - 2 * FrameWidth();
}

int TSaNumEdit::ClientHeight() const {
    return height() - 2 * FrameWidth();
}

void TSaNumEdit::SetClientWidth(int width) {
    resize(width + 2 * FrameWidth(), height());
}

void TSaNumEdit::SetClientHeight(int height) {
    resize(width(), height + 2 * FrameWidth());
}

void TSaNumEdit::FrameChanged() {
    const int frame = FrameWidth();
    setContentsMargins(frame, frame, frame, frame);
    updateGeometry();
    update();
}

void TSaNumEdit::Invalidate() {
    update();
    AnnounceValue();
}

bool TSaNumEdit::Focused() const {
    return hasFocus();
}

void TSaNumEdit::CreateCaret(int width, int height) {
    FCaretExists = true;
    FCaretShown = false;
    FCaretClientRect = QRect(0, 0, width, height);
}

void TSaNumEdit::ShowCaretAt(TPoint point) {
    if (!FCaretExists) {
        return;
    }
    update(FCaretClientRect.translated(FrameWidth(), FrameWidth()));
    FCaretClientRect.moveTopLeft(QPoint(point.X, point.Y));
    FCaretShown = true;
    FCaretBlinkOn = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0) {
        FCaretBlink->start(flash / 2);
    }
    update(FCaretClientRect.translated(FrameWidth(), FrameWidth()));
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void TSaNumEdit::DestroyCaret() {
    if (FCaretExists) {
        update(FCaretClientRect.translated(FrameWidth(), FrameWidth()));
    }
    FCaretExists = false;
    FCaretShown = false;
    FCaretBlink->stop();
}

QRect TSaNumEdit::CaretRect() const {
    if (!FCaretExists || !FCaretShown) {
        return {};
    }
    return FCaretClientRect.translated(FrameWidth(), FrameWidth());
}

void TSaNumEdit::Beep() {
    SystemBeep::play();
}

bool TSaNumEdit::ClipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

std::u16string TSaNumEdit::ClipboardText() {
    return QGuiApplication::clipboard()->text().toStdU16String();
}

void TSaNumEdit::SetClipboardText(const std::u16string& text) {
    QGuiApplication::clipboard()->setText(toQString(text));
}

void TSaNumEdit::Changed() {
    emit changed();
}

void TSaNumEdit::AnnounceValue() {
    if (FAnnouncedValue == GetText()) {
        return;
    }
    FAnnouncedValue = GetText();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, text());
        QAccessible::updateAccessibility(&event);
    }
}

// --- painting -----------------------------------------------------------------------------

void TSaNumEdit::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), FColor);
    PaintFrame(painter);

    const int frame = FrameWidth();
    painter.translate(frame, frame);
    painter.setClipRect(QRect(0, 0, ClientWidth(), ClientHeight()));

    const TSaNumEditPaintPlan plan = PlanPaint(isEnabled());
    QColor fill = FColor;
    QColor ink = FFontColor;
    if (plan.Colors == TSaNumEditColors::Selected) {
        fill = palette().color(QPalette::Active, QPalette::Highlight);
        ink = palette().color(QPalette::Active, QPalette::HighlightedText);
    } else if (plan.Colors == TSaNumEditColors::Disabled) {
        ink = FDisabledColor;
    }
    if (plan.Fill.Width() > 0) {
        painter.fillRect(toQRect(plan.Fill), fill);
    }
    painter.setFont(font());
    painter.setPen(ink);
    DrawString(painter, plan.LeftMark, plan.LeftMarkRect);
    DrawString(painter, plan.Number, plan.TextRect);
    DrawString(painter, plan.RightMark, plan.RightMarkRect);

    if (FCaretExists && FCaretShown && FCaretBlinkOn) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(FCaretClientRect, Qt::white);
    }
}

void TSaNumEdit::PaintFrame(QPainter& painter) {
    if (BorderStyle() != bsSingle) {
        return;
    }
    if (Ctl3D()) {
        qDrawWinPanel(&painter, rect(), palette(), true);
        return;
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TSaNumEdit::DrawString(QPainter& painter, const std::u16string& text, const TRect& rect) {
    if (!text.empty()) {
        painter.save();
        painter.setClipRect(toQRect(rect), Qt::IntersectClip);
        painter.drawText(toQRect(rect), TextFlags, toQString(text));
        painter.restore();
    }
}

// --- keyboard -----------------------------------------------------------------------------

void TSaNumEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers shift =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    if (shift & (Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore(); // menu mnemonics and shortcuts, never the value
        return;
    }
    const bool dialogKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    if (dialogKey && !FEnterFocusMove && FormTakesKey(key, shift)) {
        event->ignore(); // the form's default or cancel button
        return;
    }
    event->accept();
    KeyDown(key, shift);
    for (char16_t typed : typedCharacters(*event, shift)) {
        KeyPress(typed);
    }
}

// A dialog takes Enter for its default button and Escape for its cancel button, and only
// without Shift or Ctrl; every other dialog key stays with the edit, which refuses it.
bool TSaNumEdit::FormTakesKey(int key, Qt::KeyboardModifiers shift) const {
    const QDialog* dialog = qobject_cast<const QDialog*>(window());
    if (dialog == nullptr || window() == this || shift != Qt::NoModifier) {
        return false;
    }
    if (key == Qt::Key_Escape) {
        return !dialog->property(NoCancelButtonProperty).toBool();
    }
    const auto buttons = dialog->findChildren<QPushButton*>();
    return std::any_of(buttons.begin(), buttons.end(), [](const QPushButton* button) {
        return button->isDefault() && button->isVisible();
    });
}

void TSaNumEdit::KeyDown(int key, Qt::KeyboardModifiers shift) {
    const bool shiftOnly = shift == Qt::ShiftModifier;
    const bool ctrlOnly = shift == Qt::ControlModifier;
    const bool plain = shift == Qt::NoModifier;

    if (shiftOnly && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        SelectAll();
        return;
    }
    if (ctrlOnly && key == Qt::Key_A) {
        SelectAll();
        return;
    }
    if (ctrlOnly && key == Qt::Key_C) {
        CopyToClipboard();
        return;
    }
    if (plain && (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_End ||
                  key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Right)) {
        ClearSelect();
        return;
    }
    if (plain && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        ClearSelect();
        const bool up = key == Qt::Key_Up;
        if (FArrowFocusMove && Options().Contains(up ? eoArrowUp : eoArrowDown)) {
            MoveFocus(!up);
        }
        return;
    }
    if (ReadOnly()) {
        return;
    }
    if (ctrlOnly && key == Qt::Key_V) {
        PasteFromClipboard();
    } else if (ctrlOnly && key == Qt::Key_X) {
        CutToClipboard();
    } else if (plain && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        DeleteLastChar();
    }
}

void TSaNumEdit::KeyPress(char16_t& key) {
    if (ReadOnly()) {
        key = 0;
        return;
    }
    switch (key) {
    case 1:  // Ctrl+A
    case 3:  // Ctrl+C
    case 8:  // Backspace
    case 22: // Ctrl+V
    case 24: // Ctrl+X
        key = 0;
        return;
    case u'\r':
        if (FEnterFocusMove) {
            MoveFocus(true);
        } else if (ErrorBeep()) {
            Beep();
        }
        key = 0;
        return;
    case u'-':
        InputMinus(key);
        return;
    case u'.':
        InputPoint(key);
        return;
    default:
        break;
    }
    if (key >= u'0' && key <= u'9') {
        InputNumber(key);
        return;
    }
    if (ErrorBeep()) {
        Beep();
    }
    key = 0;
}

void TSaNumEdit::MoveFocus(bool next) {
    if (parentWidget() == nullptr) {
        return; // no form to move within
    }
    // Posted, as the form's own navigation is: it runs after this key is handled.
    QTimer::singleShot(0, this, [this, next] { focusNextPrevChild(next); });
}

void TSaNumEdit::inputMethodEvent(QInputMethodEvent* event) {
    for (QChar typed : event->commitString()) {
        char16_t key = FoldFullWidth(typed.unicode());
        KeyPress(key);
    }
    event->accept();
}

QVariant TSaNumEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return FImeMode != imDisable;
    case Qt::ImCursorRectangle: {
        const QRect caret = CaretRect();
        return caret.isEmpty() ? QRect(contentsRect().topLeft(), QSize(1, FontHeight())) : caret;
    }
    case Qt::ImFont:
        return font();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// --- focus, size, font --------------------------------------------------------------------

namespace {

// Window activation and popup menus move the keyboard focus without changing the form's
// active control.
bool changesActiveControl(const QFocusEvent& event) {
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

} // namespace

void TSaNumEdit::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (changesActiveControl(*event)) {
        DoEnter();
    }
    CreateEditCaret();
    UpdateCaretPos();
}

void TSaNumEdit::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    DestroyEditCaret();
    if (changesActiveControl(*event)) {
        DoExit();
    }
}

void TSaNumEdit::DoEnter() {
    if (FAutoSelect) {
        SelectAll();
    }
}

void TSaNumEdit::DoExit() {
    LeaveControl();
    if (FHideSelection) {
        ClearSelect();
    }
}

void TSaNumEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
    if (hasFocus()) {
        UpdateCaretPos();
    }
}

void TSaNumEdit::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        if (!NowInit) {
            FontChanged();
        }
        break;
    case QEvent::EnabledChange:
        update();
        break;
    case QEvent::ParentChange:
        if (parentWidget() != nullptr) {
            ParentAssigned();
        }
        break;
    default:
        break;
    }
}

void TSaNumEdit::MeasureFont() {
    SetFontHeight(QFontMetrics(font()).size(Qt::TextSingleLine, QStringLiteral("M")).height());
}

void TSaNumEdit::ParentAssigned() {
    MeasureFont();
    AdjustHeight();
    AdjustWidth();
    SetColor(QApplication::palette(this).color(QPalette::Active, QPalette::Base));
}

void TSaNumEdit::FontChanged() {
    const bool focused = hasFocus();
    if (focused) {
        DestroyEditCaret();
    }
    MeasureFont();
    AdjustHeight();
    AdjustWidth();
    SetCaretWidth(font().bold() ? 2 : 1);
    if (focused) {
        CreateEditCaret();
        UpdateCaretPos();
    }
    update();
}

// --- mouse --------------------------------------------------------------------------------

void TSaNumEdit::mousePressEvent(QMouseEvent* event) {
    // Any button focuses the control before anything else happens.
    if (!hasFocus()) {
        setFocus(Qt::MouseFocusReason);
    }
    if (!DblClickFlag && event->button() == Qt::LeftButton) {
        if (QApplication::activeWindow() != nullptr) {
            setFocus(Qt::MouseFocusReason);
        }
        ClearSelect();
    }
    DblClickFlag = false;
    event->accept();
}

void TSaNumEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        SelectAll();
        DblClickFlag = true;
    }
    mousePressEvent(event);
}

void TSaNumEdit::mouseMoveEvent(QMouseEvent* event) {
    const int x = static_cast<int>(event->position().x()) - FrameWidth();
    if (event->buttons().testFlag(Qt::LeftButton) && DrawRect().Left <= x &&
        x <= DrawRect().Right) {
        SelectAll();
    }
    event->accept();
}

// --- built-in menu ------------------------------------------------------------------------

void TSaNumEdit::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (FPopupMenu != nullptr) {
        FPopupMenu->popup(event->globalPos());
    }
}

void TSaNumEdit::EditPopupPopup() {
    if (!hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
    const bool selected = SelLength() != 0;
    const bool editable = !ReadOnly();
    EditPopupItems[tagUndo]->setEnabled(CanUndo() && editable);
    EditPopupItems[tagCut]->setEnabled(selected && editable);
    EditPopupItems[tagCopy]->setEnabled(selected);
    EditPopupItems[tagPaste]->setEnabled(ClipboardHasText() && editable);
    EditPopupItems[tagDelete]->setEnabled(selected && editable);
    EditPopupItems[tagAll]->setEnabled(!selected && !GetText().empty());
}

void TSaNumEdit::EditPopupItemClick(QAction* item) {
    switch (item->data().toInt()) {
    case tagUndo:
        Undo();
        break;
    case tagCut:
        CutToClipboard();
        break;
    case tagCopy:
        CopyToClipboard();
        break;
    case tagPaste:
        PasteFromClipboard();
        break;
    case tagDelete:
        Clear();
        break;
    case tagAll:
        SelectAll();
        break;
    default:
        break;
    }
}
