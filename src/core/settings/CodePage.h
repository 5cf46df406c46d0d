#pragma once

#include "core/settings/TextCodec.h"

#include <cstdint>
#include <string>
#include <string_view>

// The system's code-page conversions, one source file per platform (iconv on Linux, the
// Win32 conversions on Windows): the only window-free files that call the OS.
namespace CodePage {
inline constexpr std::uint32_t ShiftJis = 932;
inline constexpr std::uint32_t Utf8 = 65001;

// Shift-JIS (code page 932) bytes as UTF-16; each byte that starts no valid character
// becomes U+FFFD.
std::u16string decodeShiftJis(std::string_view bytes);

// `text` in Shift-JIS; each character it cannot hold becomes "?" and clears `lossless`.
EncodedText encodeShiftJis(std::u16string_view text);

// The code page of the system's narrow ("ANSI") text: GetACP on Windows, UTF-8 elsewhere.
std::uint32_t ansiCodePage();
} // namespace CodePage
