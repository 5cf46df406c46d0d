#pragma once

#include <windows.h>

// The program's icon for the dialogs' title bars and pictures.
namespace DialogIcon {

// The icon at `size` pixels, or the system's application icon where the running module
// carries none.
HICON load(int size);

// Frees an icon load() gave; the shared system icon is left alone.
void release(HICON icon);

} // namespace DialogIcon
