#pragma once

#include "app/TickSnapshot.h"

#include <filesystem>
#include <memory>
#include <string_view>

// The system services the clock needs, one implementation per platform.
class Platform {
public:
    virtual ~Platform();

    // Fills the foreground window's part of a snapshot: foregroundWindow, title, style,
    // windowRect, frameY, captionY and buttonX. A window that is gone reads as an empty
    // title, a zero style and an empty rectangle.
    virtual void readWindow(TickSnapshot& snapshot) = 0;

    virtual PowerStatus readPower() = 0;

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
