/*
 * Fetches the root window's pixels over the desktop's X connection and passes them to the
 * StripDecoder or writes them out as a PNG. Both paths start from grab, which takes a new picture
 * at each call, so a reading and a later screenshot can show different moments.
 */
#include "ScreenReader.h"

#include <QImage>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

ScreenReader::ScreenReader(VirtualDesktop& desktop, StripDecoder decoder)
    : desktop_(desktop), decoder_(std::move(decoder)) {}

RgbImage ScreenReader::grab() {
    xcb_connection_t* c = desktop_.connection();
    // The last argument is the plane mask; all bits set asks for every plane.
    const auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, desktop_.root(), 0, 0,
                                      static_cast<std::uint16_t>(desktop_.width()),
                                      static_cast<std::uint16_t>(desktop_.height()), 0xFFFFFFFF);
    xcb_generic_error_t* error = nullptr;
    // xcb hands replies and errors to the caller as malloc memory, so both are released with free,
    // which accepts a null error.
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(c, cookie, &error), &std::free);
    std::free(error);
    const std::size_t pixels =
        static_cast<std::size_t>(desktop_.width()) * static_cast<std::size_t>(desktop_.height());
    // The memcpy below takes four bytes per pixel, so a shorter reply has to be refused first; a
    // screen of 800 by 600 needs 1920000 bytes.
    if (!reply || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < pixels * 4) {
        throw std::runtime_error("cannot read the screen of " + desktop_.display());
    }
    RgbImage image(desktop_.width(), desktop_.height());
    std::memcpy(image.pixels.data(), xcb_get_image_data(reply.get()), pixels * 4);
    // The top byte carries no colour, and clearing it makes equal colours equal values.
    for (std::uint32_t& p : image.pixels) {
        p &= 0xFFFFFF;
    }
    return image;
}

std::optional<StripReading> ScreenReader::readStrip() {
    return decoder_.find(grab());
}

std::filesystem::path ScreenReader::screenshotFolder() {
    return HOVRA_E2E_SCREENSHOT_DIR;
}

std::filesystem::path ScreenReader::saveScreenshot(const std::string& name) {
    const std::filesystem::path file = screenshotFolder() / (name + ".png");
    savePng(grab(), file);
    return file;
}

void ScreenReader::savePng(const RgbImage& image, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    QImage png(image.width, image.height, QImage::Format_RGB32);
    for (std::int32_t y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(png.scanLine(y));
        for (std::int32_t x = 0; x < image.width; ++x) {
            // Format_RGB32 expects 0xFF in the top byte, which grab has cleared.
            line[x] = 0xFF000000u | image.at(x, y);
        }
    }
    if (!png.save(QString::fromStdString(file.string()), "PNG")) {
        throw std::runtime_error("cannot write " + file.string());
    }
}
