#include "platform/Platform.h"

Platform::~Platform() = default;

bool Platform::drawPicture(WindowHandle, std::int32_t, std::int32_t, const RgbImage&,
                           const WindowRect&) {
    return false;
}

void Platform::watchWindowChanges(std::function<void()>) {}

int Platform::eventDescriptor() const {
    return -1;
}

void Platform::dispatchEvents() {}
