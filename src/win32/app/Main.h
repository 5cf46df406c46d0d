#pragma once

#include "core/app/ClockController.h"
#include "core/app/ClockWindowHost.h"
#include "core/app/HoverDetails.h"
#include "win32/controls/WinControl.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class Platform;
class TBitmapLabel;
class TPanel;
class TStripAccessible;
class TStripTooltip;

// The clock window: a borderless, always-on-top tool window that never takes the focus.
// What it does and when is decided by its ClockController; the window draws, and carries out
// the controller's steps with the Win32 calls (it is the controller's host).
class TfmHovra : public TWinControl, private ClockWindowHost {
public:
    using SettingsReader = ClockController::SettingsReader;
    using Clock = ClockController::Clock;

    // Creates the window (hidden until a tick places it) and arms the first tick.
    explicit TfmHovra(Platform& platform, SettingsReader readSettings = {},
                      Clock clock = std::chrono::system_clock::now);
    ~TfmHovra() override;

    // The version text the About box shows.
    const std::u16string PVtmVer;

    std::unique_ptr<TPanel> pnlMain;
    std::unique_ptr<TPanel> pnlDate;
    std::unique_ptr<TBitmapLabel> bmplblDateTime;
    HMENU pmMain = nullptr;

    // 0 while running, 99 once the close query has run.
    std::int32_t Tag() const { return FController.closingMark(); }

    // The window's handlers, as the timer, the menu and the mouse run them.
    void tmTimeTimer();
    void pnlDateMouseDown(MouseButton button);
    void pnlDateDblClick();
    bool FormCloseQuery();
    // The menu opened from the keyboard (MenuHotKey) or by a screen reader's default action:
    // below the strip where it shows, else at the pointer.
    void OpenMenuAtStrip();

    // Ctrl+Alt+Shift+H, registered for the whole session: the strip never takes the focus, so
    // the keyboard reaches its menu through a hot key.
    static constexpr UINT MenuHotKeyModifiers = MOD_CONTROL | MOD_ALT | MOD_SHIFT;
    static constexpr UINT MenuHotKey = 'H';

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateComponents();
    void CreateMenu();
    void CreateDetails();
    void FormClose();
    void EndSession();
    void ShowProblems();

    // ClockWindowHost
    WindowHandle ownWindow() const override;
    LabelFace labelFace() const override;
    void hideStrip() override;
    void markPlaced() override;
    void setStripScale(std::int32_t factor) override;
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

    Platform& FPlatform;
    ClockController FController;
    std::chrono::milliseconds FTickInterval{0}; // what the tick timer was last set to
    // Problems of settings loads waiting to be shown once the running handler has returned.
    std::u16string FPendingProblems;
    // The tooltip's text and the accessible name, composed only when they are asked for.
    HoverDetails FDetails;
    std::unique_ptr<TStripTooltip> FTooltip;
    std::unique_ptr<TStripAccessible> FAccessible;
    bool FMenuAtStrip = false; // the next menu opens below the strip
};
