#pragma once

#include <windows.h>

// The window that owns the program's dialogs: hidden, never on top, made once per process.
// A dialog owned by the always-on-top clock window would be held above the clock and cover
// the strip in its own title bar; owned by this one it stays an ordinary window that has no
// taskbar button. The clock window is still disabled while a dialog is up.
namespace DialogOwner {

HWND handle();

} // namespace DialogOwner
