#include "qt/shell/ShellClock.h"

#include "core/app/AppIdentity.h"
#include "core/app/ClockMenu.h"
#include "core/app/StripPicture.h"
#include "core/app/Tick.h"
#include "core/controls/GlyphStrip.h"
#include "platform/ShellPlatform.h"
#include "qt/app/ProgramIcon.h"
#include "qt/app/Timer.h"
#include "qt/controls/BMPLabel.h"
#include "qt/dialogs/Setting.h"
#include "qt/dialogs/ver.h"
#include "qt/shell/ShellLink.h"
#include "qt/shell/ShellReport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <utility>

namespace {

// The strip's colours: dark blue until it is first placed, then black.
constexpr std::uint32_t UnplacedField = 0x000040;
constexpr std::uint32_t PlacedField = 0x000000;

// While the menu is open the side is asked this often whether it still answers, and given
// this long to answer: a side that does not cannot close the menu either.
constexpr std::chrono::seconds MenuPeerCheck{1};
constexpr std::chrono::seconds MenuPeerAnswer{3};

// Gone for a while, the side is looked for in the session's settings this often: a switch the
// user turns meanwhile (or that was still being written when the side left) ends the clock.
constexpr std::chrono::seconds SideSwitchCheck{3};

// No window the compositor reports is the program's own strip.
constexpr WindowHandle NoOwnWindow = ~WindowHandle{0};

QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The menu's texts as a menu shows them: "&S" is S with a line under it, "&&" is "&".
QString shownText(std::u16string_view caption) {
    QString text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
        }
        text += QChar(caption[i]);
    }
    return text;
}

MouseButton mouseButtonOf(quint32 button) {
    switch (button) {
    case 1:
        return MouseButton::Left;
    case 2:
        return MouseButton::Middle;
    case 3:
        return MouseButton::Right;
    default:
        return MouseButton::Other;
    }
}

// Counts one nested loop of the menu or a dialog while it runs.
class ModalScope {
public:
    explicit ModalScope(int& depth) : FDepth(depth) { ++FDepth; }
    ~ModalScope() { --FDepth; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    int& FDepth;
};

QByteArray rgbBytes(const RgbImage& image) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(image.pixels.size()) * 3);
    for (const std::uint32_t pixel : image.pixels) {
        bytes.append(static_cast<char>((pixel >> 16) & 0xFF));
        bytes.append(static_cast<char>((pixel >> 8) & 0xFF));
        bytes.append(static_cast<char>(pixel & 0xFF));
    }
    return bytes;
}

} // namespace

TShellClock::TShellClock(ShellPlatform& platform, ShellLink& link, CompositorSide side,
                         std::string shellVersion, SettingsReader readSettings)
    : FPlatform(platform), FLink(link), FSide(side), FShellVersion(std::move(shellVersion)),
      FController(*this, platform, platform.programFolder(), std::move(readSettings)) {
    FLabel = new TBitmapLabel(nullptr);
    FLabel->setObjectName(QStringLiteral("bmplblDateTime"));
    FLabel->SetBaseBitmap(&GlyphStrip::builtin());
    FLabel->SetBitmapString(GlyphStrip::BuiltinBitmapString);

    FTickTimer = new TTimer(this);
    FTickTimer->setTimerType(Qt::PreciseTimer);
    FTickTimer->OnTimer = [this] {
        if (FTickTimer->intervalAsDuration() != TickPeriod) {
            FTickTimer->setInterval(TickPeriod);
        }
        FController.tick();
        flush();
    };
    FSideCheck = new QTimer(this);
    FSideCheck->setInterval(SideSwitchCheck);
    connect(FSideCheck, &QTimer::timeout, this, &TShellClock::sideLeft);
    FFollowTimer = new QTimer(this);
    FFollowTimer->setSingleShot(true);
    FFollowTimer->setTimerType(Qt::PreciseTimer);
    connect(FFollowTimer, &QTimer::timeout, this, [this] {
        FController.follow();
        flush();
    });

    connect(&FLink, &ShellLink::windowReported, this, &TShellClock::windowReported);
    connect(&FLink, &ShellLink::pressed, this, &TShellClock::pressed);
    connect(&FLink, &ShellLink::doubleClicked, this, [this] {
        if (FModal == 0) {
            FController.doubleClick();
            flush();
        }
    });
    // A lock, a reload or the shell restarting take the side away for a while (it detaches or
    // leaves the bus); turned off by the user, it takes the clock with it, whose next start
    // takes the path the desktop then offers.
    connect(&FLink, &ShellLink::attachedChanged, this, &TShellClock::attachedChanged);
    FPlatform.watchWindowChanges([this] { FController.windowChanged(); });
    // The platform's own descriptors (the time zone's file watch) are read when they are.
    for (const int descriptor : FPlatform.eventDescriptors()) {
        auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            FPlatform.dispatchEvents();
            flush();
        });
    }
    FController.start();
}

