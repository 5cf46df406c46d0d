#pragma once

#include "ChildProcess.h"
#include "ScreenRect.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <xcb/xcb.h>

// A private X display for one test: Xvfb on a free display number with openbox as its window
// manager (the theme and title-bar layout shipped in tests/e2e/openbox), or another manager
// chosen in the options. Never touches the developer's own display or session bus; every
// program it starts ends with the object.
class VirtualDesktop {
public:
    // The window managers a desktop can run, each with its Debian defaults (openbox with the
    // tests' own theme and layout).
    enum class WindowManager { Openbox, Xfwm4, Fluxbox, IceWM, Metacity, KWin };

    struct Options {
        std::int32_t width = 1280;
        std::int32_t height = 800;
        bool windowManager = true;
        // Loaded with xrdb as Xft.dpi before the window manager starts (0: none), as a desktop
        // on a high-density screen does: 192 is 2x.
        std::int32_t xftDpi = 0;
        WindowManager manager = WindowManager::Openbox;
    };

    // "openbox", "xfwm4", ...: the manager's program name.
    static const char* name(WindowManager manager);

    // A window directly below the root: a window manager's frame or an unmanaged window
    // (override-redirect, as the clock strip and popup menus are).
    struct TopLevel {
        xcb_window_t id = XCB_NONE;
        ScreenRect rect;       // border included
        ScreenRect clientRect; // the client inside a frame; the window itself when unframed
        bool overrideRedirect = false;
        std::uint32_t pid = 0; // _NET_WM_PID of the window or of the client in its frame
        std::string name;      // _NET_WM_NAME of the window or of the client in its frame
    };

    VirtualDesktop();                         // default Options
    explicit VirtualDesktop(Options options); // throws std::runtime_error when it cannot start
    ~VirtualDesktop();
    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    const std::string& display() const { return display_; } // ":N"
    std::int32_t width() const { return options_.width; }
    std::int32_t height() const { return options_.height; }
    // A private 0700 folder for $XDG_RUNTIME_DIR and $XDG_CONFIG_HOME of programs under test.
    const std::filesystem::path& privateFolder() const { return folder_; }
    // "DISPLAY=..." and the other variables a program under test should run with, the window
    // manager's settings folders among them.
    std::vector<std::string> programEnvironment() const;

    // The harness's own connection.
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }
    xcb_atom_t atom(std::string_view name);

    // The root's _NET_ACTIVE_WINDOW; XCB_NONE when no window is active.
    xcb_window_t activeWindow();
    // The mapped windows below the root, bottom to top.
    std::vector<TopLevel> topLevels();

    // Pointer input (xdotool): moves the pointer there and clicks `button` (1 left, 2 middle,
    // 3 right) once or twice in quick succession.
    void click(std::int32_t x, std::int32_t y, int button = 1);
    void doubleClick(std::int32_t x, std::int32_t y, int button = 1);
    void movePointer(std::int32_t x, std::int32_t y);

private:
    void startServer();
    void connect();
    void loadResources();
    void startWindowManager();
    void startSessionBus();
    std::string managerName() const { return name(options_.manager); }
    bool windowManagerAnnounced();
    bool managesProbeWindow();
    void runTool(std::vector<std::string> argv);

    Options options_;
    std::filesystem::path folder_;
    std::string display_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> sessionBus_;
    std::unique_ptr<ChildProcess> windowManager_;
    // What the window manager and the programs under test share, as in one desktop session:
    // where settings and themes live, the settings backend, the session bus.
    std::vector<std::string> sessionEnvironment_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    std::map<std::string, xcb_atom_t, std::less<>> atoms_;
};
