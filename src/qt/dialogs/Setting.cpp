/*
 * Builds the settings dialog at fixed positions and keeps its widgets in step with FModel, which
 * holds the values. Clicks on the switches and edits of the file name go to the model at once,
 * whereas the shift number is read only on saving. Each title action asks the model first and
 * hands its TitleResult to showTitleResult, which updates the list row, the edit and the buttons.
 * The list therefore has to keep the model's order, as a row number serves as an index into its
 * titles. Saving closes the dialog only when the model reports no error.
 */
#include "qt/dialogs/Setting.h"

#include "core/app/AppIdentity.h"
#include "qt/app/ProgramIcon.h"
#include "qt/controls/EllipsEd.h"
#include "qt/controls/SaNumEdit.h"
#include "qt/controls/SystemBeep.h"
#include "qt/dialogs/ClickCheckBox.h"
#include "qt/dialogs/DialogFrame.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace {

constexpr int ClientWidth = 437;
constexpr int ClientHeight = 453;
constexpr int TitleRowHeight = 12;
// Line edits hold 32,767 characters unless told otherwise; titles and file names may be longer.
constexpr int NoLengthLimit = std::numeric_limits<int>::max();

QString toQString(std::u16string_view text) {
    // The length is passed because a string view need not end in a zero.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString programTitle() {
    return QString::fromStdU16String(std::u16string(AppIdentity::ProgramName));
}

// Rows of the title list are exactly one line of the 12-pixel font high.
class FixedRowHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Keeps the width the base class works out, so long titles still count towards horizontal
        // scrolling, and replaces only the height.
        return {QStyledItemDelegate::sizeHint(option, index).width(), TitleRowHeight};
    }
};

// Runs a handler on every left double click inside the list, on an item or below the last one.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject* parent, std::function<void()> onDoubleClick)
        : QObject(parent), FOnDoubleClick(std::move(onDoubleClick)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            FOnDoubleClick();
        }
        // The handler has already run by now, and the event still goes on to the list.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FOnDoubleClick;
};

template <typename Widget> Widget* place(Widget* widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
    return widget;
}

QPushButton* makeButton(const QString& caption, QWidget* parent, int left, int top, int width,
                        int height) {
    return place(new QPushButton(caption, parent), left, top, width, height);
}

// Labels size themselves to their text, never below their laid-out size.
QLabel* makeLabel(const QString& caption, QWidget* parent, int left, int top, int width,
                  int height) {
    auto* label = new QLabel(caption, parent);
    const QSize text = label->sizeHint();
    // The larger of the two wins: a label laid out 81 wide whose text needs 90 becomes 90 wide.
    return place(label, left, top, std::max(width, text.width()), std::max(height, text.height()));
}

// A group box in the classic look: an etched frame with the title set into its top line.
QGroupBox* makeGroupBox(const QString& title, QWidget* parent, int left, int top, int width,
                        int height) {
    auto* group = place(new QGroupBox(title, parent), left, top, width, height);
    group->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 2px groove palette(mid); margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0px 1px; }"));
    return group;
}

} // namespace

const QString TfmSetting::EmptyTitleMessage = toQString(SettingModel::EmptyTitleMessage);

TfmSetting::TfmSetting(std::filesystem::path settingsFile, QWidget* owner)
    : QDialog(owner), FModel(std::move(settingsFile)) {
    DialogFrame::setUp(*this, QStringLiteral("Hovra設定"), ClientWidth, ClientHeight);
    setWindowIcon(ProgramIcon::icon());
    // The controls come first because both setTabOrder and FormCreate, by way of loadControls, use
    // their pointers.
    createControls();
    setTabOrder();
    FormCreate();
}

TfmSetting::~TfmSetting() = default;

void TfmSetting::createControls() {
    createDisplayGroup();
    createButtonPanel();
    createExclusionGroup();
}

