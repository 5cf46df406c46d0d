#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the program does with its arguments, decided before any window or display is opened.
struct CommandLineAction {
    enum class Kind { RunClock, PrintAndExit };
    Kind kind = Kind::RunClock;
    std::string text; // UTF-8 lines to print, each ending in a newline
    bool toStandardError = false;
    int exitStatus = 0;
};

// `arguments` without the program's own name. None runs the clock; --version and --help
// print one line to standard output and end with 0; anything else prints why and the usage
// to standard error and ends with 2.
CommandLineAction decideCommandLine(const std::vector<std::string_view>& arguments);
