#include "win32/controls/JapaneseFont.h"

#include <array>

namespace JapaneseFont {

namespace {

// Windows' own names first, then the Gothics of Japanese Windows releases and of Linux (which
// Wine lists from fontconfig).
constexpr std::array<const wchar_t*, 5> ProportionalFaces{
    L"ＭＳ Ｐゴシック", L"MS PGothic", L"MS UI Gothic", L"IPAPGothic", L"IPAGothic"};
constexpr std::array<const wchar_t*, 4> FixedFaces{L"ＭＳ ゴシック", L"MS Gothic", L"IPAGothic",
                                                   L"IPAPGothic"};

int CALLBACK noteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool installed(const wchar_t* face) {
    LOGFONTW query{};
    query.lfCharSet = SHIFTJIS_CHARSET;
    lstrcpynW(query.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &query, &noteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

template <std::size_t N> const wchar_t* firstInstalled(const std::array<const wchar_t*, N>& faces) {
    for (const wchar_t* face : faces) {
        if (installed(face)) {
            return face;
        }
    }
    return faces.front(); // the font mapper picks a Shift-JIS face of its own
}

} // namespace

const wchar_t* faceName(Kind kind) {
    static const wchar_t* const proportional = firstInstalled(ProportionalFaces);
    static const wchar_t* const fixed = firstInstalled(FixedFaces);
    return kind == Kind::Proportional ? proportional : fixed;
}

HFONT create(Kind kind, int pixelHeight, bool bold, DWORD quality) {
    const DWORD pitch = kind == Kind::Proportional ? VARIABLE_PITCH : FIXED_PITCH;
    return CreateFontW(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality,
                       pitch | FF_MODERN, faceName(kind));
}

} // namespace JapaneseFont
