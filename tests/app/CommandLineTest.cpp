/*
 * Checks that what the program does with its command line follows from the argument list alone.
 * Rows of a table pair arguments with the whole expected action, and one loop gives each row to
 * decideCommandLine and compares the result field by field. No argument runs the clock, the two
 * known options print to standard output with status 0, and the other rows expect a complaint,
 * then the usage, on standard error with status 2.
 */
#include "core/app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Kind = CommandLineAction::Kind;

// The table fills these fields by position, so moving one shifts the meaning of every row. The
// arguments leave out the program's own name: an empty list is a bare start.
struct Case {
    std::vector<std::string_view> arguments;
    Kind kind;
    std::string text;
    bool toStandardError;
    int exitStatus;
};

const std::string Usage = "Usage: hovra [--help | --version]\n";
const std::string Help = "Usage: hovra [--help | --version]; without an argument it shows the "
                         "clock in the active window's title bar.\n";

} // namespace

TEST(CommandLine, DecidesFromTheArgumentsAlone) {
    const std::vector<Case> cases = {
        {{}, Kind::RunClock, "", false, 0},
        {{"--version"}, Kind::PrintAndExit, "hovra 0.02\n", false, 0},
        {{"--help"}, Kind::PrintAndExit, Help, false, 0},
        {{"--bogus"}, Kind::PrintAndExit, "hovra: unknown argument \"--bogus\"\n" + Usage, true, 2},
        // Near misses are refused too: no abbreviations, no other spellings.
        {{"-h"}, Kind::PrintAndExit, "hovra: unknown argument \"-h\"\n" + Usage, true, 2},
        {{"--Version"},
         Kind::PrintAndExit,
         "hovra: unknown argument \"--Version\"\n" + Usage,
         true,
         2},
        {{"--version="},
         Kind::PrintAndExit,
         "hovra: unknown argument \"--version=\"\n" + Usage,
         true,
         2},
        {{""}, Kind::PrintAndExit, "hovra: unknown argument \"\"\n" + Usage, true, 2},
        // Qt's own options are not taken either: the program has no command line beyond these.
        {{"-platform"},
         Kind::PrintAndExit,
         "hovra: unknown argument \"-platform\"\n" + Usage,
         true,
         2},
        {{"--version", "--help"},
         Kind::PrintAndExit,
         "hovra: one argument at most, 2 given\n" + Usage,
         true,
         2},
        {{"--help", "x", "y"},
         Kind::PrintAndExit,
         "hovra: one argument at most, 3 given\n" + Usage,
         true,
         2},
        // An argument cannot add lines or terminal controls to the message.
        {{"a\nb\x1b[2Jc\x7f"},
         Kind::PrintAndExit,
         "hovra: unknown argument \"a?b?[2Jc?\"\n" + Usage,
         true,
         2},
        // Bytes above ASCII (a UTF-8 name) are shown as given.
        {{"\xe6\x99\x82\xe8\xa8\x88"},
         Kind::PrintAndExit,
         "hovra: unknown argument \"\xe6\x99\x82\xe8\xa8\x88\"\n" + Usage,
         true,
         2},
    };
    for (const Case& c : cases) {
        // front() of an empty list is undefined, so the row without arguments needs a name of its
        // own. Only the first argument is traced: "--version" alone and "--version" with "--help"
        // read the same in a failure.
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)")
                                         : std::string(c.arguments.front()));
        const CommandLineAction action = decideCommandLine(c.arguments);
        EXPECT_EQ(action.kind, c.kind);
        EXPECT_EQ(action.text, c.text);
        EXPECT_EQ(action.toStandardError, c.toStandardError);
        EXPECT_EQ(action.exitStatus, c.exitStatus);
    }
}
