/*
 * Holds the defaults for services a platform may lack, so that an implementation overrides only
 * what it supports. They report failure, an empty result or zero, or do nothing.
 */
#include "platform/Platform.h"

#include "core/settings/SettingsFile.h"

Platform::~Platform() = default;

bool Platform::drawPicture(WindowHandle, std::int32_t, std::int32_t, const RgbImage&,
                           const WindowRect&, bool) {
    return false;
}

// Relies on the virtual programFolder(), so a platform that supplies that folder gets this rule
// too; copyFrom and notice stay empty.
SettingsPlace Platform::settingsPlace() {
    SettingsPlace place;
    place.folder = SettingsFile::settingsFolder(programFolder());
    return place;
}

void Platform::shareToolkitDisplay(void*) {}

void Platform::watchWindowChanges(std::function<void()>) {}

std::vector<int> Platform::eventDescriptors() const {
    return {};
}

void Platform::dispatchEvents() {}

std::string Platform::brokenConnection() const {
    return {};
}

std::optional<LocalTime> Platform::zoneTime(std::u16string_view,
                                            std::chrono::system_clock::time_point) {
    return std::nullopt;
}

std::uint64_t Platform::windowReportsHeard() const {
    return 0;
}

bool Platform::raisesOnlyWhenShownAnew() const {
    return false;
}
