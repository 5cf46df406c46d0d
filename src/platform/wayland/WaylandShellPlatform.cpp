/*
 * Keeps the facts of the last reported window and hands them out on request. A report is completed
 * with button layouts, an X11 window's client area and a process's toolkit, turned into FFacts and
 * announced through FChanged; readWindow then only copies from FFacts. A change of time zone runs
 * the same callback from dispatchEvents, so neither path notifies until watchWindowChanges has set
 * one. Power, time and lock questions pass straight to the members that answer them.
 */
#include "platform/wayland/WaylandShellPlatform.h"

#include <cstdlib>
#include <iostream>
#include <system_error>

WaylandShellPlatform::WaylandShellPlatform(std::filesystem::path powerRoot,
                                           WindowManagerConfig config, std::filesystem::path proc,
                                           SideSwitchReader switches)
    : FLayouts(std::move(config)), FToolkits(std::move(proc)), FSwitches(std::move(switches)),
      FPower(std::move(powerRoot)) {}

void WaylandShellPlatform::reportWindow(const ShellWindowReport& report) {
    ShellWindowReport completed = report;
    FLayouts.complete(completed);
    // A client area equal to the frame leaves no room for the title bar the compositor draws, so
    // the X11 side is asked for the difference. Without an answer the frame stays as the client
    // area.
    if (completed.titleBar == TitleBarOwner::Compositor && completed.x11Window != 0 &&
        completed.client == completed.frame) {
        completed.client =
            FX11Frames.clientArea(completed.x11Window, completed.frame).value_or(completed.frame);
    }
    // The process is looked up only when the report leaves the toolkit open and carries a usable
    // pid; a toolkit already known is kept.
    if (completed.titleBar == TitleBarOwner::Client &&
        completed.toolkit == ClientToolkit::Unknown && completed.pid > 0) {
        completed.toolkit = FToolkits.of(completed.pid);
    }
    // FFacts must be filled before the callback runs, since a callback that calls readWindow would
    // otherwise get the previous window.
    shellWindowFacts(completed, FFacts);
    if (FChanged) {
        FChanged();
    }
}

SideSwitch WaylandShellPlatform::readSideSwitch(CompositorSide side,
                                                std::string_view shellVersion) {
    return FSwitches.read(side, shellVersion);
}

// Copies the listed fields only; whatever else the caller holds in facts is left as it was.
void WaylandShellPlatform::readWindow(WindowFacts& facts) {
    facts.foregroundWindow = FFacts.foregroundWindow;
    facts.title.assign(FFacts.title);
    facts.style = FFacts.style;
    facts.windowRect = FFacts.windowRect;
    facts.frameY = FFacts.frameY;
    facts.captionY = FFacts.captionY;
    facts.buttonX = FFacts.buttonX;
    facts.captionButtonsWidth = FFacts.captionButtonsWidth;
    facts.captionButtons = FFacts.captionButtons;
    facts.visibleFrame = FFacts.visibleFrame;
    facts.restacked = false;
}

PowerStatus WaylandShellPlatform::readPower() {
    return FPower.read();
}

LocalTime WaylandShellPlatform::localTime(std::chrono::system_clock::time_point when) {
    return FZone.toLocalTime(when);
}

std::optional<LocalTime>
WaylandShellPlatform::zoneTime(std::u16string_view zone,
                               std::chrono::system_clock::time_point when) {
    return FOtherZones.zoneTime(zone, when);
}

void WaylandShellPlatform::restoreForeground(WindowHandle) {}

bool WaylandShellPlatform::acquireSingleInstance(std::u16string_view name) {
    // The lock is held in a member, so it outlives this call and lasts as long as the platform or
    // until the next acquisition replaces it.
    FLock = std::make_unique<InstanceLock>();
    const InstanceLock::Result result = FLock->acquire(name);
    if (result == InstanceLock::Result::Failed) {
        std::cerr << "hovra: no private folder for the single-instance lock, running without it ("
                  << FLock->error() << ")\n";
    }
    // Only a lock held elsewhere refuses the start: a Failed result is reported above and still
    // returns true.
    return result != InstanceLock::Result::HeldElsewhere;
}

std::filesystem::path WaylandShellPlatform::programFolder() {
    // The link names the running executable whatever the current folder or the command line. If it
    // cannot be read, the current folder stands in; both calls take the error code and so report
    // failure without throwing.
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : program.parent_path();
}

ScreenScaleHints WaylandShellPlatform::screenScaleHints() {
    // The strip's scale comes with each window's report; the dialogs follow the compositor.
    return {};
}

void WaylandShellPlatform::placeWindow(WindowHandle, const WindowRect&) {}

void WaylandShellPlatform::watchWindowChanges(std::function<void()> changed) {
    // The test for an empty function must come before the move, which leaves changed in an
    // unspecified state. Passing an empty function turns both kinds of notice off.
    FZone.setWatchedByLoop(static_cast<bool>(changed));
    FChanged = std::move(changed);
}

std::vector<int> WaylandShellPlatform::eventDescriptors() const {
    const int zone = FZone.eventDescriptor();
    // A negative descriptor means there is none, and the caller then gets an empty list.
    return zone >= 0 ? std::vector<int>{zone} : std::vector<int>{};
}

void WaylandShellPlatform::dispatchEvents() {
    // Another zone shows another time: the strip is decided again at once.
    if (FZone.dispatchEvents() && FChanged) {
        FChanged();
    }
}

std::unique_ptr<ShellPlatform> createShellPlatform() {
    return std::make_unique<WaylandShellPlatform>();
}
