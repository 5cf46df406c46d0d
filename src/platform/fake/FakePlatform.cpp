#include "platform/fake/FakePlatform.h"

namespace {

// The front reading; dropped afterwards unless it is the last one.
template <typename T> T next(std::deque<T>& script) {
    T value = script.front();
    if (script.size() > 1) {
        script.pop_front();
    }
    return value;
}

template <typename T> void appendTo(std::deque<T>& script, T value, bool& scripted) {
    if (!scripted) {
        script.clear();
        scripted = true;
    }
    script.push_back(std::move(value));
}

} // namespace

FakePlatform::Window FakePlatform::normalWindow(WindowHandle handle, std::u16string title,
                                                WindowRect rect) {
    Window w;
    w.handle = handle;
    w.title = std::move(title);
    w.style = WindowStyle::Visible | WindowStyle::Caption | WindowStyle::SysMenu |
              WindowStyle::MinimizeBox | WindowStyle::MaximizeBox;
    w.rect = rect;
    return w;
}

void FakePlatform::setWindow(Window window) {
    windows_.assign(1, std::move(window));
    windowsScripted_ = true;
}

void FakePlatform::queueWindow(Window window) {
    appendTo(windows_, std::move(window), windowsScripted_);
}

void FakePlatform::setPower(PowerStatus power) {
    powers_.assign(1, power);
    powersScripted_ = true;
}

void FakePlatform::queuePower(PowerStatus power) {
    appendTo(powers_, power, powersScripted_);
}

void FakePlatform::readWindow(TickSnapshot& snapshot) {
    ++windowReads_;
    const Window w = next(windows_);
    snapshot.foregroundWindow = w.handle;
    snapshot.title = w.title.substr(0, 254);
    snapshot.style = w.style;
    snapshot.windowRect = w.rect;
    snapshot.frameY = w.frameY;
    snapshot.captionY = w.captionY;
    snapshot.buttonX = w.buttonX;
}

PowerStatus FakePlatform::readPower() {
    ++powerReads_;
    return next(powers_);
}

void FakePlatform::restoreForeground(WindowHandle window) {
    restored_.push_back(window);
}

bool FakePlatform::acquireSingleInstance(std::u16string_view name) {
    lockRequests_.emplace_back(name);
    lockHeld_ = !heldElsewhere_;
    return lockHeld_;
}
