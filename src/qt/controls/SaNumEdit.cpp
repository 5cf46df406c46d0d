/*
 * Joins a QWidget to the model and controller it owns and answers their requests as host. Sizes
 * and caret positions cross that border in client coordinates, which exclude the frame, so the
 * host methods add or subtract FrameWidth(). A request to repaint also reports a changed value to
 * assistive tools. The built-in menu is created once, has its items enabled afresh at each
 * opening, and passes the chosen item's index back to the model.
 */
#include "qt/controls/SaNumEdit.h"

#include "qt/controls/SaNumEditAccessible.h"
#include "qt/controls/SystemBeep.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QInputMethod>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

namespace {

constexpr int DefaultWidth = 121;
constexpr int DefaultHeight = 20;

} // namespace

TSaNumEdit::TSaNumEdit(QWidget* parent)
    : TSaNumEdit(parent,
                 [](TSaNumEditHost& host) { return std::make_unique<TSaNumEditModel>(host); }) {}

// The factory gets this object as host while it is still under construction: FController and
// FCaret do not exist yet, and virtual calls do not reach a descendant's overrides. A factory
// should therefore just keep the reference and not call host services that need those members.
TSaNumEdit::TSaNumEdit(QWidget* parent, const TModelFactory& makeModel)
    : QWidget(parent), FModel(makeModel(*this)), FController(*FModel, *this), FCaret(*this) {
    NowInit = true;
    // A function-local static runs its initialiser once, so the accessibility factory is installed
    // with the first control and not again for later ones.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(MakeAccessible);
        return true;
    }();
    (void)accessibleInstalled;
    resize(DefaultWidth, DefaultHeight);
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    // Qt no longer clears the background before a paint event, so painting has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    const QPalette colours = QApplication::palette(this);
    FColor = colours.color(QPalette::Active, QPalette::Base);
    FFontColor = colours.color(QPalette::Active, QPalette::Text);
    FDisabledColor = colours.color(QPalette::Disabled, QPalette::Text);
    const int frame = FrameWidth();
    // Margins equal to the frame make contentsRect() the client area, which the accessible
    // interface relies on to place the number on screen.
    setContentsMargins(frame, frame, frame, frame);

    CreateEditPopup();
    if (parentWidget() != nullptr) {
        ParentAssigned();
    }
    NowInit = false;
}

TSaNumEdit::~TSaNumEdit() = default;

// Qt asks with the class name of the object and then with those of its base classes, so a
// descendant with its own meta-object is still matched here. Null lets Qt go on looking.
QAccessibleInterface* TSaNumEdit::MakeAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(staticMetaObject.className())) {
        if (auto* edit = qobject_cast<TSaNumEdit*>(object)) {
            return new TSaNumEditAccessible(edit, *edit->FModel);
        }
    }
    return nullptr;
}

// --- properties ---------------------------------------------------------------------------

QString TSaNumEdit::text() const {
    return QString::fromStdU16String(GetText());
}

void TSaNumEdit::setText(const QString& value) {
    SetText(value.toStdU16String());
}

void TSaNumEdit::SetImeMode(TImeMode value) {
    FImeMode = value;
    setAttribute(Qt::WA_InputMethodEnabled, value != imDisable);
    // The input method serves the focused widget, so it needs telling at once just when that is
    // this one; otherwise the attribute is enough.
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    }
}

bool TSaNumEdit::TabStop() const {
    return focusPolicy() == Qt::StrongFocus;
}

void TSaNumEdit::SetTabStop(bool value) {
    // Without a tab stop the edit can still be focused by a click, but the Tab key passes it by.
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
    // Without auto-sizing, or before a font height is known, the present height is kept as the
    // hint. Otherwise the height is built up from the font: 16 for the font, margins of 1 and 1
    // and a frame of 2 on each side give 16 + 1 + 1 + 4 = 22.
    if (!AutoSize() || FontHeight() == 0) {
        return QSize(DefaultWidth, height());
    }
    return QSize(DefaultWidth, FontHeight() + TopMargin() + BottomMargin() + frame);
}

// --- host services ------------------------------------------------------------------------

int TSaNumEdit::FrameWidth() const {
    if (BorderStyle() != bsSingle) {
        return 0;
    }
    return Ctl3D() ? 2 : 1;
}

int TSaNumEdit::ClientWidth() const {
    // The frame takes its width on both sides: the default width of 121 with a 3D single border
    // leaves 121 - 4 = 117.
    return width() - 2 * FrameWidth();
}

