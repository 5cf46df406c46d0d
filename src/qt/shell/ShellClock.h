#pragma once

#include "core/app/ClockController.h"
#include "core/app/ClockWindowHost.h"
#include "core/app/ShellWindow.h"
#include "core/app/SideSwitch.h"
#include "core/controls/RgbImage.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class QTimer;

class ShellLink;
class ShellPlatform;
class TBitmapLabel;
class TTimer;

// The clock on a Wayland session whose compositor shows the strip: the same controller as
// the clock window's, with a host that sends the strip's picture and place to the compositor's
// side over the session bus (ShellLink) instead of drawing a window. The compositor reports
// the windows and the clicks; the menu is the compositor's, with the clock's texts; the
// dialogs are ordinary Qt windows.
class TShellClock : public QObject, private ClockWindowHost {
    Q_OBJECT

public:
    using SettingsReader = ClockController::SettingsReader;

    // `side` and the shell's version (`shellVersion`, GNOME's) name the switch the user turns
    // the side off with.
    TShellClock(ShellPlatform& platform, ShellLink& link, CompositorSide side,
                std::string shellVersion, SettingsReader readSettings = {});
    ~TShellClock() override;

    // The program ends: the strip is taken away and the event loop quits.
    void Close();

signals:
    void closed();

private:
    // What the compositor shows, in device pixels, as the controller last set it.
    struct Strip {
        bool placed = false;
        bool labelVisible = false;
        bool shown = false;
        WindowRect bounds;
        std::int32_t labelLeft = 0;
        std::int32_t labelTop = 0;
    };

    void windowReported(const QVariantMap& window);
    void pressed(quint32 button, qint32 x, qint32 y);
    void attachedChanged(bool attached);
    // The side detached or left the bus: the clock ends if the user turned it off, else waits
    // for its next Attach.
    void sideLeft();
    // Sends what changed since the last call, after each step of the controller.
    void flush();
    RgbImage picture() const;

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

    ShellPlatform& FPlatform;
    ShellLink& FLink;
    CompositorSide FSide;
    std::string FShellVersion;
    TBitmapLabel* FLabel = nullptr; // never shown: its glyphs and caption make the picture
    TTimer* FTickTimer = nullptr;
    QTimer* FFollowTimer = nullptr;
    QTimer* FSideCheck = nullptr; // while the side is gone
    std::int32_t FScale = 1;
    std::int32_t FStageScale = 1;
    std::uint64_t FWindow = 0; // the window the last report was about
    qint32 FPressX = 0;
    qint32 FPressY = 0;
    Strip FStrip;
    bool FRaise = false;
    // What the compositor's side was last sent; nothing after it (re)attached.
    std::optional<RgbImage> FSentPicture;
    std::optional<std::pair<std::uint64_t, WindowRect>> FSentPlace;
    bool FClosed = false;
    // Inside the menu or a dialog, which hold the clock's other input as their modality does on
    // X11: clicks on the strip meanwhile are not heard.
    int FModal = 0;
    ClockController FController;
};
