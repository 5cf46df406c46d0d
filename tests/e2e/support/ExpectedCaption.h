#pragma once

#include <ctime>
#include <string>

// What the strip must read, written out with the C library's formatting and nothing of the
// program's, so that a fault in the program's patterns shows as a difference.
struct ShownParts {
    bool year = false;
    bool monthDay = true;
    bool weekday = true;
    bool seconds = true;
};

// Date, weekday and time at `when` in local time, as the strip shows them with `parts`:
// "01/15(M) 09:05:07" by default, "2024/01/15(M) 09:05" with the year and without the seconds.
std::string expectedDateTime(const ShownParts& parts, std::time_t when);

// The whole caption: the date and time, a blank and the power text ("A", "B55%", "A(80%)").
std::u16string expectedCaption(const ShownParts& parts, std::time_t when, const std::string& power);

// The default switches in words, as a screen reader gets them: "12月17日 木曜日 16時42分05秒 "
// (the power's words follow the blank).
std::string spokenDateTime(std::time_t when);

// The details' first line: "2026年12月17日 木曜日\n".
std::string fullDate(std::time_t when);