int TSaNumEdit::ClientHeight() const {
    return height() - 2 * FrameWidth();
}

void TSaNumEdit::SetClientWidth(int width) {
    // The inverse of ClientWidth(): a client width of 117 with a frame of 2 makes the widget 121
    // wide. The height is left alone.
    resize(width + 2 * FrameWidth(), height());
}

void TSaNumEdit::SetClientHeight(int height) {
    resize(width(), height + 2 * FrameWidth());
}

void TSaNumEdit::FrameChanged() {
    const int frame = FrameWidth();
    // A visible widget gets a resize event for its new client area: the caret follows.
    setContentsMargins(frame, frame, frame, frame);
    updateGeometry();
    update();
}

void TSaNumEdit::Invalidate() {
    update();
    AnnounceValue();
}

void TSaNumEdit::AnnounceValue() {
    // Repaints also happen for reasons other than a new value, so the last announced text is
    // compared to send one event per change.
    if (FAnnouncedValue == GetText()) {
        return;
    }
    // Remembered even while no assistive tool is active, and before the event goes out, so that a
    // repaint request raised by a listener does not announce the same value again.
    FAnnouncedValue = GetText();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, text());
        QAccessible::updateAccessibility(&event);
    }
}

bool TSaNumEdit::Focused() const {
    return hasFocus();
}

void TSaNumEdit::CreateCaret(int width, int height) {
    FCaret.Create(QSize(width, height));
}

void TSaNumEdit::ShowCaretAt(TPoint point) {
    // From client to widget coordinates: x = 5 inside a frame of 2 becomes 7.
    FCaret.ShowAt(QPoint(point.X + FrameWidth(), point.Y + FrameWidth()));
}

void TSaNumEdit::DestroyCaret() {
    FCaret.Destroy();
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
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
}

// True means the move has been queued, not that focus has already changed. The edit is the timer's
// context object, so the queued call is dropped if the edit is destroyed first.
bool TSaNumEdit::MoveFocus(bool next) {
    if (parentWidget() == nullptr) {
        return false; // no form to move within
    }
    // Posted, as the form's own navigation is: it runs after this key is handled.
    QTimer::singleShot(0, this, [this, next] { focusNextPrevChild(next); });
    return true;
}

void TSaNumEdit::Changed() {
    if (FOnChange) {
        FOnChange(this);
    }
    emit changed();
}

// --- parent and font ----------------------------------------------------------------------

int TSaNumEdit::MeasureFontHeight() const {
    // The height of a single text line in the current font; the letter measured matters little, as
    // the line height comes from the font metrics.
    return QFontMetrics(font()).size(Qt::TextSingleLine, QStringLiteral("M")).height();
}

void TSaNumEdit::ParentAssigned() {
    FController.ParentAssigned(MeasureFontHeight());
    SetColor(QApplication::palette(this).color(QPalette::Active, QPalette::Base));
}

void TSaNumEdit::FontChanged() {
    FController.FontChanged(MeasureFontHeight(), font().bold());
    update();
}

// --- built-in menu ------------------------------------------------------------------------

void TSaNumEdit::CreateEditPopup() {
    EditPopup = new QMenu(this);
    // Each action carries its index as data and sits at the same index in EditPopupItems.
    // EditPopupPopup uses the array position and EditPopupItemClick the data, so the two must stay
    // in step with the numbering in SaNumEditMenu.
    for (int index = 0; index < SaNumEditMenu::ItemCount; ++index) {
        const std::u16string_view caption = SaNumEditMenu::Caption(index);
        QAction* item = new QAction(
            QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size())), this);
        item->setSeparator(SaNumEditMenu::IsSeparator(index));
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

void TSaNumEdit::EditPopupPopup() {
    if (!hasFocus()) {
        setFocus(Qt::OtherFocusReason);
    }
    // Worked out at every opening, since the clipboard and the model may have changed since the
    // last one. Separators keep their state.
    const auto enabled = SaNumEditMenu::EnabledItems(*FModel, ClipboardHasText());
    for (int index = 0; index < SaNumEditMenu::ItemCount; ++index) {
        if (!SaNumEditMenu::IsSeparator(index)) {
            const auto at = static_cast<std::size_t>(index);
            EditPopupItems[at]->setEnabled(enabled[at]);
        }
    }
}

void TSaNumEdit::EditPopupItemClick(QAction* item) {
    SaNumEditMenu::Run(*FModel, item->data().toInt());
}
