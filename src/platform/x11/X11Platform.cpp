/*
 * Answers the clock's system questions by passing them to the window reader, screen, picture
 * writer, window manager watch, power reader and time zone helpers. Screen and picture writer
 * borrow the reader's connection, so X errors the reader hears are forwarded to the picture
 * writer, and calls that use the connection end by taking the events they left queued. An event
 * loop can wait on eventDescriptors and call dispatchEvents, which reports a change of manager or
 * zone through the callback given to watchWindowChanges.
 */
#include "platform/x11/X11Platform.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <system_error>

// FReader has to stay declared before FScreen and FPictures: they are built from its connection,
// and FPictures may still use it while being destroyed.
X11Platform::X11Platform(const char* display, std::filesystem::path powerRoot)
    : FReader(display), FScreen(FReader.connection(), FReader.root()),
      FPictures(FReader.connection()),
      FManager(display, WindowManagerConfig(ConfigFolders::fromEnvironment())),
      FPower(std::move(powerRoot)) {
    FReader.watchErrors([this](const xcb_generic_error_t& error) { FPictures.noteError(error); });
}

void X11Platform::readWindow(WindowFacts& facts) {
    FReader.read(facts);
    // Asked for before the key is built, because this call may reread the manager's facts and so
    // change the reading count in the key.
    const CaptionButtonFacts& manager = FManager.facts();
    const ButtonsWidthKey key{FManager.factsReadings(), facts.style, facts.captionY, facts.frameY};
    if (!FButtonsWidth || FButtonsWidth->first != key) {
        FButtonsWidth.emplace(
            key, CaptionButtons::width(manager, facts.style, facts.captionY, facts.frameY));
    }
    // May be empty: a width that could not be worked out is cached like any other until the key
    // changes.
    facts.captionButtonsWidth = FButtonsWidth->second;
}

PowerStatus X11Platform::readPower() {
    return FPower.read();
}

LocalTime X11Platform::localTime(std::chrono::system_clock::time_point when) {
    return FZone.toLocalTime(when);
}

std::optional<LocalTime> X11Platform::zoneTime(std::u16string_view zone,
                                               std::chrono::system_clock::time_point when) {
    return FOtherZones.zoneTime(zone, when);
}

void X11Platform::restoreForeground(WindowHandle) {}

bool X11Platform::acquireSingleInstance(std::u16string_view name) {
    // Held as a member so that the lock lasts beyond this call.
    FLock = std::make_unique<InstanceLock>();
    return FLock->acquireOrRunWithout(name);
}

std::filesystem::path X11Platform::programFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read the working folder stands in; if that fails as well, the path
    // is empty and nothing is thrown.
    return ec ? std::filesystem::current_path(ec) : program.parent_path();
}

ScreenScaleHints X11Platform::screenScaleHints() {
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    ScreenScaleHints hints;
    hints.xftDpi = xftDpiFromResources(FScreen.resources());
    // Waiting for the reply may have moved events from the socket into xcb's queue, where a loop
    // watching the descriptor would not notice them.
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
                              const RgbImage& picture, const WindowRect& part, bool afterToolkit) {
    if (afterToolkit && FToolkit != nullptr && xcb_connection_has_error(FToolkit) == 0) {
        // The answer itself does not matter, only that it came; free accepts the null of a failed
        // request.
        std::free(xcb_get_input_focus_reply(FToolkit, xcb_get_input_focus(FToolkit), nullptr));
    }
    const bool drawn = FPictures.draw(static_cast<xcb_window_t>(window), left, top, picture, part);
    FReader.takeQueuedEvents();
    return drawn;
}

void X11Platform::shareToolkitDisplay(void* connection) {
    FToolkit = static_cast<xcb_connection_t*>(connection);
}

void X11Platform::watchWindowChanges(std::function<void()> changed) {
    // Noted before `changed` is moved from below. An empty function turns the watching off in all
    // three helpers.
    const bool watched = static_cast<bool>(changed);
    FReader.watch(changed);
    FReader.setWatchedByLoop(watched);
    FManager.setWatchedByLoop(watched);
    FZone.setWatchedByLoop(watched);
    FChanged = std::move(changed);
}

std::vector<int> X11Platform::eventDescriptors() const {
    std::vector<int> descriptors;
    for (const int descriptor :
         {FReader.eventDescriptor(), FManager.eventDescriptor(), FZone.eventDescriptor()}) {
        // A negative descriptor means that there is nothing to wait on, and a poll must not be
        // given it as a real one.
        if (descriptor >= 0) {
            descriptors.push_back(descriptor);
        }
    }
    return descriptors;
}

void X11Platform::dispatchEvents() {
    FReader.dispatchEvents();
    // Another manager may draw other buttons, another zone shows another time: the strip is
    // decided again at once.
    const bool managerChanged = FManager.dispatchEvents();
    // Called on its own line, not inside the condition, where a changed manager would skip it;
    // both changes together then cause one callback.
    const bool zoneChanged = FZone.dispatchEvents();
    if ((managerChanged || zoneChanged) && FChanged) {
        FChanged();
    }
}

std::string X11Platform::brokenConnection() const {
    // The reader's error comes first; 0 from both means unbroken and gives an empty string.
    const int error = FReader.brokenError() != 0 ? FReader.brokenError() : FManager.brokenError();
    if (error == 0) {
        return {};
    }
    return "the connection to the X display broke (xcb error " + std::to_string(error) +
           "); did the X server end?";
}

std::unique_ptr<Platform> createPlatform() {
    return std::make_unique<X11Platform>();
}
