#pragma once

#include <string_view>

// Names the program shows or is known by.
namespace AppIdentity {
inline constexpr std::u16string_view ProgramName = u"Hovra";
inline constexpr std::u16string_view Version = u"0.02";
inline constexpr std::u16string_view MutexName = u"Vantrel TitleBar Clock";
// The program's desktop entry, which names its windows on Wayland (their app id).
inline constexpr std::string_view DesktopId = "hovra";
// The GNOME Shell extension that shows the strip on a Wayland session, in its two module forms:
// for GNOME 43 and 44 (`imports`), and for GNOME 45 and later (ES modules). Each names only the
// shells it runs on, so a shell takes the one that fits it.
inline constexpr std::string_view GnomeExtensionUuid = "hovra-clock@hovra.org";
inline constexpr std::string_view GnomeExtensionUuid45 = "hovra-clock-45@hovra.org";
// The KWin script that shows it on a Plasma Wayland session (its plugin id, the folder it is
// installed in, its key in kwinrc's [Plugins]), and the name of the global shortcut, without
// a key, through which a clock that starts later asks it to attach.
inline constexpr std::string_view KWinScriptId = "hovra-clock";
inline constexpr std::string_view KWinScriptAttachShortcut = "HovraClockAttach";
} // namespace AppIdentity
