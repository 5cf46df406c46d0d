#include "qt/app/Main.h"

#include "core/app/AppIdentity.h"
#include "core/app/Tick.h"
#include "core/controls/GlyphStrip.h"
#include "platform/Platform.h"
#include "qt/app/Panel.h"
#include "qt/app/ProgramIcon.h"
#include "qt/controls/BMPLabel.h"
#include "qt/dialogs/Setting.h"
#include "qt/dialogs/ver.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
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

// Starts the timer again however the tick ends.
class TimerRestart {
public:
    explicit TimerRestart(std::function<void()> arm) : FArm(std::move(arm)) {}
    ~TimerRestart() { FArm(); }
    TimerRestart(const TimerRestart&) = delete;
    TimerRestart& operator=(const TimerRestart&) = delete;

private:
    std::function<void()> FArm;
};

} // namespace

TfmHovra::TfmHovra(Platform& platform, SettingsReader readSettings, Clock clock)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
      PVtmVer(toQString(AppIdentity::Version)), FPlatform(platform),
      FReadSettings(std::move(readSettings)), FClock(std::move(clock)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(toQString(AppIdentity::ProgramName) + PVtmVer);
    setWindowIcon(ProgramIcon::icon());
    CreateComponents();
    CreateMenu();
    LoadSettings();
    tmTime->start(0);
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
    LoadedSettings loaded = FReadSettings();
    QStringList problems;
    if (!loaded.error.empty()) {
        problems << toQString(loaded.error);
    }
    if (FRmvListReleased) {
        // The close query has run: the exclusion list stays released.
        loaded.settings.RmvList.clear();
    }
    FSettings = std::move(loaded.settings);

    if (!loaded.digitalFile.empty()) {
        QString fileName = toQString(loaded.digitalFile);
        if (QDir::isRelativePath(fileName)) {
            fileName =
                QDir(QString::fromStdString(FPlatform.programFolder().string())).filePath(fileName);
        }
        QString why;
        if (!bmplblDateTime->LoadBaseBitmapFromFile(fileName, &why)) {
            problems << QStringLiteral(
                            "文字の画像を読み込めませんでした。内蔵の文字で表示します。\n"
                            "%1\n(%2)")
                            .arg(QDir::toNativeSeparators(fileName), why);
        }
    }
    ReportLoadProblems(problems);
}

void TfmHovra::ReportLoadProblems(const QStringList& problems) {
    if (problems.isEmpty()) {
        return;
    }
    const QString message = problems.join(QStringLiteral("\n\n"));
    emit SettingsProblem(message);
    // Not modal: the clock keeps ticking while the message is up.
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowIcon(ProgramIcon::icon());
    box->show();
}

WindowHandle TfmHovra::OwnHandle() const {
    return static_cast<WindowHandle>(winId());
}

void TfmHovra::tmTimeTimer() {
    tmTime->stop();
    TimerRestart restart([this] { ArmTimer(); });
    try {
        TickSnapshot& snapshot = FSnapshot;
        snapshot.ownWindow = OwnHandle();
        FPlatform.readWindow(snapshot);
        snapshot.power = FPlatform.readPower();
        snapshot.now = FPlatform.localTime(FClock());
        snapshot.settings = &FSettings;
        snapshot.closingMark = FTag;
        snapshot.label = bmplblDateTime->Face();
        ApplyOutcome(decideTick(snapshot));
    } catch (const std::exception&) {
        // A tick that fails shows nothing new; the next one tries again.
    }
}

void TfmHovra::ApplyOutcome(const TickOutcome& outcome) {
    if (outcome.verdict == Verdict::Hide) {
        hide();
        return;
    }
    pnlDate->SetColor(PlacedColor);
    bmplblDateTime->SetCaption(outcome.caption);
    bmplblDateTime->show();
    bmplblDateTime->FitToCaption();
    setGeometry(outcome.left, outcome.top, outcome.width, outcome.height);
    bmplblDateTime->move(outcome.labelLeft, outcome.labelTop);
    if (!outcome.visible) {
        hide();
        return;
    }
    ShowOnTop();
    FPlatform.restoreForeground(outcome.foregroundToRestore);
}

void TfmHovra::ShowOnTop() {
    // Made stay-on-top again each time it is shown, whatever happened to it meanwhile.
    const Qt::WindowFlags onTop = Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;
    if ((windowFlags() & onTop) != onTop) {
        setWindowFlags(windowFlags() | onTop);
    }
    show();
    raise();
}

void TfmHovra::ArmTimer() {
    const auto delay = nextTickDelay(FClock());
    tmTime->start(std::chrono::duration_cast<std::chrono::milliseconds>(delay));
}

void TfmHovra::pnlDateMouseDown(Qt::MouseButton button) {
    if (button != Qt::RightButton) {
        return;
    }
    tmTime->stop();
    QAction* chosen = pmMain->exec(QCursor::pos());
    ArmTimer();
    if (chosen == ppmSetting) {
        ppmSettingClick();
    } else if (chosen == ppmVer) {
        ppmVerClick();
    } else if (chosen == ppmEnd) {
        ppmEndClick();
    }
}

void TfmHovra::ppmSettingClick() {
    // No tick runs while the settings are edited and reloaded, so the strip never moves meanwhile.
    hide();
    tmTime->stop();
    {
        TfmSetting dialog(SettingsFile::settingsFilePath(FPlatform.programFolder()), this);
        dialog.exec();
    }
    LoadSettings();
    ArmTimer();
}

void TfmHovra::ppmVerClick() {
    // The clock keeps ticking while the box is open.
    TAboutBox box(PVtmVer, this);
    box.exec();
}

void TfmHovra::pnlDateDblClick() {
    close();
}

void TfmHovra::ppmEndClick() {
    close();
}

bool TfmHovra::FormCloseQuery() {
    FTag = 99;
    FSettings.RmvList.clear();
    FSettings.RmvList.shrink_to_fit();
    FRmvListReleased = true;
    return true;
}

void TfmHovra::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    tmTime->stop();
    event->accept();
}
