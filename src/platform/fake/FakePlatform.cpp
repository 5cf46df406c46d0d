/*
 * Plays back scripted window and power readings and records calls for a test to check. Setters
 * replace a script and queue calls extend it, while each read counts itself and takes the front
 * entry.
 */
#include "platform/fake/FakePlatform.h"

#include <ctime>

namespace {

// The front reading; dropped afterwards unless it is the last one.
template <typename T> T next(std::deque<T>& script) {
    // Needs a script that is not empty, which the setters and appendTo ensure. With A and B
    // queued, successive calls give A, B, B.
    T value = script.front();
    if (script.size() > 1) {
        script.pop_front();
    }
    return value;
}

template <typename T> void appendTo(std::deque<T>& script, T value, bool& scripted) {
    // The first queued reading displaces the default one, which would otherwise be played before
    // it.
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

std::optional<LocalTime> FakePlatform::zoneTime(std::u16string_view zone,
                                                std::chrono::system_clock::time_point) {
    // The map's transparent comparator allows a lookup by view without building a string.
    const auto found = FZoneTimes.find(zone);
    return found == FZoneTimes.end() ? std::nullopt : std::optional<LocalTime>(found->second);
}

void FakePlatform::setWindow(Window window) {
    FWindows.assign(1, std::move(window));
    FWindowsScripted = true;
}

void FakePlatform::queueWindow(Window window) {
    appendTo(FWindows, std::move(window), FWindowsScripted);
}

void FakePlatform::setPower(PowerStatus power) {
    FPowers.assign(1, power);
    FPowersScripted = true;
}

void FakePlatform::queuePower(PowerStatus power) {
    appendTo(FPowers, power, FPowersScripted);
}

void FakePlatform::readWindow(WindowFacts& facts) {
    ++FWindowReads;
    const Window w = next(FWindows);
    facts.foregroundWindow = w.handle;
    // Keeps at most 254 UTF-16 units; a longer title is cut, even between the halves of a
    // surrogate pair.
    facts.title = w.title.substr(0, 254);
    facts.style = w.style;
    facts.windowRect = w.rect;
    facts.frameY = w.frameY;
    facts.captionY = w.captionY;
    facts.buttonX = w.buttonX;
}

LocalTime FakePlatform::localTime(std::chrono::system_clock::time_point when) {
    // Flooring first keeps moments before 1970 in the right second: half a second before the epoch
    // gives -1, not 0.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
    // Copied at once, because localtime returns a pointer to storage that later calls reuse.
    const std::tm local = *std::localtime(&seconds);
    // The C library counts years from 1900 and months and weekdays from 0, so Sunday becomes 1
    // here.
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,    local.tm_hour,
                     local.tm_min,         local.tm_sec,     local.tm_wday + 1};
}

PowerStatus FakePlatform::readPower() {
    ++FPowerReads;
    return next(FPowers);
}

void FakePlatform::restoreForeground(WindowHandle window) {
    FRestored.push_back(window);
}

bool FakePlatform::acquireSingleInstance(std::u16string_view name) {
    FLockRequests.emplace_back(name);
    FLockHeld = !FHeldElsewhere;
    return FLockHeld;
}
