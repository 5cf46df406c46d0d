/*
 * Shared sample data for settings tests: one whole file's text with CRLF line ends, a UTF-16 to
 * UTF-8 shorthand, and a builder for settings that are default-constructed except for RmvList.
 */
#pragma once

#include "core/settings/ClockSettings.h"
#include "core/settings/TextCodec.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A settings file as the dialog writes it, with two excluded titles.
inline const std::string ExampleFile = "[Display]\r\n"
                                       "YYYY=0\r\n"
                                       "MMDD=1\r\n"
                                       "Week=1\r\n"
                                       "Sec=1\r\n"
                                       "Zure=0\r\n"
                                       "DigitalFile=\r\n"
                                       "\r\n"
                                       "[RmvList]\r\n"
                                       "RMV0001=first excluded title\r\n"
                                       "RMV0002=second excluded title\r\n"
                                       "\r\n";

// Call it with parentheses: u8(u"時") runs this function, while u8"時" is a literal prefix.
inline std::string u8(std::u16string_view text) {
    return TextCodec::toUtf8(text);
}

// The list is taken by value and moved in, so a temporary is not copied.
inline ClockSettings withList(std::vector<std::u16string> list) {
    ClockSettings settings;
    settings.RmvList = std::move(list);
    return settings;
}
