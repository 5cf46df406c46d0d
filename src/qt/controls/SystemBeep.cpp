/*
 * Sounds the application's beep unless a replacement function is set; setHook returns the former
 * one so that a caller can put it back, and an empty function restores the beep.
 */
#include "qt/controls/SystemBeep.h"

#include <QApplication>

#include <utility>

namespace SystemBeep {
namespace {
std::function<void()>& hook() {
    static std::function<void()> current;
    return current;
}
} // namespace

void play() {
    if (hook()) {
        hook()();
    } else {
        QApplication::beep();
    }
}

std::function<void()> setHook(std::function<void()> replacement) {
    return std::exchange(hook(), std::move(replacement));
}

} // namespace SystemBeep
