#pragma once

#include <windows.h>

#include <functional>
#include <string>

// The dialogs' Japanese Gothic fonts: the named Windows face where it is installed, else the
// Japanese user-interface fonts every Windows 10 and 11 installs, else the Gothics Wine finds
// on Linux, else the system's message font (which reaches Japanese through font linking).
namespace JapaneseFont {

enum class Kind { Proportional, Fixed };

// "ＭＳ Ｐゴシック" (proportional) or "ＭＳ ゴシック" (fixed pitch), `pixelHeight` pixels high
// (the characters' height, without internal leading). The caller deletes the font.
HFONT create(Kind kind, int pixelHeight, bool bold, DWORD quality = DEFAULT_QUALITY);

// The face a font of `kind` gets here.
const std::wstring& faceName(Kind kind);

// The first of the faces of `kind`, in order, that `installed` finds; `messageFont` when it
// finds none.
std::wstring chooseFace(Kind kind, const std::function<bool(const wchar_t*)>& installed,
                        const std::wstring& messageFont);

// The system's message font (SPI_GETNONCLIENTMETRICS), "MS Shell Dlg" when it cannot be read.
std::wstring messageFontFace();

// Puts `proportional` and `fixed` in place of the faces found here, so that a layout can be seen
// in a font this system lacks (the font mapper then picks the nearest); empty strings give the
// found ones back.
void replaceFaces(const std::wstring& proportional, const std::wstring& fixed);

} // namespace JapaneseFont
