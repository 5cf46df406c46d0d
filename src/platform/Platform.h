#pragma once

#include "core/app/ClockServices.h"
#include "core/app/ScreenScale.h"
#include "core/app/WindowFacts.h"
#include "core/app/ZoneClock.h"
#include "core/controls/RgbImage.h"
#include "core/settings/FileSystemOps.h"
#include "core/settings/SettingsPlace.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The system services the clock needs, one implementation per platform: those of a tick
// (ClockServices), the other time zones of the tooltip (ZoneClock) and those of the
// program's start.
class Platform : public ClockServices, public ZoneClock {
public:
    ~Platform() override;

    // Holds the system-wide single-instance lock named `name` for the life of this object.
    // False when another running instance holds it.
    virtual bool acquireSingleInstance(std::u16string_view name) = 0;

    // The folder of the running program file.
    virtual std::filesystem::path programFolder() = 0;

    // Where the settings are read and saved, the folder made ready (created, and given the
    // settings it takes over). By default SettingsFile::settingsFolder's rule, with nothing to
    // say.
    virtual SettingsPlace settingsPlace();

    // The wall clock of another time zone (the tooltip's extra zones); a platform without zone
    // data knows none.
    std::optional<LocalTime> zoneTime(std::u16string_view zone,
                                      std::chrono::system_clock::time_point when) override;

    // What the desktop says about the size of its pixels.
    virtual ScreenScaleHints screenScaleHints() = 0;

    // Moves and sizes the top-level `window` to `bounds`, in device pixels, past any scaling
    // of the toolkit that owns it.
    virtual void placeWindow(WindowHandle window, const WindowRect& bounds) = 0;

    // Sends `part` of `picture` (in its pixels) to the screen at once, its top-left corner at
    // (left, top) of the program's own top-level `window`, past the toolkit's painting: the
    // toolkit's own copy of that area is left as it was. `afterToolkit`: the toolkit painted the
    // window since the last picture, and this one must land after that painting (on X11 the two
    // go over different connections, which the server does not order). False where the
    // platform cannot (the caller paints through the toolkit); a window that is gone or hidden
    // draws nothing.
    virtual bool drawPicture(WindowHandle window, std::int32_t left, std::int32_t top,
                             const RgbImage& picture, const WindowRect& part, bool afterToolkit);
    // The toolkit's own connection to the display, as its native interface gives it (X11: Qt's
    // xcb_connection_t), so that drawPicture can order a picture after the toolkit's painting;
    // null where it has none. Given before the first picture.
    virtual void shareToolkitDisplay(void* connection);

    // --- changes of the foreground window between readings
    // From now on `changed` is called, on the thread that runs the event loop, soon after the
    // foreground window changes, moves, is resized or restacked, changes its title, state or
    // allowed actions, or is shown or hidden; changes of other windows are not reported. A
    // burst of changes may come as one call. Replaces the function given before. A platform
    // that cannot watch never calls it, and the ticks alone keep the strip in place.
    virtual void watchWindowChanges(std::function<void()> changed);
    // The descriptors the event loop watches for reading where the platform needs them (X11:
    // its connections to the display); none where its reports come through the loop's own
    // messages. A descriptor of no more use (a broken connection) is left out from then on.
    // Whoever calls watchWindowChanges with a function watches them and calls
    // dispatchEvents() whenever one is readable: readings then take only what has arrived.
    virtual std::vector<int> eventDescriptors() const;
    // Reads what has arrived on eventDescriptors() without waiting, and calls the function
    // given to watchWindowChanges for what concerns it.
    virtual void dispatchEvents();

    // Why the platform can no longer serve the clock, as one line for the user (X11: a
    // connection to the display that worked has broken, as when the server ended or closed
    // it); empty while it can. The program then ends, as when the toolkit loses its own.
    virtual std::string brokenConnection() const;

    // How many reports of the system the watch has taken in since it started, whether they
    // concerned the foreground window or not: what woke the program for it. For measurements
    // and tests; 0 where the platform does not count.
    virtual std::uint64_t windowReportsHeard() const;

    // Whether a topmost window that stays shown while another window is raised can stay covered
    // by it (Wine's X side): the clock window then hides the strip before moving it and before
    // handing the foreground back after its menu, so that showing it raises it anew.
    virtual bool raisesOnlyWhenShownAnew() const;
};

// The platform this build was made for; CMake links exactly one definition.
std::unique_ptr<Platform> createPlatform();

// The platform's file operations that force a save to the disk; the program installs them
// for settings saves at start (SettingsFile::installFileSystemOps).
FileSystemOps& durableFileSystemOps();

// Why the program cannot run on this desktop (on X11: no display that answers), as one line
// for the user; empty when it can.
std::string platformStartProblem();

// What the user should know about this desktop before the clock starts (on X11 under a
// Wayland session: only X11 windows are seen, and what gives it every window), as one line;
// empty when nothing. Asked once platformStartProblem() found no problem; the front end
// gives the running GNOME Shell's version where it could ask for one.
std::string platformStartNotice(std::string_view gnomeShellVersion);
