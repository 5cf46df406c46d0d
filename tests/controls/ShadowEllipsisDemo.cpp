// A window with the shadow label and the ellipsis edit in their usual and unusual settings.
// Run it on a display, or pass a file name to save a picture of it and quit.
#include "qt/controls/EllipsEd.h"
#include "qt/controls/ShadoLbl.h"
#include "qt/dialogs/JapaneseFont.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Like the other builders here, it hands the new widget to the parent, which deletes it. Face and
// shadow colours stay at their defaults.
TShadowLabel* aboutTitle(QWidget* parent) {
    auto* label = new TShadowLabel(QStringLiteral("Hovra"), parent);
    label->setFont(JapaneseFont::gothic(JapaneseFont::FixedGothic, 24, true));
    label->SetFontColor(clBlue);
    label->SetAlignment(TAlignment::taCenter);
    label->SetLayout(TTextLayout::tlCenter);
    label->Highlight().SetOffsetTop(-2);
    label->Shadow().SetOffsetTop(2);
    label->setFixedSize(265, 25);
    return label;
}

TShadowLabel* versionLine(QWidget* parent) {
    auto* label = new TShadowLabel(QStringLiteral("Version 0.02"), parent);
    label->setFont(JapaneseFont::gothic(JapaneseFont::ProportionalGothic, 12));
    label->SetFontColor(clBlack);
    label->SetAlignment(TAlignment::taCenter);
    label->SetLayout(TTextLayout::tlCenter);
    label->setFixedSize(265, 12);
    return label;
}

// Puts two independent gradients into one label: the background runs from navy to aqua, across or
// down, and the text runs from yellow to white.
TShadowLabel* gradientLabel(QWidget* parent, const QString& caption, TTextGradation gradation,
                            bool vertical) {
    auto* label = new TShadowLabel(caption, parent);
    label->setFont(JapaneseFont::gothic(JapaneseFont::ProportionalGothic, 20, true));
    label->SetGradation(true);
    label->SetGradateVert(vertical);
    label->SetGradationColor(clNavy);
    label->SetColor(clAqua);
    label->SetFontColor(clYellow);
    label->SetTextGradation(gradation);
    // Has an effect only with tg3Colors; with tg2Colors the text goes straight from yellow to
    // white.
    label->SetTextMidColor(clRed);
    label->SetTextGradationColor(clWhite);
    label->Shadow().SetColor(clBlack);
    label->Shadow().SetOffsetLeft(2);
    label->Shadow().SetOffsetTop(2);
    label->SetLayout(TTextLayout::tlCenter);
    label->setFixedSize(265, 32);
    return label;
}

// The path has to be wider than the 200 pixels of the label, or both kinds of ellipsis would look
// the same as none.
TShadowLabel* elidedPath(QWidget* parent, TEllipsis ellipsis) {
    auto* label = new TShadowLabel(
        QStringLiteral("/home/user/.config/hovra/INI/bitmaps/digital-font-large.bmp"), parent);
    label->setFont(JapaneseFont::gothic(JapaneseFont::ProportionalGothic, 12));
    label->SetEllipsis(ellipsis);
    label->setFixedSize(200, 16);
    return label;
}

TEllipsesEdit* ellipsisEdit(QWidget* parent, TEditStyle style, const QString& text) {
    auto* edit = new TEllipsesEdit(parent);
    edit->setFont(JapaneseFont::gothic(JapaneseFont::ProportionalGothic, 12));
    edit->SetEditStyle(style);
    edit->SetColor(clWhite);
    edit->SetDeactiveColor(RGBColor(0xF0, 0xF0, 0xE0));
    edit->SetFirstCharUpper(true);
    edit->setText(text);
    edit->Loaded();
    edit->setFixedWidth(296);
    // The handler keeps a plain pointer to the edit it is installed on, which also serves as the
    // parent of the file dialog.
    edit->SetOnButtonClick([edit](QObject*) {
        const QString name = QFileDialog::getOpenFileName(edit, QString(), edit->text(),
                                                          QStringLiteral("Bitmap (*.bmp)"));
        // A cancelled dialog returns an empty name, and the edit then keeps its text.
        if (!name.isEmpty()) {
            edit->setText(name);
        }
    });
    return edit;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Comes before the builders, which ask JapaneseFont for their fonts, and after the
    // QApplication, which must exist before any widget is created.
    JapaneseFont::installSubstitutes();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Shadow label and ellipsis edit"));
    auto* column = new QVBoxLayout(&window);
    column->addWidget(aboutTitle(&window));
    column->addWidget(versionLine(&window));
    column->addWidget(gradientLabel(&window, QStringLiteral("Gradation 2 colours"),
                                    TTextGradation::tg2Colors, false));
    column->addWidget(gradientLabel(&window, QStringLiteral("Gradation 3 colours"),
                                    TTextGradation::tg3Colors, true));
    column->addWidget(elidedPath(&window, TEllipsis::elEnd));
    column->addWidget(elidedPath(&window, TEllipsis::elPath));

    // Created without a parent; addLayout() below passes its ownership to the column.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("esAlwaysEllipses"),
                 ellipsisEdit(&window, TEditStyle::esAlwaysEllipses,
                              QStringLiteral("/usr/share/hovra/digital.bmp")));
    // Kept in a variable for the setFocus() call after show(). Only one widget can have the focus,
    // so the other two edits appear in their unfocused state.
    auto* focused = ellipsisEdit(&window, TEditStyle::esEllipses, QStringLiteral("focused"));
    form->addRow(QStringLiteral("esEllipses"), focused);
    form->addRow(QStringLiteral("esNormal"),
                 ellipsisEdit(&window, TEditStyle::esNormal, QStringLiteral("plain edit")));
    column->addLayout(form);

    window.show();
    focused->setFocus();

    // QApplication has already removed the options it handles itself, such as -platform, so the
    // first remaining argument is the file name.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        const QString file = arguments.at(1);
        // The timer can fire only once exec() is running, and the delay gives the window time to
        // appear and take the focus. The file name is copied because it goes out of scope before
        // then, while the window outlives exec() and can be captured by reference. save() picks
        // the picture format from the file's suffix.
        QTimer::singleShot(200, [&window, file] {
            window.grab().save(file);
            QApplication::quit();
        });
    }
    return QApplication::exec();
}