TShellClock::~TShellClock() {
    FPlatform.watchWindowChanges({});
    delete FLabel;
}

void TShellClock::windowReported(const QVariantMap& window) {
    const ShellWindowReport report = readShellReport(window);
    FWindow = report.id;
    if (report.id != 0) {
        FScale = report.scale;
        FStageScale = report.stageScale;
    }
    FPlatform.reportWindow(report);
}

void TShellClock::pressed(quint32 button, qint32 x, qint32 y) {
    if (FModal != 0) {
        return;
    }
    FPressX = x;
    FPressY = y;
    FController.mouseDown(mouseButtonOf(button));
    flush();
}

void TShellClock::attachedChanged(bool attached) {
    // A side that attaches anew knows nothing yet: it is sent the whole strip.
    FSentPicture.reset();
    FSentPlace.reset();
    if (attached) {
        FSideCheck->stop();
        flush();
    } else {
        sideLeft();
    }
}

void TShellClock::sideLeft() {
    if (FLink.attached()) {
        FSideCheck->stop();
        return;
    }
    if (decideAfterSideLeft(FPlatform.readSideSwitch(FSide, FShellVersion)) == AfterSideLeft::End) {
        FSideCheck->stop();
        Close();
    } else if (!FSideCheck->isActive()) {
        FSideCheck->start();
    }
}

void TShellClock::Close() {
    if (FClosed) {
        return;
    }
    FClosed = true;
    FController.closeQuery();
    FController.closed();
    FLink.sendHidden();
    emit closed();
}

RgbImage TShellClock::picture() const {
    StripPicture strip;
    strip.width = FStrip.bounds.right - FStrip.bounds.left;
    strip.height = FStrip.bounds.bottom - FStrip.bounds.top;
    strip.scale = FScale;
    strip.field = FStrip.placed ? PlacedField : UnplacedField;
    strip.labelVisible = FStrip.labelVisible;
    strip.labelLeft = FStrip.labelLeft;
    strip.labelTop = FStrip.labelTop;
    const RgbImage& caption = FLabel->CaptionImage();
    strip.caption = &caption;
    return drawStripPicture(strip);
}

void TShellClock::flush() {
    if (FClosed || !FLink.attached()) {
        return;
    }
    if (!FStrip.shown) {
        if (FSentPlace) {
            FSentPlace.reset();
            FLink.sendHidden();
        }
        return;
    }
    RgbImage image = picture();
    if (!FSentPicture || *FSentPicture != image) {
        FLink.sendPicture(image.width, image.height, rgbBytes(image));
        FSentPicture = std::move(image);
    }
    const std::pair<std::uint64_t, WindowRect> place{FWindow,
                                                     toStagePixels(FStrip.bounds, FStageScale)};
    if (FRaise || !FSentPlace || *FSentPlace != place) {
        const WindowRect& r = place.second;
        FLink.sendShown(place.first, r.left, r.top, r.right - r.left, r.bottom - r.top);
        FSentPlace = place;
    }
    FRaise = false;
}

// --- ClockWindowHost ---------------------------------------------------------------------------

WindowHandle TShellClock::ownWindow() const {
    return NoOwnWindow;
}

