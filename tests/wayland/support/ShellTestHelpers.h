#pragma once

#include "ChildProcess.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// What the GNOME Shell and KWin checks both read off the screen and the test windows, and the
// text they both write.

// A rectangle in screen pixels by its edges; right and bottom one past the last pixel.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The caption's date and time as the clock shows them with its default switches, for each
// second from one before `now` to one after: "12/17(t) 21:06:27".
std::vector<std::u16string> captionsAround(std::time_t now);

// True when `caption` shows the time without its seconds: "12/17(t) 21:06 A".
bool readsWithoutSeconds(const std::u16string& caption);

// `utf8` in Shift-JIS, as the settings file holds a Japanese title.
std::string shiftJis(const std::string& utf8);

// A caption of ASCII characters, for a failure's message.
std::string narrow(const std::u16string& text);

// The mean of a pixel's red, green and blue (0x00RRGGBB).
int greyOf(std::uint32_t pixel);

// Where the test window's GTK says its close button is: the line "close x y width height
// origin" in its output, relative to `origin` ("buffer", or else the frame).
struct ReportedButton {
    int x = 0, y = 0, width = 0, height = 0;
    std::string origin;
};
ReportedButton reportedCloseButton(const std::string& windowOutput);

// After a failed check: the last lines of the compositor's log (`whose`: "the shell's") and
// the clock's output, when a clock runs.
void printFailureLogs(const std::string& whose, const std::string& log, const ChildProcess* clock);

// A step given again because the compositor lost it (a click the pointer did not deliver):
// said on stdout and written to build/retries.log, which CI prints at its end.
void noteRetry(const std::string& what);
