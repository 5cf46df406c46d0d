/*
 * Builds the one-line messages about getting the clock onto native Wayland windows, and picks the
 * extension uuid they name from the shell's major version. Both messages and the side's own
 * decision go through that one choice of uuid, so they agree on which form fits a shell. An empty
 * uuid means an unreadable version, and each caller handles it in its own way.
 */
#include "core/app/StartNotice.h"

#include "core/app/AppIdentity.h"

#include <charconv>

namespace {

// One desktop name of a colon-separated list, whole ("GNOME", not "GNOME-Flashback").
bool names(std::string_view desktops, std::string_view desktop) {
    while (!desktops.empty()) {
        const std::size_t colon = desktops.find(':');
        // Without a colon, `colon` is npos and substr takes the whole rest, so the last name is
        // compared too.
        if (desktops.substr(0, colon) == desktop) {
            return true;
        }
        desktops =
            colon == std::string_view::npos ? std::string_view{} : desktops.substr(colon + 1);
    }
    return false;
}

std::string enableCommand(std::string_view uuid) {
    return "gnome-extensions enable " + std::string(uuid);
}

} // namespace

std::string_view gnomeExtensionUuidFor(std::string_view shellVersion) {
    int major = 0;
    const auto [end, error] =
        std::from_chars(shellVersion.data(), shellVersion.data() + shellVersion.size(), major);
    // std::from_chars stops at the first non-digit, so "47.rc" gives 47; text without leading
    // digits, or a number too large for int, gives an error and an empty uuid.
    if (error != std::errc{} || major <= 0) {
        return {};
    }
    return major >= 45 ? AppIdentity::GnomeExtensionUuid45 : AppIdentity::GnomeExtensionUuid;
}

std::string xwaylandNotice(std::string_view currentDesktops, std::string_view gnomeShellVersion) {
    std::string notice = "this is a Wayland session: the clock runs through XWayland and follows "
                         "only the windows of X11 programs; native Wayland windows get no clock.";
    // GNOME is tested first, so a list holding both names gets only the GNOME advice.
    if (names(currentDesktops, "GNOME")) {
        const std::string_view uuid = gnomeExtensionUuidFor(gnomeShellVersion);
        notice += " For every window, enable Hovra's GNOME Shell extension (";
        // With the version unknown, both commands are given, each with the shells it suits.
        if (uuid.empty()) {
            notice += enableCommand(AppIdentity::GnomeExtensionUuid) + " on GNOME 43 and 44, " +
                      enableCommand(AppIdentity::GnomeExtensionUuid45) + " from GNOME 45";
        } else {
            notice += enableCommand(uuid);
        }
        notice += ") and start the clock again.";
    } else if (names(currentDesktops, "KDE")) {
        notice += " For every window, enable Hovra's KWin script (System Settings, Window "
                  "Management, KWin Scripts: Hovra) and start the clock again.";
    }
    return notice;
}

std::string gnomeExtensionProblem(std::string_view shellVersion, bool installed, bool enabled) {
    const std::string_view uuid = gnomeExtensionUuidFor(shellVersion);
    // Empty means there is nothing to say about the extension, also when the version is
    // unreadable, as no uuid could be named.
    if (!installed || uuid.empty()) {
        return {};
    }
    const std::string shell = "GNOME Shell " + std::string(shellVersion);
    if (!enabled) {
        return shell + " has Hovra's extension " + std::string(uuid) +
               " but it is not enabled: enable it with `" + enableCommand(uuid) +
               "` and start the clock again.";
    }
    return shell + " has Hovra's extension " + std::string(uuid) +
           " enabled but does not run it: `gnome-extensions info " + std::string(uuid) +
           "` and the shell's log say why.";
}
