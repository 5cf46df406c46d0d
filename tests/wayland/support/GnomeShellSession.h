#pragma once

#include "ChildProcess.h"
#include "SessionFolders.h"
#include "core/controls/RgbImage.h"

#include <QDBusConnection>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A private headless GNOME Shell on Wayland, with XWayland: its own system bus with a mock
// login manager, its own session bus, home, runtime and settings folders (GSettings in a key
// file), the clock's extension installed for its user. Started once for a group of checks; it
// answers Eval (JavaScript inside the shell) and takes screenshots (--unsafe-mode). In a
// Debian root (desktopRootSuite()) the buses and the shell run inside it, and the shell runs
// the extension the package installed there.
class GnomeShellSession {
public:
    struct Options {
        // The extension's folder to install for the user; empty: none, or in a root the
        // package's.
        std::filesystem::path extension;
        bool extensionEnabled = true;
        std::string buttonLayout = "appmenu:close";
    };

    // Throws std::runtime_error, with the shell's log, when the shell does not come up ready:
    // started, the overview closed, no notification up, the extension enabled.
    explicit GnomeShellSession(Options options);
    ~GnomeShellSession();
    GnomeShellSession(const GnomeShellSession&) = delete;
    GnomeShellSession& operator=(const GnomeShellSession&) = delete;

    // The value of `script` as the shell's Eval gives it (JSON for a value, a string for a
    // string); throws with the exception's text when the script throws.
    std::string eval(std::string_view script);
    // eval() without quotes around a string.
    std::string evalString(std::string_view script);
    // Asks `script` (a JavaScript expression) until it is true or `timeout` passed.
    bool waitFor(std::string_view script, std::chrono::milliseconds timeout);

    // The whole screen now, kept as `name`.png in the screenshot folder when a name is given.
    RgbImage screenshot(const std::string& name = {});

    // The uuid of the extension the shell runs (the 45+ form in a root).
    static std::string extensionUuid();
    bool hasExtension() const { return FHasExtension; }

    // What a program of this session needs: the Wayland and X11 displays, the buses, the
    // folders and the settings back end.
    std::vector<std::string> clientEnvironment() const;
    const std::filesystem::path& home() const { return FFolders.home; }
    std::string log() const;
    QDBusConnection& bus() { return FBus; }

private:
    void startBuses();
    void writeSettings(const Options& options);
    void installExtension(const std::filesystem::path& extension);
    void waitUntilReady(const Options& options);

    SessionFolders FFolders;
    std::string FSystemBus;
    std::string FSessionBus;
    std::string FDisplay;
    std::string FXAuthority;
    std::unique_ptr<ChildProcess> FSystemDaemon;
    std::unique_ptr<ChildProcess> FLogind;
    std::unique_ptr<ChildProcess> FSessionDaemon;
    std::unique_ptr<ChildProcess> FShell;
    QDBusConnection FBus;
    bool FHasExtension = false;
    int FShots = 0;
};
