/*
 * Sounds the MB_OK beep unless setHook has stored a function to call instead.
 */
#include "win32/controls/SystemBeep.h"

#include <windows.h>

#include <utility>

namespace SystemBeep {
namespace {
// Built at the first call, so static initialisers elsewhere can already use it.
std::function<void()>& hook() {
    static std::function<void()> current;
    return current;
}
} // namespace

void play() {
    if (hook()) {
        hook()();
    } else {
        MessageBeep(MB_OK);
    }
}

std::function<void()> setHook(std::function<void()> replacement) {
    return std::exchange(hook(), std::move(replacement));
}

} // namespace SystemBeep
