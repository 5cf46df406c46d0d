#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The compositor's side that shows the strip on a Wayland session: GNOME Shell's extension or
// KWin's script.
enum class CompositorSide { None, GnomeShell, KWin };

// What the session's own settings say of the side, as read when it detached or left the bus.
// A value that could not be read is nothing.
struct SideSwitch {
    CompositorSide side = CompositorSide::None;
    // GNOME Shell: the running shell's version ("48.7"), and org.gnome.shell's
    // `enabled-extensions` and `disable-user-extensions` as gsettings prints them
    // ("['a@b', 'c@d']", "false").
    std::string shellVersion;
    std::optional<std::string> enabledExtensions;
    std::optional<std::string> disableUserExtensions;
    // KWin: kwinrc's [Plugins] entry for the script ("true").
    std::optional<std::string> kwinScriptEnabled;
};

// What the clock does once its side has gone.
enum class AfterSideLeft {
    WaitForAttach, // the session took the side away for a while (lock, reload): it comes back
    End,           // the user turned the side off
};

// A session disables and enables extensions and reloads scripts on its own (a screen lock, a
// reload, another extension switched off); only the user's own switch ends the clock: the
// extension gone from `enabled-extensions` (the uuid of the running shell's form, either form
// when the version is unknown), user extensions disabled, or the script no longer enabled in
// kwinrc. GNOME settings that cannot be read end nothing.
AfterSideLeft decideAfterSideLeft(const SideSwitch& settings);

// The strings of a string list as gsettings prints it ("['a', 'b']", "@as []"); nothing when
// the text is no such list.
std::optional<std::vector<std::string>> printedStringList(std::string_view printed);
