#include "qt/app/Main.h"

#include "core/app/AppIdentity.h"
#include "core/controls/GlyphStrip.h"
#include "platform/Platform.h"
#include "qt/app/Panel.h"
#include "qt/app/ProgramIcon.h"
#include "qt/controls/BMPLabel.h"
#include "qt/dialogs/Setting.h"
#include "qt/dialogs/ver.h"

#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Dark blue, the strip's colour until it is first placed.
const QColor UnplacedColor(0, 0, 64);
const QColor PlacedColor(0, 0, 0);

constexpr int LabelDesignLeft = 2;
constexpr int LabelDesignTop = 2;
constexpr int LabelDesignWidth = 42;
constexpr int LabelDesignHeight = 9;
constexpr std::u16string_view LabelDesignCaption = u" % B A ";

QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

MouseButton toMouseButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return MouseButton::Other;
    }
}

} // namespace

TfmHovra::TfmHovra(Platform& platform, SettingsReader readSettings, Clock clock)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
      PVtmVer(toQString(AppIdentity::Version)),
      FController(*this, platform, platform.programFolder(), std::move(readSettings),
                  std::move(clock)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(toQString(AppIdentity::ProgramName) + PVtmVer);
    setWindowIcon(ProgramIcon::icon());
    CreateComponents();
    CreateMenu();
    FController.start();
}

TfmHovra::~TfmHovra() = default;

void TfmHovra::CreateComponents() {
    resize(LabelDesignWidth + 8, LabelDesignHeight + 4);

    pnlMain = new TPanel(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlDate = new TPanel(pnlMain);
    pnlDate->setObjectName(QStringLiteral("pnlDate"));
    pnlDate->SetColor(UnplacedColor);
    pnlDate->SetBevelInner(TPanel::TBevel::bvLowered);

    for (auto [outer, inner] : {std::pair<QWidget*, QWidget*>{this, pnlMain},
                                std::pair<QWidget*, QWidget*>{pnlMain, pnlDate}}) {
        auto* fill = new QVBoxLayout(outer);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->setSpacing(0);
        fill->addWidget(inner);
    }

    bmplblDateTime = new TBitmapLabel(pnlDate);
    bmplblDateTime->setObjectName(QStringLiteral("bmplblDateTime"));
    bmplblDateTime->SetBaseBitmap(&GlyphStrip::builtin());
    bmplblDateTime->SetBitmapString(GlyphStrip::BuiltinBitmapString);
    bmplblDateTime->SetCaption(LabelDesignCaption);
    bmplblDateTime->setGeometry(LabelDesignLeft, LabelDesignTop, LabelDesignWidth,
                                LabelDesignHeight);
    bmplblDateTime->hide();

    connect(pnlDate, &TPanel::MouseDown, this, &TfmHovra::pnlDateMouseDown);
    connect(pnlDate, &TPanel::DblClick, this, &TfmHovra::pnlDateDblClick);
    connect(bmplblDateTime, &TBitmapLabel::MouseDown, this,
            [this](Qt::MouseButton button, QPoint) { pnlDateMouseDown(button); });
    connect(bmplblDateTime, &TBitmapLabel::DblClick, this, &TfmHovra::pnlDateDblClick);

    tmTime = new QTimer(this);
    tmTime->setObjectName(QStringLiteral("tmTime"));
    tmTime->setSingleShot(true);
    tmTime->setTimerType(Qt::PreciseTimer);
    connect(tmTime, &QTimer::timeout, this, &TfmHovra::tmTimeTimer);
}

void TfmHovra::CreateMenu() {
    pmMain = new QMenu(this);
    pmMain->setObjectName(QStringLiteral("pmMain"));
    ppmSetting = pmMain->addAction(QStringLiteral("設定 (&S)"));
    ppmVer = pmMain->addAction(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報 (&V)"));
    ppmEnd = pmMain->addAction(QStringLiteral("終了 (&X)"));
    ppmSetting->setObjectName(QStringLiteral("ppmSetting"));
    ppmVer->setObjectName(QStringLiteral("ppmVer"));
    ppmEnd->setObjectName(QStringLiteral("ppmEnd"));
}

void TfmHovra::LoadSettings() {
    FController.LoadSettings();
}

void TfmHovra::tmTimeTimer() {
    FController.tick();
}

WindowHandle TfmHovra::OwnHandle() const {
    return static_cast<WindowHandle>(winId());
}

void TfmHovra::pnlDateMouseDown(Qt::MouseButton button) {
    FController.mouseDown(toMouseButton(button));
}

void TfmHovra::pnlDateDblClick() {
    FController.doubleClick();
}

void TfmHovra::ppmSettingClick() {
    FController.command(MenuCommand::Setting);
}

void TfmHovra::ppmVerClick() {
    FController.command(MenuCommand::Ver);
}

void TfmHovra::ppmEndClick() {
    FController.command(MenuCommand::End);
}

bool TfmHovra::FormCloseQuery() {
    return FController.closeQuery();
}

void TfmHovra::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FController.closed();
    event->accept();
}

// --- ClockWindowHost ---------------------------------------------------------------------------

WindowHandle TfmHovra::ownWindow() const {
    return OwnHandle();
}

LabelFace TfmHovra::labelFace() const {
    return bmplblDateTime->Face();
}

void TfmHovra::hideStrip() {
    hide();
}

void TfmHovra::markPlaced() {
    pnlDate->SetColor(PlacedColor);
}

void TfmHovra::setLabelCaption(std::u16string_view caption) {
    bmplblDateTime->SetCaption(caption);
}

void TfmHovra::showLabel() {
    bmplblDateTime->show();
}

void TfmHovra::fitLabel() {
    bmplblDateTime->FitToCaption();
}

void TfmHovra::setStripBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                              std::int32_t height) {
    setGeometry(left, top, width, height);
}

void TfmHovra::moveLabel(std::int32_t left, std::int32_t top) {
    bmplblDateTime->move(left, top);
}

void TfmHovra::showStripOnTop() {
    // Made stay-on-top again each time it is shown, whatever happened to it meanwhile.
    const Qt::WindowFlags onTop = Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;
    if ((windowFlags() & onTop) != onTop) {
        setWindowFlags(windowFlags() | onTop);
    }
    show();
    raise();
}

void TfmHovra::stopTickTimer() {
    tmTime->stop();
}

void TfmHovra::startTickTimer(std::chrono::milliseconds delay) {
    tmTime->start(delay);
}

bool TfmHovra::loadGlyphPicture(const std::filesystem::path& file, std::u16string& why) {
    QString error;
    const bool loaded = bmplblDateTime->LoadBaseBitmapFromFile(file, &error);
    why = error.toStdU16String();
    return loaded;
}

void TfmHovra::showLoadProblems(std::u16string_view message) {
    const QString text = toQString(message);
    emit SettingsProblem(text);
    // Not modal: the clock keeps ticking while the message is up.
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowIcon(ProgramIcon::icon());
    box->show();
}

MenuCommand TfmHovra::popupMenu() {
    const QAction* chosen = pmMain->exec(QCursor::pos());
    if (chosen == ppmSetting) {
        return MenuCommand::Setting;
    }
    if (chosen == ppmVer) {
        return MenuCommand::Ver;
    }
    return chosen == ppmEnd ? MenuCommand::End : MenuCommand::None;
}

void TfmHovra::runSettingsDialog(const std::filesystem::path& settingsFile) {
    TfmSetting dialog(settingsFile, this);
    dialog.exec();
}

void TfmHovra::runAboutBox() {
    TAboutBox box(PVtmVer, this);
    box.exec();
}

void TfmHovra::closeWindow() {
    close();
}
