#pragma once

#include "core/app/ClockWindowHost.h"

#include <array>
#include <string_view>

// The strip's popup menu: its commands in the order they stand, with their texts.
struct ClockMenuItem {
    MenuCommand command;
    std::u16string_view caption;
};

// What a screen reader says the strip's default action does: it opens this menu.
inline constexpr std::u16string_view OpenMenuAction = u"メニューを開く";

inline constexpr std::array<ClockMenuItem, 3> ClockMenuItems = {{
    {MenuCommand::Setting, u"設定 (&S)"},
    {MenuCommand::Ver, u"ﾊﾞｰｼﾞｮﾝ情報 (&V)"},
    {MenuCommand::End, u"終了 (&X)"},
}};
