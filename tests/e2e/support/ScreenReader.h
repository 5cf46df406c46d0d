#pragma once

#include "StripDecoder.h"
#include "VirtualDesktop.h"
#include "core/controls/RgbImage.h"

#include <filesystem>
#include <optional>
#include <string>

// Reads the virtual desktop's pixels: the clock strip's text and screenshots for a person.
class ScreenReader {
public:
    ScreenReader(VirtualDesktop& desktop, StripDecoder decoder);

    // The whole screen as it is now.
    RgbImage grab();
    // The strip on the screen now, if one shows.
    std::optional<StripReading> readStrip();
    // Saves the screen as <build folder>/screenshots/<name>.png and returns that path.
    std::filesystem::path saveScreenshot(const std::string& name);

    static void savePng(const RgbImage& image, const std::filesystem::path& file);
    static std::filesystem::path screenshotFolder();

private:
    VirtualDesktop& desktop_;
    StripDecoder decoder_;
};
