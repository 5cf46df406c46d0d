#include "platform/x11/X11Platform.h"

#include <cstdlib>
#include <iostream>
#include <system_error>

X11Platform::X11Platform(const char* display, std::filesystem::path powerRoot)
    : FReader(display), FScreen(FReader.connection(), FReader.root()),
      FPictures(FReader.connection()),
      FManager(display, WindowManagerConfig(ConfigFolders::fromEnvironment())),
      FPower(std::move(powerRoot)) {}

void X11Platform::readWindow(WindowFacts& facts) {
    FReader.read(facts);
    facts.captionButtonsWidth =
        CaptionButtons::width(FManager.facts(), facts.style, facts.captionY, facts.frameY);
}

PowerStatus X11Platform::readPower() {
    return FPower.read();
}

LocalTime X11Platform::localTime(std::chrono::system_clock::time_point when) {
    return FZone.toLocalTime(when);
}

void X11Platform::restoreForeground(WindowHandle) {}

bool X11Platform::acquireSingleInstance(std::u16string_view name) {
    FLock = std::make_unique<InstanceLock>();
    const InstanceLock::Result result = FLock->acquire(name);
    // With no private folder anywhere the clock still runs: a missing lock must not keep the
    // user from their clock, only from a second one.
    if (result == InstanceLock::Result::Failed) {
        std::cerr << "hovra: no private folder for the single-instance lock, running without it ("
                  << FLock->error() << ")\n";
    }
    return result != InstanceLock::Result::HeldElsewhere;
}

std::filesystem::path X11Platform::programFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : program.parent_path();
}

ScreenScaleHints X11Platform::screenScaleHints() {
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    ScreenScaleHints hints;
    hints.xftDpi = xftDpiFromResources(FScreen.resources());
    FReader.takeQueuedEvents();
    hints.qtScaleFactor = variable("QT_SCALE_FACTOR");
    hints.qtScreenScaleFactors = variable("QT_SCREEN_SCALE_FACTORS");
    hints.gdkScale = variable("GDK_SCALE");
    return hints;
}

void X11Platform::placeWindow(WindowHandle window, const WindowRect& bounds) {
    FScreen.place(static_cast<xcb_window_t>(window), bounds);
    FReader.takeQueuedEvents();
}

bool X11Platform::drawPicture(WindowHandle window, std::int32_t left, std::int32_t top,
                              const RgbImage& picture, const WindowRect& part) {
    const bool drawn = FPictures.draw(static_cast<xcb_window_t>(window), left, top, picture, part);
    FReader.takeQueuedEvents();
    return drawn;
}

void X11Platform::watchWindowChanges(std::function<void()> changed) {
    FReader.watch(std::move(changed));
}

int X11Platform::eventDescriptor() const {
    return FReader.eventDescriptor();
}

void X11Platform::dispatchEvents() {
    FReader.dispatchEvents();
}

std::unique_ptr<Platform> createPlatform() {
    return std::make_unique<X11Platform>();
}
