#include "qt/app/Main.h"

#include "core/app/AppIdentity.h"
#include "core/app/StripPicture.h"
#include "core/app/Tick.h"
#include "core/controls/GlyphStrip.h"
#include "platform/Platform.h"
#include "qt/app/DevicePictureView.h"
#include "qt/app/LoopLock.h"
#include "qt/app/Panel.h"
#include "qt/app/ProgramIcon.h"
#include "qt/app/StripAccessible.h"
#include "qt/app/StripTooltip.h"
#include "qt/app/TickThread.h"
#include "qt/controls/BMPLabel.h"
#include "qt/dialogs/Setting.h"
#include "qt/dialogs/ver.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cassert>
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
      PVtmVer(toQString(AppIdentity::Version)), FPlatform(platform),
      FScale(std::max(1, qRound(devicePixelRatioF()))),
      FController(*this, platform, platform.programFolder(), std::move(readSettings), clock),
      FDetails(platform, platform, clock) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(toQString(AppIdentity::ProgramName) + PVtmVer);
    setWindowIcon(ProgramIcon::icon());
    CreateComponents();
    CreateMenu();
    CreateDetails();
    CreateDevicePicture();
    // The native window is made here, on purpose: the tick reads its id, and the platform
    // draws into it, long before Qt would make it to show the strip.
    FOwnHandle = static_cast<WindowHandle>(winId());
    CreateTickThread();
    WatchWindowChanges();
    FController.start();
}

TfmHovra::~TfmHovra() {
    if (FTickThread) {
        FTickThread.reset();
        LoopLock::current()->setBeforeSleep({});
    }
    FPlatform.watchWindowChanges({});
}

bool TfmHovra::event(QEvent* event) {
    if (event->type() == QEvent::WinIdChange) {
        FOwnHandle = static_cast<WindowHandle>(internalWinId());
    }
    return QWidget::event(event);
}

// Between ticks the strip follows what the platform reports of the foreground window.
void TfmHovra::WatchWindowChanges() {
    FFollowTimer = new QTimer(this);
    FFollowTimer->setSingleShot(true);
    FFollowTimer->setTimerType(Qt::PreciseTimer);
    connect(FFollowTimer, &QTimer::timeout, this, [this] { FController.follow(); });
    FPlatform.watchWindowChanges([this] {
        // A tick on the tick thread may read a change first: the follow timer is the main
        // thread's, so the change goes there.
        if (QThread::currentThread() == thread()) {
            FController.windowChanged();
        } else {
            QMetaObject::invokeMethod(
                this, [this] { FController.windowChanged(); }, Qt::QueuedConnection);
        }
    });
    for (const int descriptor : FPlatform.eventDescriptors()) {
        auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &TfmHovra::DispatchPlatformEvents);
        FPlatformEvents.push_back(notifier);
    }
    // Whatever the platform read before the loop watched its descriptors.
    FPlatform.dispatchEvents();
}

void TfmHovra::DispatchPlatformEvents() {
    FPlatform.dispatchEvents();
    CheckPlatform();
    // A broken connection stays readable for ever: no longer watched.
    const std::vector<int> live = FPlatform.eventDescriptors();
    for (QSocketNotifier* notifier : FPlatformEvents) {
        if (std::find(live.begin(), live.end(), notifier->socket()) == live.end()) {
            notifier->setEnabled(false);
        }
    }
}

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

    tmTime = new TTimer(this);
    tmTime->setObjectName(QStringLiteral("tmTime"));
    tmTime->setTimerType(Qt::PreciseTimer);
    tmTime->OnTimer = [this] { tmTimeTimer(); };
}

void TfmHovra::CreateTickThread() {
    LoopLock* loopLock = LoopLock::current();
    // Above 1x every caption is painted through Qt: each tick would be handed over.
    if (loopLock == nullptr || FScale != 1) {
        return;
    }
    FDirectCaption = &bmplblDateTime->Direct();
    PublishForTickThread();
    loopLock->setBeforeSleep([this] { PublishForTickThread(); });
    FTickThread = std::make_unique<TickThread>(
        loopLock->mutex(), [this] { return FController.tickAtRest(); },
        [this] {
            QMetaObject::invokeMethod(
                this, [this] { TakeHandedOverTick(); }, Qt::QueuedConnection);
        });
}

void TfmHovra::PublishForTickThread() {
    const LabelFace face = bmplblDateTime->Face();
    if (FPublished.glyphs != face.glyphs) {
        FPublished.glyphs.assign(face.glyphs);
    }
    FPublished.cellWidth = face.cellWidth;
    FPublished.cellHeight = face.cellHeight;
    bmplblDateTime->PublishPlacement();
}

void TfmHovra::TakeHandedOverTick() {
    if (FTickThread && FTickThread->failed()) {
        // The thread has ended: the ticks go on on the window's own timer.
        FTickThread.reset();
        tmTime->start(TickPeriod);
    }
    tmTimeTimer();
}

void TfmHovra::CreateDevicePicture() {
    if (FScale == 1) {
        // The seconds go to the screen straight through the platform, past Qt's painting.
        // Called by the tick thread too: it reads nothing of Qt.
        bmplblDateTime->SetScreenWriter([this](std::int32_t left, std::int32_t top,
                                               const RgbImage& picture, const PixelRect& part,
                                               bool afterToolkit) {
            return FOwnHandle != kNoWindow &&
                   FPlatform.drawPicture(FOwnHandle, left, top, picture,
                                         WindowRect{part.left, part.top, part.right, part.bottom},
                                         afterToolkit);
        });
        return;
    }
    FPicture = new DevicePictureView(this, [this] { return DevicePicture(); });
    FPicture->setGeometry(rect());
    // The platform places the window over its own connection: the window must exist on the
    // X server before the first tick moves it.
    winId();
    QGuiApplication::sync();
}

