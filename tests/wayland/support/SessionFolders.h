#pragma once

#include "ChildProcess.h"
#include "core/controls/RgbImage.h"

#include <QImage>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The pieces of a private desktop session the GNOME Shell and KWin sessions both build: a
// temporary folder with a home and a runtime folder, a session bus of its own, the environment
// of its programs, and the shell's answers and screenshots read back.
struct SessionFolders {
    std::filesystem::path folder;  // removed with all below it when the session ends
    std::filesystem::path home;    // folder / "home"
    std::filesystem::path runtime; // folder / "runtime", the owner's only
};

// A new temporary folder named after `prefix` ("hovra-kwin"), with the home and runtime
// folders made; throws std::runtime_error when it cannot be made.
SessionFolders makeSessionFolders(const std::string& prefix);

void writeText(const std::filesystem::path& file, std::string_view text);

ChildProcess::Spec childSpec(std::vector<std::string> argv, std::vector<std::string> env,
                             std::filesystem::path output);

// A session bus at `address` (unix:path=...) for the session's user, its log in the folder.
std::unique_ptr<ChildProcess> startSessionBusDaemon(const SessionFolders& folders,
                                                    const std::string& address);

// The folders and the session bus of a program of the session (HOME, the XDG folders,
// DBUS_SESSION_BUS_ADDRESS); the desktop's own entries come after them.
std::vector<std::string> sessionEnvironment(const SessionFolders& folders,
                                            const std::string& sessionBus);

// The Debian root the session's desktop runs in, named by HOVRA_DESKTOP_ROOT ("trixie", "sid"),
// which scripts/desktop-root built and installed the package into; empty: this machine's own.
std::string desktopRootSuite();

// `argv` as run inside that root (its folders /proc, /sys, /dev and /tmp shared with this
// machine, so sockets and files under /tmp reach both sides); unchanged without a root.
std::vector<std::string> inDesktopRoot(std::vector<std::string> argv);

// A JSON string's text without its quotes; anything else as it is.
std::string unquoted(const std::string& json);

RgbImage rgbImageOf(const QImage& image);
