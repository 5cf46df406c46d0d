/*
 * Maps the argument list to a CommandLineAction and leaves printing and exiting to the caller. No
 * argument returns the default action, which runs the clock; a single one is compared whole, and
 * its answer is built by print for standard output with status 0, or by refuse for standard error
 * with status 2.
 */
#include "core/app/CommandLine.h"

#include "core/app/AppIdentity.h"

namespace {

constexpr std::string_view Usage = "Usage: hovra [--help | --version]";

// Each UTF-16 unit above 0x7F becomes one '?', so a surrogate pair gives two.
std::string ascii(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return out;
}

// Control characters shown as '?', so that an argument cannot break the message's lines.
std::string printable(std::string_view argument) {
    std::string out(argument);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, so UTF-8 text in the argument survives.
        if (byte < 0x20 || byte == 0x7F) {
            c = '?';
        }
    }
    return out;
}

CommandLineAction print(std::string text) {
    return {CommandLineAction::Kind::PrintAndExit, std::move(text), false, 0};
}

CommandLineAction refuse(std::string why) {
    return {CommandLineAction::Kind::PrintAndExit,
            "hovra: " + std::move(why) + "\n" + std::string(Usage) + "\n", true, 2};
}

} // namespace

CommandLineAction decideCommandLine(const std::vector<std::string_view>& arguments) {
    if (arguments.empty()) {
        return {};
    }
    if (arguments.size() > 1) {
        return refuse("one argument at most, " + std::to_string(arguments.size()) + " given");
    }
    const std::string_view argument = arguments.front();
    if (argument == "--version") {
        return print("hovra " + ascii(AppIdentity::Version) + "\n");
    }
    if (argument == "--help") {
        return print(std::string(Usage) +
                     "; without an argument it shows the clock in the active window's title "
                     "bar.\n");
    }
    return refuse("unknown argument \"" + printable(argument) + "\"");
}