RgbImage TfmHovra::DevicePicture() const {
    const RgbImage caption = bmplblDateTime->CaptionImage();
    StripPicture picture;
    picture.width = FDeviceBounds.right - FDeviceBounds.left;
    picture.height = FDeviceBounds.bottom - FDeviceBounds.top;
    picture.scale = FScale;
    picture.field = pnlDate->Color().rgb() & 0xFFFFFFu;
    picture.labelVisible = !bmplblDateTime->isHidden();
    picture.labelLeft = FLabelLeft;
    picture.labelTop = FLabelTop;
    picture.caption = &caption;
    return drawStripPicture(picture);
}

void TfmHovra::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (FPicture != nullptr) {
        FPicture->setGeometry(rect());
    }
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

// The strip's details for the mouse and for screen readers; nothing of them runs at rest.
void TfmHovra::CreateDetails() {
    TStripAccessible::Install();
    FTooltip = new TStripTooltip(
        this, [this] { return FDetails.tooltipText(FController.settings()); },
        [this] { return FDetails.untilNextSecond(); });
}

QString TfmHovra::AccessibleName() {
    return QString::fromStdU16String(FDetails.accessibleName(FController.settings()));
}

void TfmHovra::LoadSettings() {
    FController.LoadSettings();
}

// A broken connection is seen when it is read: by the loop, or by a tick.
void TfmHovra::CheckPlatform() {
    if (FPlatformLost) {
        return;
    }
    const std::string why = FPlatform.brokenConnection();
    if (!why.empty()) {
        FPlatformLost = true;
        emit PlatformLost(QString::fromStdString(why));
    }
}

void TfmHovra::tmTimeTimer() {
    // From its first firing on, once a second; the tick may set it again.
    if (tmTime->isActive() && tmTime->intervalAsDuration() != TickPeriod) {
        tmTime->setInterval(TickPeriod);
    }
    FController.tick();
    CheckPlatform();
}

WindowHandle TfmHovra::OwnHandle() const {
    return FOwnHandle;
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
    assert(OnWindowThread());
    return OwnHandle();
}

LabelFace TfmHovra::labelFace() const {
    assert(OnWindowThread());
    // The tick measures in device pixels: a cell is as many device pixels as the factor says.
    LabelFace face = bmplblDateTime->Face();
    face.cellWidth *= FScale;
    face.cellHeight *= FScale;
    return face;
}

void TfmHovra::hideStrip() {
    hide();
}

void TfmHovra::markPlaced() {
    pnlDate->SetColor(PlacedColor);
    if (FPicture != nullptr) {
        FPicture->update();
    }
}

void TfmHovra::setLabelCaption(std::u16string_view caption) {
    bmplblDateTime->SetCaption(caption);
    if (FPicture != nullptr) {
        FPicture->update();
    }
}

void TfmHovra::showLabel() {
    bmplblDateTime->show();
    if (FPicture != nullptr) {
        FPicture->update();
    }
}

void TfmHovra::fitLabel() {
    bmplblDateTime->FitToCaption();
}

void TfmHovra::setStripBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                              std::int32_t height) {
    if (FScale == 1) {
        setGeometry(left, top, width, height);
        return;
    }
    // Qt would round device pixels to its own at this factor; the platform does not, and Qt
    // learns the new geometry from the X server.
    FDeviceBounds = WindowRect{left, top, left + width, top + height};
    FPlatform.placeWindow(OwnHandle(), FDeviceBounds);
    FPicture->update();
}

void TfmHovra::moveLabel(std::int32_t left, std::int32_t top) {
    if (FScale == 1) {
        bmplblDateTime->move(left, top);
        return;
    }
    // The label keeps the mouse at about its place; the picture shows it to the pixel.
    bmplblDateTime->move(left / FScale, top / FScale);
    FLabelLeft = left;
    FLabelTop = top;
    FPicture->update();
}

void TfmHovra::showStripOnTop() {
    // Made stay-on-top again each time it is shown, whatever happened to it meanwhile.
    const Qt::WindowFlags onTop = Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;
    const bool renewed = (windowFlags() & onTop) != onTop;
    if (renewed) {
        setWindowFlags(windowFlags() | onTop);
    }
    show();
    raise();
    if (renewed && FScale > 1) {
        // A new native window, made where Qt thinks the old one was: placed again.
        QGuiApplication::sync();
        FPlatform.placeWindow(OwnHandle(), FDeviceBounds);
    }
}

// The tick thread, holding the loop lock, from what the window's thread published.
std::optional<WindowAtRest> TfmHovra::windowAtRest() const {
    assert(FTickThread && LoopLock::current()->mutex().heldByThisThread());
    if (FDirectCaption == nullptr || FOwnHandle == kNoWindow) {
        return std::nullopt;
    }
    return WindowAtRest{FOwnHandle,
                        LabelFace{FPublished.glyphs, FPublished.cellWidth, FPublished.cellHeight}};
}

bool TfmHovra::drawCaptionPastToolkit(std::u16string_view caption) {
    assert(FTickThread && LoopLock::current()->mutex().heldByThisThread());
    return FDirectCaption != nullptr && FDirectCaption->write(caption);
}

void TfmHovra::stopTickTimer() {
    if (FTickThread) {
        FTickThread->stop();
    } else {
        tmTime->stop();
    }
}

void TfmHovra::startTickTimer(std::chrono::milliseconds delay) {
    if (FTickThread) {
        FTickThread->start(delay);
    } else {
        tmTime->start(delay);
    }
}

void TfmHovra::stopFollowTimer() {
    FFollowTimer->stop();
}

void TfmHovra::startFollowTimer(std::chrono::milliseconds delay) {
    FFollowTimer->start(delay);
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
