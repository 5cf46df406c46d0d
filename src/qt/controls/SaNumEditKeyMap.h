#pragma once

#include "core/controls/SaNumEditTypes.h"

#include <QKeyEvent>

#include <string>

// Qt's key events in the numeric edit controller's terms: the virtual key, the modifier set,
// and the characters the key types, as a keyboard driver would deliver them.
namespace SaNumEditKeyMap {

TSaNumEditKey VirtualKey(int qtKey);
TShiftState ShiftState(Qt::KeyboardModifiers modifiers);
// Control characters for Enter, Backspace, Escape and Ctrl+letter; none for keys that type
// nothing (arrows, Delete, function keys).
std::u16string TypedCharacters(const QKeyEvent& event);

} // namespace SaNumEditKeyMap
