#pragma once

#include "platform/Platform.h"
#include "platform/linux/InstanceLock.h"
#include "platform/linux/LocalZone.h"
#include "platform/linux/SysfsPower.h"
#include "platform/linux/ZoneFiles.h"
#include "platform/x11/X11PictureWriter.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11WindowManager.h"
#include "platform/x11/X11WindowReader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The clock's system services on an X11 desktop with an EWMH window manager.
//
// It opens its own connection to the X display (the Qt program keeps its own): its requests
// and any errors they raise never reach Qt's event queue.
class X11Platform final : public Platform {
public:
    // `display` as in $DISPLAY (null: $DISPLAY); `powerRoot` is the power-supply folder.
    explicit X11Platform(const char* display = nullptr,
                         std::filesystem::path powerRoot = "/sys/class/power_supply");

    void readWindow(WindowFacts& facts) override;
    PowerStatus readPower() override;
    // Follows a change of the system time zone at the next call.
    LocalTime localTime(std::chrono::system_clock::time_point when) override;
    // From the zone files, as ZoneFiles reads them.
    std::optional<LocalTime> zoneTime(std::u16string_view zone,
                                      std::chrono::system_clock::time_point when) override;
    // Nothing to hand back: the strip never takes the focus on X11.
    void restoreForeground(WindowHandle window) override;
    // False only when another instance holds the lock. When no private folder for it exists
    // at all, one line on stderr says so and the clock runs without it.
    bool acquireSingleInstance(std::u16string_view name) override;
    std::filesystem::path programFolder() override;
    // Xft.dpi from the root window's resources; the variables from the environment.
    ScreenScaleHints screenScaleHints() override;
    void placeWindow(WindowHandle window, const WindowRect& bounds) override;
    // Over the window reader's connection; the first picture for a window costs a round trip,
    // and so does one after the toolkit's painting (on the toolkit's connection: once the
    // server has answered there, it has done all the toolkit sent before).
    bool drawPicture(WindowHandle window, std::int32_t left, std::int32_t top,
                     const RgbImage& picture, const WindowRect& part, bool afterToolkit) override;
    void shareToolkitDisplay(void* connection) override;
    void watchWindowChanges(std::function<void()> changed) override;
    // The window reader's and the window manager watch's connections, and the time zone's
    // file watch.
    std::vector<int> eventDescriptors() const override;
    void dispatchEvents() override;
    // Either of its own connections: the window reader's or the window manager watch's.
    std::string brokenConnection() const override;

    bool connected() const { return FReader.connected(); }
    // Round trips to the X server made by readWindow so far (none while nothing changes).
    std::uint64_t roundTrips() const { return FReader.roundTrips(); }

private:
    // What the caption buttons' width was worked out from: the manager's facts as read for
    // the nth time, and the window's style and metrics.
    struct ButtonsWidthKey {
        std::uint64_t managerReadings = 0;
        std::uint32_t style = 0;
        std::int32_t captionY = 0;
        std::int32_t frameY = 0;
        bool operator==(const ButtonsWidthKey&) const = default;
    };

    X11WindowReader FReader;
    X11Screen FScreen;
    X11PictureWriter FPictures;
    X11WindowManager FManager;
    SysfsPower FPower;
    LocalZone FZone;
    ZoneFiles FOtherZones;
    std::unique_ptr<InstanceLock> FLock;
    std::function<void()> FChanged;
    // Qt's own connection (not ours to close); xcb lets any thread wait for a reply on it.
    xcb_connection_t* FToolkit = nullptr;
    std::optional<std::pair<ButtonsWidthKey, std::optional<std::int32_t>>> FButtonsWidth;
};
