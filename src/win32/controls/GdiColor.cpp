/*
 * Looks system colours up on every call; other colours lose their top byte.
 */
#include "win32/controls/GdiColor.h"

COLORREF ColorToRGB(TColor color) {
    if (isSystemColor(color)) {
        return GetSysColor(static_cast<int>(systemColorIndex(color)));
    }
    return static_cast<COLORREF>(color) & 0xFFFFFFu;
}