void TfmSetting::createDisplayGroup() {
    GroupBox1 = makeGroupBox(QStringLiteral("表示関連"), this, 0, 0, ClientWidth, 209);

    cboxMMDDDisp =
        place(new TClickCheckBox(QStringLiteral("日付を表示"), GroupBox1), 24, 14, 120, 20);
    cboxYYYYDisp =
        place(new TClickCheckBox(QStringLiteral("年も表示"), GroupBox1), 141, 14, 120, 20);
    // Stays disabled until loadControls asks the model whether the year may be chosen.
    cboxYYYYDisp->setEnabled(false);
    cboxWeekDisp =
        place(new TClickCheckBox(QStringLiteral("曜日を表示"), GroupBox1), 24, 46, 120, 20);
    cboxSecDisp = place(new TClickCheckBox(QStringLiteral("秒を表示"), GroupBox1), 24, 80, 120, 20);
    // The date box has a handler of its own because it also decides whether the year box is
    // enabled; the other three only store their switch.
    connect(cboxMMDDDisp, &TClickCheckBox::Click, this, &TfmSetting::cboxMMDDClick);
    forwardClicks(cboxYYYYDisp, DisplaySwitch::Year);
    forwardClicks(cboxWeekDisp, DisplaySwitch::Weekday);
    forwardClicks(cboxSecDisp, DisplaySwitch::Seconds);

    // The bitmap-font row is kept but never shown: its value is read and written back as is.
    Label2 = makeLabel(QStringLiteral("ビットマップフォント"), GroupBox1, 25, 120, 96, 12);
    Label2->setVisible(false);
    edtDigitalFile = place(new TEllipsesEdit(GroupBox1), 129, 116, 296, 20);
    edtDigitalFile->SetEditStyle(TEditStyle::esAlwaysEllipses);
    edtDigitalFile->SetColor(clWhite);
    edtDigitalFile->SetDeactiveColor(clWhite);
    edtDigitalFile->setMaxLength(NoLengthLimit);
    edtDigitalFile->SetOnButtonClick([this](QObject*) { edtDigitalFileButtonClick(); });
    // textEdited is emitted for the user's typing and not for setText, so filling the edit from
    // the model doesn't write back to it.
    connect(edtDigitalFile, &QLineEdit::textEdited, this,
            [this](const QString& text) { FModel.setDigitalFile(text.toStdU16String()); });
    edtDigitalFile->Loaded();
    // Screen readers name each control as its label does on the screen.
    edtDigitalFile->setAccessibleName(Label2->text());
    edtDigitalFile->setVisible(false);

    Label3 = makeLabel(QStringLiteral("表示領域を左に"), GroupBox1, 25, 152, 81, 12);
    // A whole number of at most three digits, no sign.
    edtZure = place(new TSaNumEdit(GroupBox1), 129, 148, 49, 20);
    edtZure->SetIntegerLength(3);
    edtZure->SetDecimalLength(0);
    edtZure->SetMinus(false);
    edtZure->SetImeMode(imDisable);
    edtZure->setCursor(Qt::IBeamCursor);
    // "キャンセル" is not a cancel button: Esc in the shift edit is refused like other keys.
    setProperty(TSaNumEdit::NoCancelButtonProperty, true);
    Label4 = makeLabel(QStringLiteral("ドットずらして表示"), GroupBox1, 185, 152, 91, 12);
    edtZure->setAccessibleName(
        QString::fromStdU16String(std::u16string(SettingModel::ShiftEditName)));
}

void TfmSetting::createButtonPanel() {
    Panel1 = place(new QFrame(this), 0, 412, ClientWidth, 41);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    btnSave = makeButton(QStringLiteral("保存"), Panel1, 141, 8, 75, 25);
    // Enter presses this button unless another push button has the focus.
    btnSave->setDefault(true);
    btnCancel = makeButton(QStringLiteral("キャンセル"), Panel1, 221, 8, 75, 25);
    connect(btnSave, &QPushButton::clicked, this, &TfmSetting::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmSetting::btnCancelClick);
}

void TfmSetting::createExclusionGroup() {
    GroupBox2 = makeGroupBox(QStringLiteral("除外リスト"), this, 0, 209, ClientWidth, 203);
    Label1 = makeLabel(QStringLiteral("Windowﾀｲﾄﾙ"), GroupBox2, 8, 16, 65, 12);
    edtTtl = place(new QLineEdit(GroupBox2), 80, 12, 209, 20);
    edtTtl->setMaxLength(NoLengthLimit);
    edtTtl->setAccessibleName(Label1->text());
    btnAdd = makeButton(QStringLiteral("追加"), GroupBox2, 88, 36, 44, 20);
    btnCan = makeButton(QStringLiteral("ｷｬﾝｾﾙ"), GroupBox2, 136, 36, 44, 20);
    btnCan->setEnabled(false);
    btnDel = makeButton(QStringLiteral("削除"), GroupBox2, 184, 36, 44, 20);
    btnDel->setEnabled(false);

    lboxTitle = place(new QListWidget(GroupBox2), 2, 63, 433, 138);
    lboxTitle->setAccessibleName(GroupBox2->title());
    lboxTitle->setSelectionMode(QAbstractItemView::SingleSelection);
    lboxTitle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting would break the match between a row and its index in FModel.titles(), which
    // selectedTitle and showTitleResult both depend on.
    lboxTitle->setSortingEnabled(false);
    lboxTitle->setUniformItemSizes(true);
    // The view does not take ownership of a delegate, so the list is given as its parent to have
    // it deleted along with the list.
    lboxTitle->setItemDelegate(new FixedRowHeight(lboxTitle));
    lboxTitle->setAttribute(Qt::WA_InputMethodEnabled, false);
    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // miss them.
    lboxTitle->viewport()->installEventFilter(
        new DoubleClickFilter(lboxTitle, [this] { lboxTitleDblClick(); }));

    connect(btnAdd, &QPushButton::clicked, this, &TfmSetting::btnAddClick);
    connect(btnCan, &QPushButton::clicked, this, &TfmSetting::btnCanClick);
    connect(btnDel, &QPushButton::clicked, this, &TfmSetting::btnDelClick);
}

