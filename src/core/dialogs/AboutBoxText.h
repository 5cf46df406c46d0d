#pragma once

#include <string>
#include <string_view>

// The About box's texts, the same in every front end.
namespace AboutBoxText {

inline constexpr std::u16string_view Title = u"ﾊﾞｰｼﾞｮﾝ情報";
inline constexpr std::u16string_view ProgramName = u"Hovra";
inline constexpr std::u16string_view NoticeLine1 = u"Hovra 開発チーム";
inline constexpr std::u16string_view NoticeLine2 = u"フリーソフトウェア";

// The version line: the word "Version", one blank, then the version text as given.
std::u16string versionLine(std::u16string_view versionText);

} // namespace AboutBoxText
