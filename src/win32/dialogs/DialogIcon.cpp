/*
 * Loads the program's icon, with a system icon to fall back on, and frees only the former.
 */
#include "win32/dialogs/DialogIcon.h"

#include "win32/app/Resources.h"

namespace DialogIcon {

HICON load(int size) {
    auto* icon =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_HOVRA),
                                      IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    return icon != nullptr ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

void release(HICON icon) {
    // LoadIconW returns the same shared handle each time, so comparing handles finds the fallback.
    if (icon != nullptr && icon != LoadIconW(nullptr, IDI_APPLICATION)) {
        DestroyIcon(icon);
    }
}

} // namespace DialogIcon
