#pragma once

#include "platform/Platform.h"
#include "platform/win/CaptionHitProbe.h"
#include "platform/win/Win32ZoneClock.h"

#include <windows.h>

#include <functional>
#include <vector>

// The clock's system services on Windows: the Win32 calls the clock's rules are written in.
class Win32Platform final : public Platform {
public:
    // Restricts the process's library search to System32 first (SystemLibrary).
    Win32Platform();
    ~Win32Platform() override;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    void readWindow(WindowFacts& facts) override;
    // GetSystemPowerStatus; a status that cannot be read reads as mains without a battery.
    PowerStatus readPower() override;
    // In the time zone the system has now, its rule for that year included.
    LocalTime localTime(std::chrono::system_clock::time_point when) override;
    // The system's own zones, as Win32ZoneClock finds them.
    std::optional<LocalTime> zoneTime(std::u16string_view zone,
                                      std::chrono::system_clock::time_point when) override;
    void restoreForeground(WindowHandle window) override;
    // A named mutex held until this object goes; false when it exists already.
    bool acquireSingleInstance(std::u16string_view name) override;
    std::filesystem::path programFolder() override;
    // INI beside the program where it can be written and the copy is not installed, else
    // %APPDATA%\Hovra\INI (chooseSettingsPlace), made ready.
    SettingsPlace settingsPlace() override;
    // The program is aware of each monitor's DPI, so its rectangles are device pixels and
    // nothing is scaled for it: no hints.
    ScreenScaleHints screenScaleHints() override { return {}; }
    // SetWindowPos without activating or restacking.
    void placeWindow(WindowHandle window, const WindowRect& bounds) override;
    // Out-of-context window-event hooks: the foreground's changes reach the calling thread
    // through its message loop. The foreground and minimise events of every program's windows;
    // the location, name, show and hide events only of the program that owns the foreground
    // window, so that other programs' carets, tooltips and windows never wake the clock. That
    // hook moves with the foreground, as its event or a reading finds it in another program.
    // This program's own windows are never reported.
    void watchWindowChanges(std::function<void()> changed) override;
    std::uint64_t windowReportsHeard() const override { return FReportsHeard; }
    // Under Wine (whose ntdll exports wine_get_version).
    bool raisesOnlyWhenShownAnew() const override;

private:
    static void CALLBACK OnWinEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object,
                                    LONG child, DWORD thread, DWORD time);
    void Unhook();
    // Hooks the location, name, show and hide events of `foreground`'s program, unless they are
    // hooked there already; none for no window or one of this program.
    void FollowForeground(HWND foreground);
    void UnhookForeground();

    HANDLE FMutex = nullptr;
    CaptionHitProbe FCaptionProbe;
    Win32ZoneClock FZones;
    std::function<void()> FChanged;
    std::vector<HWINEVENTHOOK> FHooks;
    std::vector<HWINEVENTHOOK> FForegroundHooks;
    DWORD FHookedProcess = 0;
    std::uint64_t FReportsHeard = 0;
};
