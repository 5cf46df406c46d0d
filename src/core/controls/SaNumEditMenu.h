#pragma once

#include "core/controls/SaNumEditModel.h"

#include <array>
#include <string_view>

// The numeric edit's built-in edit menu without its window: the items in order, which of them
// the edit's state enables as the menu opens, and what each one does. A front end builds its
// menu from Caption and tags each item with its index.
namespace SaNumEditMenu {

constexpr int ItemCount = 8;

// Tags of the items that do something; indexes 1 and 6 are separators.
enum Item : int { miUndo = 0, miCut = 2, miCopy = 3, miPaste = 4, miDelete = 5, miSelectAll = 7 };

// The caption of the item at `index`, an ampersand before its access key; "-" for a separator.
std::u16string_view Caption(int index);
bool IsSeparator(int index);

// Which items are enabled for the edit's state, by index. Separators are reported enabled and
// are left as they are.
std::array<bool, ItemCount> EnabledItems(const TSaNumEditModel& edit, bool clipboardHasText);

// Runs the item with the tag `tag` on the edit; any other tag does nothing.
void Run(TSaNumEditModel& edit, int tag);

} // namespace SaNumEditMenu