LabelFace TShellClock::labelFace() const {
    LabelFace face = FLabel->Face();
    face.cellWidth *= FScale;
    face.cellHeight *= FScale;
    return face;
}

void TShellClock::hideStrip() {
    FStrip.shown = false;
}

void TShellClock::markPlaced() {
    FStrip.placed = true;
}

void TShellClock::setLabelCaption(std::u16string_view caption) {
    FLabel->SetCaption(caption);
}

void TShellClock::showLabel() {
    FStrip.labelVisible = true;
}

void TShellClock::fitLabel() {
    FLabel->FitToCaption();
}

void TShellClock::setStripBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                                 std::int32_t height) {
    FStrip.bounds = WindowRect{left, top, left + width, top + height};
}

void TShellClock::moveLabel(std::int32_t left, std::int32_t top) {
    FStrip.labelLeft = left;
    FStrip.labelTop = top;
}

void TShellClock::showStripOnTop() {
    FStrip.shown = true;
    FRaise = true;
}

void TShellClock::stopTickTimer() {
    FTickTimer->stop();
}

void TShellClock::startTickTimer(std::chrono::milliseconds delay) {
    FTickTimer->start(delay);
}

void TShellClock::stopFollowTimer() {
    FFollowTimer->stop();
}

void TShellClock::startFollowTimer(std::chrono::milliseconds delay) {
    FFollowTimer->start(delay);
}

bool TShellClock::loadGlyphPicture(const std::filesystem::path& file, std::u16string& why) {
    QString error;
    const bool loaded = FLabel->LoadBaseBitmapFromFile(file, &error);
    why = error.toStdU16String();
    return loaded;
}

void TShellClock::showLoadProblems(std::u16string_view message) {
    // Not modal: the clock keeps ticking while the message is up.
    auto* box = new QMessageBox(
        QMessageBox::Warning, toQString(AppIdentity::ProgramName) + toQString(AppIdentity::Version),
        toQString(message), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowIcon(ProgramIcon::icon());
    box->show();
}

MenuCommand TShellClock::popupMenu() {
    // The strip is hidden meanwhile by nothing: the compositor's menu opens over it.
    flush();
    const ModalScope modal(FModal);
    QStringList texts;
    for (const ClockMenuItem& item : ClockMenuItems) {
        texts << shownText(item.caption);
    }
    QEventLoop loop;
    const QMetaObject::Connection chosen =
        connect(&FLink, &ShellLink::menuClosed, &loop, [&loop](qint32 item) {
            loop.exit(item >= 0 && item < static_cast<qint32>(ClockMenuItems.size()) ? item + 1
                                                                                     : 0);
        });
    const QMetaObject::Connection lost =
        connect(&FLink, &ShellLink::attachedChanged, &loop, [&loop](bool attached) {
            if (!attached) {
                loop.exit(0);
            }
        });
    QTimer peerCheck;
    peerCheck.setInterval(MenuPeerCheck);
    bool asking = false;
    connect(&peerCheck, &QTimer::timeout, &loop, [this, &loop, &asking] {
        if (asking) {
            return;
        }
        asking = true;
        FLink.pingPeer(&loop, MenuPeerAnswer, [&loop, &asking](bool answered) {
            asking = false;
            if (!answered) {
                loop.exit(0);
            }
        });
    });
    FLink.sendMenuRequest(texts, FPressX, FPressY);
    peerCheck.start();
    const int result = loop.exec();
    disconnect(chosen);
    disconnect(lost);
    return result > 0 ? ClockMenuItems[static_cast<std::size_t>(result - 1)].command
                      : MenuCommand::None;
}

void TShellClock::runSettingsDialog(const std::filesystem::path& settingsFile) {
    flush(); // the strip goes while the dialog is open
    const ModalScope modal(FModal);
    TfmSetting dialog(settingsFile);
    dialog.exec();
}

void TShellClock::runAboutBox() {
    const ModalScope modal(FModal);
    TAboutBox box(toQString(AppIdentity::Version));
    box.exec();
}

void TShellClock::closeWindow() {
    Close();
}
