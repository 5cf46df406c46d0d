#pragma once

#include "core/app/ClockController.h"
#include "core/app/ClockWindowHost.h"
#include "core/app/HoverDetails.h"
#include "core/app/WindowFacts.h"
#include "core/settings/ClockSettings.h"

#include "core/controls/RgbImage.h"
#include "qt/app/Timer.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class DirectCaption;
class Platform;
class QAction;
class QMenu;
class QSocketNotifier;
class QTimer;
class TBitmapLabel;
class TickThread;
class TPanel;
class TStripTooltip;

// The clock window: a frameless strip, always on top, that never takes the focus and has
// no taskbar entry. What it does and when is decided by its ClockController; the window
// draws, and carries out the controller's steps with Qt (it is the controller's host).
class TfmHovra : public QWidget, private ClockWindowHost {
    Q_OBJECT

public:
    using SettingsReader = ClockController::SettingsReader;
    using Clock = ClockController::Clock;

    // Without a reader the settings file beside the program is read. The window stays hidden
    // until a tick places it in a title bar.
    explicit TfmHovra(Platform& platform, SettingsReader readSettings = {},
                      Clock clock = std::chrono::system_clock::now);
    ~TfmHovra() override;

    // The version text the About box shows.
    const QString PVtmVer;

    TPanel* pnlMain = nullptr;
    TPanel* pnlDate = nullptr;
    TTimer* tmTime = nullptr;
    QMenu* pmMain = nullptr;
    QAction* ppmSetting = nullptr;
    QAction* ppmVer = nullptr;
    QAction* ppmEnd = nullptr;
    TBitmapLabel* bmplblDateTime = nullptr;

    // 0 while running, 99 once the close query has run.
    std::int32_t Tag() const { return FController.closingMark(); }
    const ClockSettings& Settings() const { return FController.settings(); }
    bool RmvListReleased() const { return FController.closing(); }

    // Reads the settings folder into the window's fields and the label's glyph picture.
    void LoadSettings();

    // One tick: read the platform, decide, apply, and arm the timer for the next second.
    void tmTimeTimer();

    // The window's own handle as the platform names top-level windows.
    WindowHandle OwnHandle() const;

    // What the strip shows, in words, as a screen reader reads it; composed when asked.
    QString AccessibleName();
    // The tooltip a rest of the mouse on the strip shows.
    TStripTooltip* Tooltip() const { return FTooltip; }

    // The whole factor Qt draws at (1 unless the screen is scaled). Above 1 the window is
    // placed by the platform in device pixels and shows its strip as one device-pixel
    // picture, so that the tick's formulas hold to the pixel.
    std::int32_t Scale() const { return FScale; }

    // The window's handlers, as the menu and the mouse run them.
    void pnlDateMouseDown(Qt::MouseButton button);
    void pnlDateDblClick();
    void ppmSettingClick();
    void ppmVerClick();
    void ppmEndClick();
    bool FormCloseQuery();

signals:
    // A load could not read the settings file or the glyph picture; the text says why.
    void SettingsProblem(const QString& message);
    // The platform can no longer serve the clock (its connection to the display broke); the
    // text says why. Emitted once; the program ends on it.
    void PlatformLost(const QString& why);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateComponents();
    void CreateTickThread();
    void TakeHandedOverTick();
    void PublishForTickThread();
    bool OnWindowThread() const { return std::this_thread::get_id() == FWindowThread; }
    void CreateMenu();
    void CreateDetails();
    void CreateDevicePicture();
    void WatchWindowChanges();
    void DispatchPlatformEvents();
    void CheckPlatform();
    RgbImage DevicePicture() const;

    // ClockWindowHost
    WindowHandle ownWindow() const override;
    LabelFace labelFace() const override;
    void hideStrip() override;
    void markPlaced() override;
    void setLabelCaption(std::u16string_view caption) override;
    void showLabel() override;
    void fitLabel() override;
    void setStripBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                        std::int32_t height) override;
    void moveLabel(std::int32_t left, std::int32_t top) override;
    void showStripOnTop() override;
    std::optional<WindowAtRest> windowAtRest() const override;
    bool drawCaptionPastToolkit(std::u16string_view caption) override;
    void stopTickTimer() override;
    void startTickTimer(std::chrono::milliseconds delay) override;
    void stopFollowTimer() override;
    void startFollowTimer(std::chrono::milliseconds delay) override;
    bool loadGlyphPicture(const std::filesystem::path& file, std::u16string& why) override;
    void showLoadProblems(std::u16string_view message) override;
    MenuCommand popupMenu() override;
    void runSettingsDialog(const std::filesystem::path& settingsFile) override;
    void runAboutBox() override;
    void closeWindow() override;

    Platform& FPlatform;
    std::int32_t FScale = 1;
    // Above 1x: the strip's place and its label's, in device pixels, and the widget that
    // shows the strip drawn from them over the panels (which still take the mouse).
    WindowRect FDeviceBounds;
    std::int32_t FLabelLeft = 0;
    std::int32_t FLabelTop = 0;
    QWidget* FPicture = nullptr;
    // Runs the controller's follow steps; the notifier reads the platform's events.
    QTimer* FFollowTimer = nullptr;
    std::vector<QSocketNotifier*> FPlatformEvents;
    bool FPlatformLost = false;
    // Where the event loop's sleep can be reached (LoopLock) and the label draws the strip
    // itself (1x), the ticks come from this thread instead of tmTime, and a second at rest
    // leaves the loop asleep.
    std::unique_ptr<TickThread> FTickThread;
    // What the tick thread may read of the window, published by the window's thread before its
    // loop sleeps (see LoopLock); the label's part is in its DirectCaption.
    struct Published {
        std::u16string glyphs; // the label's bitmap string
        std::int32_t cellWidth = 0;
        std::int32_t cellHeight = 0;
    };
    Published FPublished;
    DirectCaption* FDirectCaption = nullptr;
    // The native window's id, kept as it changes (it never needs to be asked of Qt).
    WindowHandle FOwnHandle = kNoWindow;
    std::thread::id FWindowThread = std::this_thread::get_id();
    ClockController FController;
    // The tooltip's text and the accessible name, composed only when they are asked for.
    HoverDetails FDetails;
    TStripTooltip* FTooltip = nullptr;
};
