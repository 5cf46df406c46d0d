#pragma once

#include "core/controls/TColor.h"

#include <windows.h>

// A colour as GDI takes it: system colours resolved through GetSysColor.
COLORREF ColorToRGB(TColor color);
