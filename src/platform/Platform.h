#pragma once

#include "core/app/WindowFacts.h"
#include "core/settings/LocalTime.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// The system services the clock needs, one implementation per platform.
class Platform {
public:
    virtual ~Platform();

    // Reads the foreground window into `facts`; the title's buffer is reused from call to call.
    virtual void readWindow(WindowFacts& facts) = 0;

    virtual PowerStatus readPower() = 0;

    // The local wall-clock time at `when`, in the system's current time zone.
    virtual LocalTime localTime(std::chrono::system_clock::time_point when) = 0;

    // Hands the foreground back to `window` after the strip was shown.
    virtual void restoreForeground(WindowHandle window) = 0;

    // Holds the system-wide single-instance lock named `name` for the life of this object.
    // False when another running instance holds it.
    virtual bool acquireSingleInstance(std::u16string_view name) = 0;

    // The folder of the running program file.
    virtual std::filesystem::path programFolder() = 0;
};

// The platform this build was made for; CMake links exactly one definition.
std::unique_ptr<Platform> createPlatform();

// Why the program cannot run on this desktop (on X11: no display that answers), as one line
// for the user; empty when it can.
std::string platformStartProblem();

// What the user should know about this desktop before the clock starts (on X11 under a
// Wayland session: only X11 windows are seen), as one line; empty when nothing. Asked once
// platformStartProblem() found no problem.
std::string platformStartNotice();
