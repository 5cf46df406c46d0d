/*
 * Settles on one face name for each kind of font and creates fonts with it. faceName prefers a
 * replacement set by replaceFaces, then the first installed candidate of that kind's list, then
 * the system's message font. create derives character set and pitch from whether the face is among
 * the candidates.
 */
#include "win32/controls/JapaneseFont.h"

#include <array>

namespace JapaneseFont {

namespace {

// The named face under its Japanese and its English name, then Windows 10 and 11's Japanese
// user-interface fonts (installed whatever the system's language), then the Gothics of Linux
// that Wine lists from fontconfig.
constexpr std::array<const wchar_t*, 6> ProportionalFaces{
    L"ＭＳ Ｐゴシック", L"MS PGothic", L"Yu Gothic UI", L"Meiryo UI", L"IPAPGothic", L"IPAGothic"};
constexpr std::array<const wchar_t*, 6> FixedFaces{L"ＭＳ ゴシック", L"MS Gothic", L"Yu Gothic UI",
                                                   L"Meiryo UI",     L"IPAGothic", L"IPAPGothic"};

int CALLBACK noteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // One match is enough; returning 0 ends the enumeration.
    return 0;
}

bool installed(const wchar_t* face) {
    LOGFONTW query{};
    // Asks for the face with this character set, so a font of that name without Japanese does not
    // count.
    query.lfCharSet = SHIFTJIS_CHARSET;
    lstrcpynW(query.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &query, &noteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

bool listed(const std::wstring& face) {
    for (const auto& faces : {ProportionalFaces, FixedFaces}) {
        for (const wchar_t* candidate : faces) {
            if (face == candidate) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// The order of the list is the order of preference. The installed test is passed in, so the choice
// itself does not depend on GDI.
std::wstring chooseFace(Kind kind, const std::function<bool(const wchar_t*)>& isInstalled,
                        const std::wstring& messageFont) {
    const auto& faces = kind == Kind::Proportional ? ProportionalFaces : FixedFaces;
    for (const wchar_t* face : faces) {
        if (isInstalled(face)) {
            return face;
        }
    }
    return messageFont;
}

std::wstring messageFontFace() {
    NONCLIENTMETRICSW metrics{};
    // Windows needs the structure's size filled in before the call.
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) &&
        metrics.lfMessageFont.lfFaceName[0] != L'\0') {
        return metrics.lfMessageFont.lfFaceName;
    }
    return L"MS Shell Dlg";
}

namespace {

std::wstring& replacement(Kind kind) {
    static std::wstring proportional;
    static std::wstring fixed;
    return kind == Kind::Proportional ? proportional : fixed;
}

} // namespace

// Affects later faceName calls; fonts already created keep their face. An empty name brings the
// automatic choice back.
void replaceFaces(const std::wstring& proportional, const std::wstring& fixed) {
    replacement(Kind::Proportional) = proportional;
    replacement(Kind::Fixed) = fixed;
}

const std::wstring& faceName(Kind kind) {
    // Tested on every call, ahead of the statics below, so a replacement works even after they are
    // set.
    if (!replacement(kind).empty()) {
        return replacement(kind);
    }
    // Both choices are made once, on the first call that finds no replacement; fonts installed
    // later go unnoticed until the program restarts.
    static const std::wstring proportional =
        chooseFace(Kind::Proportional, &installed, messageFontFace());
    static const std::wstring fixed = chooseFace(Kind::Fixed, &installed, messageFontFace());
    return kind == Kind::Proportional ? proportional : fixed;
}

HFONT create(Kind kind, int pixelHeight, bool bold, DWORD quality) {
    // Replacements pass through the same `listed` test, so one outside both lists gets the default
    // character set and pitch.
    const std::wstring& face = faceName(kind);
    // A face found among the Japanese ones has the Shift-JIS set; the message font reaches
    // Japanese through the system's font linking, which its own set keeps.
    const bool japanese = listed(face);
    const DWORD pitch = kind == Kind::Proportional ? VARIABLE_PITCH : FIXED_PITCH;
    // The negative height asks for the size of the characters without internal leading, not of the
    // whole cell. The caller owns the font.
    return CreateFontW(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       japanese ? SHIFTJIS_CHARSET : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, quality, (japanese ? pitch : DEFAULT_PITCH) | FF_MODERN,
                       face.c_str());
}

} // namespace JapaneseFont
