#pragma once

#include "core/app/TickSnapshot.h"

#include <cstdint>
#include <string>

enum class Verdict { Hide, Place };

// What one tick decides; everything but the verdict matters only for Place.
struct TickOutcome {
    Verdict verdict = Verdict::Hide;
    std::u16string caption;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t labelLeft = 0;
    std::int32_t labelTop = 0;
    bool visible = false;
    // The whole factor the strip's glyphs and bevel are drawn at (1 unless the snapshot's dpi
    // asks for more); the label's cells and the other sizes above are already multiplied.
    std::int32_t scale = 1;
    WindowHandle foregroundToRestore = kNoWindow;
};