void TfmSetting::setTabOrder() {
    // Window: GroupBox1, Panel1, GroupBox2; inside each group its own order.
    const QWidget* chain[] = {edtZure,     edtDigitalFile, cboxMMDDDisp, cboxYYYYDisp, cboxWeekDisp,
                              cboxSecDisp, btnSave,        btnCancel,    edtTtl,       lboxTitle,
                              btnAdd,      btnCan,         btnDel};
    // Each call places one widget behind its predecessor, so the pairs must be linked from front
    // to back: 13 widgets make 12 links. The hidden file edit keeps its place in the chain, but
    // Tab passes over it.
    for (std::size_t i = 1; i < std::size(chain); ++i) {
        QWidget::setTabOrder(const_cast<QWidget*>(chain[i - 1]), const_cast<QWidget*>(chain[i]));
    }
    edtZure->setFocus();
}

void TfmSetting::forwardClicks(TClickCheckBox* box, DisplaySwitch which) {
    // Click arrives after the tick has changed, so Checked() already gives the new state.
    connect(box, &TClickCheckBox::Click, this,
            [this, box, which] { FModel.setSwitch(which, box->Checked()); });
}

void TfmSetting::FormCreate() {
    // The model has read the file. One that cannot be read still opens the dialog, with the
    // defaults; the reason is shown once the dialog is on the screen.
    loadControls();
}

void TfmSetting::loadControls() {
    // setChecked raises no Click, so loading the boxes doesn't send their values back to the
    // model.
    cboxYYYYDisp->setChecked(FModel.isOn(DisplaySwitch::Year));
    cboxMMDDDisp->setChecked(FModel.isOn(DisplaySwitch::Date));
    cboxWeekDisp->setChecked(FModel.isOn(DisplaySwitch::Weekday));
    cboxSecDisp->setChecked(FModel.isOn(DisplaySwitch::Seconds));
    edtDigitalFile->setText(toQString(FModel.digitalFile()));
    // Emptied first, so a repeated load doesn't double the rows; the titles are then added in the
    // model's order, which makes row i show titles()[i].
    lboxTitle->clear();
    for (const std::u16string& title : FModel.titles()) {
        lboxTitle->addItem(toQString(title));
    }
    edtZure->setText(toQString(FModel.zureText()));
    cboxYYYYDisp->setEnabled(FModel.yearEnabled());
    showEditorMode();
}

TitleSelection TfmSetting::selectedTitle() const {
    const QList<QListWidgetItem*> selected = lboxTitle->selectedItems();
    // The selection is what counts, not the current item, since a list can have a current row that
    // isn't selected.
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(lboxTitle->row(selected.first()));
}

bool TfmSetting::isChangingEntry() const {
    return FModel.isChangingEntry();
}

void TfmSetting::showEditorMode() {
    btnAdd->setText(toQString(FModel.addButtonCaption()));
    // Both buttons act on an entry being changed, so they follow that state of the model and
    // nothing else.
    btnCan->setEnabled(FModel.isChangingEntry());
    btnDel->setEnabled(FModel.isChangingEntry());
}

// Carries a finished model action over to the widgets. The model has changed already, so the list
// is altered by just the one row named in the result; the row is used only for appended, replaced
// and removed titles.
void TfmSetting::showTitleResult(const TitleResult& result) {
    const int row = static_cast<int>(result.row);
    switch (result.action) {
    case TitleAction::Appended:
        // The text comes from the model and not from the edit, so the list shows what was really
        // stored.
        lboxTitle->addItem(toQString(FModel.titles()[result.row]));
        break;
    case TitleAction::Replaced:
        lboxTitle->item(row)->setText(toQString(FModel.titles()[result.row]));
        break;
    case TitleAction::Removed:
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete lboxTitle->takeItem(row);
        break;
    case TitleAction::RefusedEmptyTitle:
        // This waits until the message is closed; the rest of the update follows after that.
        showEmptyTitleMessage();
        break;
    case TitleAction::RefusedNoSelection:
        SystemBeep::play();
        break;
    case TitleAction::Ignored:
    case TitleAction::Loaded:
    case TitleAction::Cancelled:
        break;
    }
    // No value leaves the edit as it is, while an empty string clears it.
    if (result.titleText) {
        edtTtl->setText(toQString(*result.titleText));
    }
    showEditorMode();
    if (result.action == TitleAction::Loaded) {
        // Comes after the text is set, so the user can begin editing the loaded title straight
        // away.
        edtTtl->setFocus();
    }
}

