#include "platform/fake/FakePlatform.h"

#include <ctime>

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

void FakePlatform::readWindow(WindowFacts& facts) {
    ++windowReads_;
    const Window w = next(windows_);
    facts.foregroundWindow = w.handle;
    facts.title = w.title.substr(0, 254);
    facts.style = w.style;
    facts.windowRect = w.rect;
    facts.frameY = w.frameY;
    facts.captionY = w.captionY;
    facts.buttonX = w.buttonX;
}

LocalTime FakePlatform::localTime(std::chrono::system_clock::time_point when) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
    const std::tm local = *std::localtime(&seconds);
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,    local.tm_hour,
                     local.tm_min,         local.tm_sec,     local.tm_wday + 1};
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
