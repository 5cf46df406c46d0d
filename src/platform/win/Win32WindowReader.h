#pragma once

#include "core/app/WindowFacts.h"

// Reads the foreground window's facts with the Win32 calls: GetForegroundWindow,
// GetWindowTextW, GetWindowLongW (GWL_STYLE), GetWindowRect, the dots per inch of the monitor
// that holds the window and the metrics at them (GetSystemMetricsForDpi: SM_CYFRAME,
// SM_CYCAPTION, SM_CXSIZE; the frame with SM_CXPADDEDBORDER), the visible frame, the monitor's
// work area, the caption buttons where the system reports them and the caption the window's
// hit tests show (`probe`, which keeps its answer). A window that is gone reads as an empty
// title, a zero style and an empty rectangle; a cloaked one as no window.
class CaptionHitProbe;
namespace Win32WindowReader {
void read(WindowFacts& facts, CaptionHitProbe& probe);
} // namespace Win32WindowReader
