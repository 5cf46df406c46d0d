#pragma once

#include <windows.h>

#include <string>

// The Windows clipboard in its Unicode text form. Each call opens and closes the clipboard
// around its work; a clipboard that another program holds open reads as empty and is left
// unchanged.
namespace Clipboard {

bool HasText();
std::u16string Text();
// Replaces the clipboard's contents by `text`, in the name of `owner`; false when the clipboard
// could not be opened or the text not stored.
bool SetText(HWND owner, const std::u16string& text);

} // namespace Clipboard