void TfmSetting::cboxMMDDClick() {
    FModel.setSwitch(DisplaySwitch::Date, cboxMMDDDisp->Checked());
    // Asked only after the date switch is stored, because the answer is taken from the model's
    // current state.
    cboxYYYYDisp->setEnabled(FModel.yearEnabled());
}

void TfmSetting::lboxTitleDblClick() {
    showTitleResult(FModel.loadEntry(selectedTitle()));
}

void TfmSetting::btnAddClick() {
    // The text goes over unchecked: the model decides whether to add, replace or refuse, and its
    // result says which it was.
    showTitleResult(FModel.addOrChange(edtTtl->text().toStdU16String(), selectedTitle()));
}

void TfmSetting::btnCanClick() {
    showTitleResult(FModel.cancelEntry());
}

void TfmSetting::btnDelClick() {
    showTitleResult(FModel.deleteEntry(selectedTitle()));
}

void TfmSetting::showEmptyTitleMessage() {
    // An earlier refusal may have left the flag set, so it is cleared for as long as the message
    // is open.
    setStaysOnTop(false);
    QMessageBox message(QMessageBox::NoIcon, programTitle(), EmptyTitleMessage, QMessageBox::Ok,
                        this);
    message.exec();
    // From now on the dialog stays above other programs' windows until it closes.
    setStaysOnTop(true);
    activateWindow();
    edtTtl->setFocus();
}

void TfmSetting::setStaysOnTop(bool onTop) {
    // Changed on the native window so that the shown modal dialog is not hidden and re-shown.
    QWindow* window = windowHandle();
    // There is no native window before the dialog is first shown; the request is then dropped and
    // not remembered for later.
    if (window == nullptr) {
        return;
    }
    window->setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (onTop) {
        // The hint alone need not bring the window forward at once, so it is raised as well.
        window->raise();
    }
}

void TfmSetting::edtDigitalFileButtonClick() {
    if (OpenDialog1 == nullptr) {
        // Made on first use only: the row is hidden, so most dialogs never need it.
        OpenDialog1 = new QFileDialog(this);
        OpenDialog1->setNameFilter(QStringLiteral("BMP (*.bmp)"));
        OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    }
    // The file dialog is kept between uses, so the model's current file is selected anew each
    // time.
    OpenDialog1->selectFile(toQString(FModel.digitalFile()));
    // Cancelling leaves both the model and the edit as they were.
    if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty()) {
        FModel.setDigitalFile(OpenDialog1->selectedFiles().first().toStdU16String());
        edtDigitalFile->setText(toQString(FModel.digitalFile()));
    }
}

void TfmSetting::btnSaveClick() {
    // The shift edit has no connection to the model, so its text must be handed over before save()
    // or the old number would be written.
    FModel.setZureText(edtZure->text().toStdU16String());
    const std::u16string error = FModel.save();
    // An empty string means success; anything else is the text to show.
    if (!error.empty()) {
        // Nothing was written; the dialog stays as it was so that no edit is lost.
        showError(toQString(error));
        return;
    }
    accept();
}

void TfmSetting::btnCancelClick() {
    // Changes made so far live only in this dialog's model, so closing without save() leaves the
    // file alone.
    reject();
}

void TfmSetting::showError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, programTitle(), message, QMessageBox::Ok, this);
    box.exec();
}

void TfmSetting::keyPressEvent(QKeyEvent* event) {
    // Esc is not a way out of this dialog; only "キャンセル" and the close box are.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // The remaining keys need the base class: it is what makes Enter press the default button.
    QDialog::keyPressEvent(event);
}

void TfmSetting::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, and the flag limits the message to the first time.
    if (!FModel.loadError().empty() && !FLoadErrorShown) {
        FLoadErrorShown = true;
        // Queued because the message box runs its own event loop, which would otherwise start
        // before this show has finished. Naming the dialog as the context drops the call if the
        // dialog is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { showError(toQString(FModel.loadError())); }, Qt::QueuedConnection);
    }
}
