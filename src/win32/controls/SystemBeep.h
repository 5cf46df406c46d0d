#pragma once

#include <functional>

// The system's error beep, sounded by the controls and dialogs for input they refuse. A hook
// can take its place, so that tests count the beeps.
namespace SystemBeep {

void play();

// Puts `hook` in the beep's place (an empty hook restores the sound); returns the hook it
// replaced.
std::function<void()> setHook(std::function<void()> hook);

} // namespace SystemBeep
