#pragma once

#include "core/app/TickOutcome.h"
#include "core/settings/ClockSettings.h"
#include "core/settings/SettingsFile.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class Platform;
class QAction;
class QMenu;
class QTimer;
class TBitmapLabel;
class TPanel;

// The clock window: a frameless strip, always on top, that never takes the focus and has
// no taskbar entry. Its timer runs the tick that places it in the active window's title bar.
class TfmHovra : public QWidget {
    Q_OBJECT

public:
    using SettingsReader = std::function<LoadedSettings()>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    TfmHovra(Platform& platform, SettingsReader readSettings,
             Clock clock = std::chrono::system_clock::now);
    ~TfmHovra() override;

    // The version text the About box shows.
    const QString PVtmVer;

    TPanel* pnlMain = nullptr;
    TPanel* pnlDate = nullptr;
    QTimer* tmTime = nullptr;
    QMenu* pmMain = nullptr;
    QAction* ppmSetting = nullptr;
    QAction* ppmVer = nullptr;
    QAction* ppmEnd = nullptr;
    TBitmapLabel* bmplblDateTime = nullptr;

    // 0 while running, 99 once the close query has run.
    std::int32_t Tag() const { return FTag; }
    const ClockSettings& Settings() const { return FSettings; }
    bool RmvListReleased() const { return FRmvListReleased; }

    // Reads the settings folder into the window's fields and the label's glyph picture.
    void LoadSettings();

    // One tick: read the platform, decide, apply, and arm the timer for the next second.
    void tmTimeTimer();

    // The window's own handle as the platform names top-level windows.
    WindowHandle OwnHandle() const;

signals:
    // A load could not read the settings file or the glyph picture; the text says why.
    void SettingsProblem(const QString& message);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    void CreateMenu();
    void ApplyOutcome(const TickOutcome& outcome);
    void ShowOnTop();
    void ArmTimer();
    void ReportLoadProblems(const QStringList& problems);
    bool FormCloseQuery();
    void pnlDateMouseDown(Qt::MouseButton button);
    void pnlDateDblClick();
    void ppmSettingClick();
    void ppmVerClick();
    void ppmEndClick();

    Platform& FPlatform;
    SettingsReader FReadSettings;
    Clock FClock;
    ClockSettings FSettings;
    TickSnapshot FSnapshot; // kept between ticks so that its title buffer is reused
    bool FRmvListReleased = false;
    std::int32_t FTag = 0;
};
