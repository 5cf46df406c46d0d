#pragma once

#include "platform/Platform.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A platform whose readings are scripted by a test and whose calls the test can inspect.
// Scripted readings are used one per call, in order; the last one stays for later calls.
class FakePlatform final : public Platform {
public:
    // What readWindow copies into the facts.
    struct Window {
        WindowHandle handle = kNoWindow;
        std::u16string title;
        std::uint32_t style = 0;
        WindowRect rect;
        std::int32_t frameY = 4;
        std::int32_t captionY = 19;
        std::int32_t buttonX = 18;
    };

    // A visible, captioned window with a system menu and both boxes.
    static Window normalWindow(WindowHandle handle, std::u16string title, WindowRect rect);

    void setWindow(Window window);      // replaces the script with one reading
    void queueWindow(Window window);    // appends a reading to the script
    void setPower(PowerStatus power);   // replaces the script with one reading
    void queuePower(PowerStatus power); // appends a reading to the script
    void setInstanceHeldElsewhere(bool held) { FHeldElsewhere = held; }
    void setProgramFolder(std::filesystem::path folder) { FProgramFolder = std::move(folder); }
    void setScreenScaleHints(ScreenScaleHints hints) { FScaleHints = std::move(hints); }
    // The wall clock of `zone` from now on, whatever the moment asked; zones never set are
    // unknown.
    void setZoneTime(std::u16string zone, LocalTime time) { FZoneTimes[std::move(zone)] = time; }

    void readWindow(WindowFacts& facts) override;
    PowerStatus readPower() override;
    // The C library's local time zone, as the tests' process has it.
    LocalTime localTime(std::chrono::system_clock::time_point when) override;
    void restoreForeground(WindowHandle window) override;
    std::optional<LocalTime> zoneTime(std::u16string_view zone,
                                      std::chrono::system_clock::time_point when) override;
    bool acquireSingleInstance(std::u16string_view name) override;
    std::filesystem::path programFolder() override { return FProgramFolder; }
    ScreenScaleHints screenScaleHints() override { return FScaleHints; }
    void placeWindow(WindowHandle window, const WindowRect& bounds) override {
        FPlacements.push_back({window, bounds});
    }
    // Recorded; drawn (true) only once setDrawsPictures(true) was called.
    bool drawPicture(WindowHandle window, std::int32_t left, std::int32_t top,
                     const RgbImage& picture, const WindowRect& part, bool afterToolkit) override {
        FPictures.push_back({window, left, top, picture, part, afterToolkit});
        return FDrawsPictures;
    }
    void setDrawsPictures(bool draws) { FDrawsPictures = draws; }
    void watchWindowChanges(std::function<void()> changed) override {
        FChanged = std::move(changed);
    }
    // Tells the watcher that the foreground window changed, as a real platform would.
    void reportWindowChange() {
        if (FChanged)
            FChanged();
    }

    // From now on brokenConnection() says `why`.
    void setBrokenConnection(std::string why) { FBroken = std::move(why); }
    std::string brokenConnection() const override { return FBroken; }

    std::size_t windowReads() const { return FWindowReads; }
    std::size_t powerReads() const { return FPowerReads; }
    // Every window handed back by restoreForeground, in order.
    const std::vector<WindowHandle>& restoredWindows() const { return FRestored; }
    // Every name asked for by acquireSingleInstance, in order.
    const std::vector<std::u16string>& lockRequests() const { return FLockRequests; }
    bool lockHeld() const { return FLockHeld; }
    struct Placement {
        WindowHandle window = kNoWindow;
        WindowRect bounds;
    };
    // Every placeWindow call, in order.
    const std::vector<Placement>& placements() const { return FPlacements; }
    struct Picture {
        WindowHandle window = kNoWindow;
        std::int32_t left = 0;
        std::int32_t top = 0;
        RgbImage picture;
        WindowRect part;
        bool afterToolkit = false;
    };
    // Every drawPicture call, in order, drawn or not.
    const std::vector<Picture>& pictures() const { return FPictures; }

private:
    // Until the first setter or queue call, the script holds one default reading.
    std::deque<Window> FWindows{Window{}};
    std::deque<PowerStatus> FPowers{PowerStatus{}};
    bool FWindowsScripted = false;
    bool FPowersScripted = false;
    bool FHeldElsewhere = false;
    bool FLockHeld = false;
    std::filesystem::path FProgramFolder = "/opt/hovra";
    std::size_t FWindowReads = 0;
    std::size_t FPowerReads = 0;
    std::vector<WindowHandle> FRestored;
    std::vector<std::u16string> FLockRequests;
    ScreenScaleHints FScaleHints;
    std::vector<Placement> FPlacements;
    std::vector<Picture> FPictures;
    bool FDrawsPictures = false;
    std::function<void()> FChanged;
    std::string FBroken;
    std::map<std::u16string, LocalTime, std::less<>> FZoneTimes;
};
