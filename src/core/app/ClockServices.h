#pragma once

#include "core/app/WindowFacts.h"
#include "core/settings/LocalTime.h"

#include <chrono>

// The system services a tick reads and calls; the platform layer provides them.
class ClockServices {
public:
    virtual ~ClockServices();

    // Reads the foreground window into `facts`; the title's buffer is reused from call to call.
    virtual void readWindow(WindowFacts& facts) = 0;

    virtual PowerStatus readPower() = 0;

    // The local wall-clock time at `when`, in the system's current time zone.
    virtual LocalTime localTime(std::chrono::system_clock::time_point when) = 0;

    // Hands the foreground back to `window` after the strip was shown.
    virtual void restoreForeground(WindowHandle window) = 0;
};
