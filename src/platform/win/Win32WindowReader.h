#pragma once

#include "core/app/WindowFacts.h"

// Reads the foreground window's facts with the Win32 calls: GetForegroundWindow,
// GetWindowTextW, GetWindowLongW (GWL_STYLE), GetWindowRect, the dots per inch of the monitor
// that holds the window and the metrics at them (GetSystemMetricsForDpi: SM_CYFRAME,
// SM_CYCAPTION, SM_CXSIZE), plus the caption buttons where the system reports them. A window
// that is gone reads as an empty title, a zero style and an empty rectangle.
namespace Win32WindowReader {
void read(WindowFacts& facts);
} // namespace Win32WindowReader
