#include "platform/Platform.h"

Platform::~Platform() = default;

void Platform::watchWindowChanges(std::function<void()>) {}

int Platform::eventDescriptor() const {
    return -1;
}

void Platform::dispatchEvents() {}
