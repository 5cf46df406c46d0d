#pragma once

#include <windows.h>

// The dialogs' Japanese Gothic fonts in the Shift-JIS character set: the named Windows face
// where it is installed, else the first installed of a few Japanese Gothics of the same kind.
namespace JapaneseFont {

enum class Kind { Proportional, Fixed };

// "ＭＳ Ｐゴシック" (proportional) or "ＭＳ ゴシック" (fixed pitch), `pixelHeight` pixels high
// (the characters' height, without internal leading). The caller deletes the font.
HFONT create(Kind kind, int pixelHeight, bool bold, DWORD quality = DEFAULT_QUALITY);

// The face a font of `kind` gets here.
const wchar_t* faceName(Kind kind);

} // namespace JapaneseFont
