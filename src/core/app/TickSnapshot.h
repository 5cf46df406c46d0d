#pragma once

#include "core/app/WindowFacts.h"
#include "core/controls/LabelFace.h"
#include "core/settings/ClockSettings.h"
#include "core/settings/LocalTime.h"

#include <cstdint>

// Everything one tick reads: the foreground window's facts from the platform, and the rest
// from the platform and the clock window.
struct TickSnapshot : WindowFacts {
    WindowHandle ownWindow = kNoWindow;
    PowerStatus power;
    LocalTime now;
    const ClockSettings* settings = nullptr; // the clock window's; never null during a tick
    std::int32_t shift = 0;                  // the settings' ZureText, read when they loaded
    std::int32_t closingMark = 0;            // 99 once the close query has run
    LabelFace label;
};
