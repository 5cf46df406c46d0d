#pragma once

#include "core/controls/TColor.h"

#include <QColor>
#include <QPalette>

// TColor values on Qt: system colours are looked up in a palette's active colours.
namespace QtColor {

// The colour resolved to RGB; a system colour becomes its palette colour.
TColor ColorToRGB(TColor color, const QPalette& palette);

QColor toQColor(TColor color, const QPalette& palette);

} // namespace QtColor
