#pragma once

#include "platform/ShellPlatform.h"
#include "platform/wayland/DesktopLayouts.h"
#include "platform/wayland/ProcessToolkits.h"
#include "platform/wayland/SideSwitchReader.h"
#include "platform/wayland/XwaylandFrames.h"
#include "platform/x11/InstanceLock.h"
#include "platform/x11/LocalZone.h"
#include "platform/x11/SysfsPower.h"
#include "platform/x11/ZoneFiles.h"

#include <functional>
#include <memory>

// The clock's system services on a Wayland session whose compositor reports the windows
// through an extension or a script: the windows as reported (with what the compositor's side
// cannot know: KWin's and GTK's button layouts, a process's toolkit, an X11 window's frame),
// power from sysfs, the time zone and the single-instance lock as on X11.
class WaylandShellPlatform final : public ShellPlatform {
public:
    explicit WaylandShellPlatform(
        std::filesystem::path powerRoot = "/sys/class/power_supply",
        WindowManagerConfig config = WindowManagerConfig(ConfigFolders::fromEnvironment()),
        std::filesystem::path proc = "/proc", SideSwitchReader switches = SideSwitchReader());

    void reportWindow(const ShellWindowReport& report) override;
    SideSwitch readSideSwitch(CompositorSide side, std::string_view shellVersion) override;

    void readWindow(WindowFacts& facts) override;
    PowerStatus readPower() override;
    LocalTime localTime(std::chrono::system_clock::time_point when) override;
    std::optional<LocalTime> zoneTime(std::u16string_view zone,
                                      std::chrono::system_clock::time_point when) override;
    // The strip is no window and never takes the focus: nothing to hand back.
    void restoreForeground(WindowHandle window) override;
    bool acquireSingleInstance(std::u16string_view name) override;
    std::filesystem::path programFolder() override;
    ScreenScaleHints screenScaleHints() override;
    // The compositor places the strip; there is no window of the program's to place.
    void placeWindow(WindowHandle window, const WindowRect& bounds) override;
    void watchWindowChanges(std::function<void()> changed) override;
    std::vector<int> eventDescriptors() const override;
    void dispatchEvents() override;

private:
    WindowFacts FFacts;
    DesktopLayouts FLayouts;
    ProcessToolkits FToolkits;
    XwaylandFrames FX11Frames;
    SideSwitchReader FSwitches;
    SysfsPower FPower;
    LocalZone FZone;
    ZoneFiles FOtherZones;
    std::unique_ptr<InstanceLock> FLock;
    std::function<void()> FChanged;
};
