/*
 * Builds the version box from fixed pixel positions, without a layout manager, and writes the
 * version into it. The constructor sets up the frame, creates the controls and only then fills in
 * the version line, because that last step writes to a label the step before it made. Fixed
 * strings come as UTF-16 views and become Qt strings through one small helper.
 */
#include "qt/dialogs/ver.h"

#include "core/dialogs/AboutBoxText.h"
#include "qt/app/ProgramIcon.h"
#include "qt/controls/ShadoLbl.h"
#include "qt/dialogs/DialogFrame.h"
#include "qt/dialogs/JapaneseFont.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

// The panel spans x 7 to 288 of 294 and ends at y 153; the button below it spans y 160 to 185 of
// 189, and x 112 centres its 70 pixels.
constexpr int ClientWidth = 294;
constexpr int ClientHeight = 189;
constexpr int PanelWidth = 281;

QString text(std::u16string_view value) {
    return QString::fromUtf16(value.data(), static_cast<qsizetype>(value.size()));
}

void centreText(TShadowLabel& label) {
    label.SetAlignment(TAlignment::taCenter);
    label.SetLayout(TTextLayout::tlCenter);
    label.SetEllipsis(TEllipsis::elNone);
}

// A notice line, centred in the panel under the version line.
QLabel* makeNoticeLine(const QString& text, QWidget* panel, int top) {
    auto* label = new QLabel(text, panel);
    // A new label does not have its text's width yet, so it is sized before it is centred: one 201
    // pixels wide lands at (281 - 201) / 2 = 40.
    label->adjustSize();
    label->move((PanelWidth - label->width()) / 2, top);
    return label;
}

} // namespace

TAboutBox::TAboutBox(const QString& versionText, QWidget* owner) : QDialog(owner) {
    DialogFrame::setUp(*this, text(AboutBoxText::Title), ClientWidth, ClientHeight);
    // The leading :: is needed because inside the class ProgramIcon names the label member.
    setWindowIcon(::ProgramIcon::icon());
    createControls();
    FormCreate(versionText);
}

void TAboutBox::createControls() {
    Panel1 = new QFrame(this);
    Panel1->setGeometry(7, 8, PanelWidth, 145);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Raised);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setGeometry(16, 16, 32, 32);
    ProgramIcon->setPixmap(QPixmap::fromImage(::ProgramIcon::image()));

    ShadowLabel1 = new TShadowLabel(text(AboutBoxText::ProgramName), Panel1);
    ShadowLabel1->setGeometry(9, 16, 265, 25);
    centreText(*ShadowLabel1);
    ShadowLabel1->setFont(JapaneseFont::gothic(JapaneseFont::FixedGothic, 24, true));
    ShadowLabel1->SetFontColor(clBlue);
    ShadowLabel1->Highlight().SetColor(clWhite);
    ShadowLabel1->Highlight().SetOffsetLeft(-1);
    ShadowLabel1->Highlight().SetOffsetTop(-2);
    ShadowLabel1->Shadow().SetOffsetTop(2);

    // The opaque name label overlaps the icon's place; the icon stays in front of it.
    ProgramIcon->raise();

    Version = new TShadowLabel(Panel1);
    Version->setGeometry(9, 54, 265, 12);
    centreText(*Version);
    Version->SetFontColor(clBlack);
    Version->Highlight().SetColor(clWhite);
    Version->Highlight().SetOffsetLeft(-1);
    Version->Highlight().SetOffsetTop(-1);

    Label1 = makeNoticeLine(text(AboutBoxText::NoticeLine1), Panel1, 88);
    Label2 = makeNoticeLine(text(AboutBoxText::NoticeLine2), Panel1, 104);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(112, 160, 70, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
    OKButton->setFocus();
}

void TAboutBox::FormCreate(const QString& versionText) {
    // The temporary UTF-16 string lives until this statement ends, and text() has copied the
    // characters by then.
    Version->SetCaption(text(AboutBoxText::versionLine(versionText.toStdU16String())));
}

void TAboutBox::OKButtonClick() {
    accept();
}
