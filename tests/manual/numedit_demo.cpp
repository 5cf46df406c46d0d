// A window of numeric edits with different option sets, for a person to try by hand.
//   numedit_demo                      opens the window
//   numedit_demo --screenshot out.png saves a picture of the window and quits
#include "qt/controls/SaNumEdit.h"
#include "qt/dialogs/JapaneseFont.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// One row of the window. The two texts are string literals, so the bare pointers stay valid for as
// long as the program runs.
struct Sample {
    const char16_t* caption;
    const char16_t* value;
    // Runs once, after the value has been set, so a step that works on existing text, such as
    // SelectAll, finds it in place.
    std::function<void(TSaNumEdit&)> configure;
};

void addRow(QGridLayout& grid, QDialog& dialog, const Sample& sample, QLabel& changes) {
    // Read once, before either widget is added, so that both land in the same row. An empty
    // QGridLayout already counts one row, so the first sample goes to row 1 and row 0 stays empty.
    const int row = grid.rowCount();
    auto* edit = new TSaNumEdit(&dialog);
    edit->SetText(sample.value);
    sample.configure(*edit);
    // Taken after configure, so a size that an option changed is the base for the extra 40 pixels
    // of width. Being fixed, it is not stretched by the layout.
    edit->setFixedSize(edit->size().width() + 40, edit->size().height());
    // The label is the context object, so the connection ends with it. The edit is the sender and
    // therefore alive whenever the lambda runs.
    QObject::connect(edit, &TSaNumEdit::changed, &changes, [edit, &changes] {
        changes.setText(QStringLiteral("changed: ") + edit->text());
    });
    grid.addWidget(new QLabel(QString::fromUtf16(sample.caption), &dialog), row, 0);
    grid.addWidget(edit, row, 1);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    JapaneseFont::installSubstitutes();

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("TSaNumEdit"));
    dialog.setFont(JapaneseFont::gothic(JapaneseFont::ProportionalGothic, 12));
    auto* grid = new QGridLayout(&dialog);
    auto* changes = new QLabel(QStringLiteral("changed: -"), &dialog);

    const Sample samples[] = {
        {u"Defaults", u"-1234567.89", [](TSaNumEdit&) {}},
        {u"Shift (3 digits, no minus)", u"15",
         [](TSaNumEdit& e) {
             e.SetIntegerLength(3);
             e.SetDecimalLength(0);
             e.SetMinus(false);
             e.SetImeMode(imDisable);
         }},
        {u"Yen, 2 fixed decimals", u"1500",
         [](TSaNumEdit& e) {
             e.SetLeftMark(u"¥");
             e.SetRightMark(u"円");
             e.SetDecimalLength(2);
             e.SetDecimalFixed(true);
         }},
        {u"Integer fixed, left", u"42",
         [](TSaNumEdit& e) {
             e.SetIntegerLength(5);
             e.SetIntegerFixed(true);
             e.SetAlignment(taLeftJustify);
         }},
        {u"Centred, bold", u"3.14",
         [](TSaNumEdit& e) {
             // Starts from the font the edit already has, so only the weight changes.
             QFont bold = e.font();
             bold.setBold(true);
             e.setFont(bold);
             e.SetAlignment(taCenter);
         }},
        {u"Selected, mnemonic mark", u"250",
         [](TSaNumEdit& e) {
             e.SetLeftMark(u"&Total ");
             e.SelectAll();
         }},
        {u"No border", u"7", [](TSaNumEdit& e) { e.SetBorderStyle(bsNone); }},
        {u"Flat border", u"8", [](TSaNumEdit& e) { e.SetCtl3D(false); }},
        {u"Read-only", u"999", [](TSaNumEdit& e) { e.SetReadOnly(true); }},
        {u"Disabled", u"123", [](TSaNumEdit& e) { e.setEnabled(false); }},
        {u"Enter/arrows move focus", u"",
         [](TSaNumEdit& e) {
             e.SetEnterFocusMove(true);
             e.SetArrowFocusMove(true);
             e.SetOptions(e.Options().With(eoORInputStop));
         }},
    };
    for (const Sample& sample : samples) {
        addRow(*grid, dialog, sample, *changes);
    }
    // Spans both columns, below the last sample, because rowCount has grown with every row added.
    grid->addWidget(changes, grid->rowCount(), 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    grid->addWidget(buttons, grid->rowCount(), 0, 1, 2);

    const QStringList arguments = QApplication::arguments();
    // Gives -1 when the option is absent. When it is the last argument and no path follows, the
    // window opens for use by hand as usual.
    const qsizetype shot = arguments.indexOf(QStringLiteral("--screenshot"));
    dialog.show();
    if (shot >= 0 && shot + 1 < arguments.size()) {
        const QString path = arguments.at(shot + 1);
        // The delay lets the event loop lay out and paint the window before it is grabbed. The
        // exit status is 0 only when the picture was written.
        QTimer::singleShot(200, &dialog, [&dialog, path] {
            const bool saved = dialog.grab().save(path);
            QApplication::exit(saved ? 0 : 1);
        });
        return QApplication::exec();
    }
    // OK ends with status 0; Cancel or closing the window ends with 1.
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
