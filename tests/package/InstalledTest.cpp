// The program as the Debian package installs it (unpacked into a scratch root by
// check-package.sh), run in place on a private X desktop.
#include "ChildProcess.h"
#include "ClockSession.h"
#include "Polling.h"
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <signal.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr const char* SettingsTitle = "Hovra設定";

std::string ascii(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return out;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A fresh folder for $XDG_CONFIG_HOME, removed with the object.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = fs::temp_directory_path() / "hovra-xdg-config-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
        }
        FPath = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(FPath, ec);
    }
    const fs::path& path() const { return FPath; }

private:
    fs::path FPath;
};

// The session's helpers, with the unpacked program started where it was unpacked.
class InstalledPackageTest : public ClockSession {
protected:
    std::unique_ptr<ChildProcess> startInstalled() {
        ChildProcess::Spec spec;
        spec.argv = {program.string()};
        for (std::string& variable : desktop.programEnvironment()) {
            if (variable.rfind("XDG_CONFIG_HOME=", 0) != 0) {
                spec.setEnv.push_back(std::move(variable));
            }
        }
        spec.setEnv.push_back("XDG_CONFIG_HOME=" + config.path().string());
        spec.unsetEnv = {"WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER",
                         "DBUS_SESSION_BUS_ADDRESS"};
        spec.workingFolder = config.path();
        spec.outputFile = config.path() / "output.txt";
        return std::make_unique<ChildProcess>(spec);
    }

    // openbox's autostart runner as a session runs it at login: the unpacked /etc/xdg as the
    // system's configuration folder, the unpacked /usr/bin on the PATH. `list` only says
    // which entries it would start, and why not.
    std::unique_ptr<ChildProcess> runAutostart(bool list) {
        ChildProcess::Spec spec;
        spec.argv = {HOVRA_XDG_AUTOSTART};
        if (list) {
            spec.argv.push_back("--list");
        }
        for (std::string& variable : desktop.programEnvironment()) {
            if (variable.rfind("XDG_CONFIG_HOME=", 0) != 0) {
                spec.setEnv.push_back(std::move(variable));
            }
        }
        const char* path = std::getenv("PATH");
        spec.setEnv.push_back("PATH=" + (root / "usr" / "bin").string() + ":" +
                              (path != nullptr ? path : "/usr/bin:/bin"));
        spec.setEnv.push_back("XDG_CONFIG_HOME=" + config.path().string());
        spec.setEnv.push_back("XDG_CONFIG_DIRS=" + (root / "etc" / "xdg").string());
        spec.unsetEnv = {"WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER",
                         "DBUS_SESSION_BUS_ADDRESS"};
        spec.workingFolder = config.path();
        spec.outputFile = config.path() / (list ? "autostart-list.txt" : "autostart.txt");
        return std::make_unique<ChildProcess>(spec);
    }

    const fs::path root = HOVRA_PACKAGE_ROOT;
    const fs::path program = root / "usr" / "bin" / "hovra";
    TempFolder config;
};

} // namespace

TEST_F(InstalledPackageTest, RunsInPlaceShowsTheStripAndSavesItsSettingsInTheXdgFolder) {
    ASSERT_TRUE(fs::exists(program)) << "check-package.sh unpacks the package first";
    TestWindow editor(desktop, {.title = "Editor", .x = 60, .y = 60, .width = 760});
    const auto clock = startInstalled();

    auto strip = stripOver(editor);
    keepScreenshot("strip");
    ASSERT_TRUE(strip) << clock->output();
    static const std::regex clockText(R"(^\d\d/\d\d\(.\) \d\d:\d\d:\d\d )");
    EXPECT_TRUE(std::regex_search(ascii(strip->caption), clockText)) << ascii(strip->caption);

    const fs::path folder = config.path() / "hovra" / "INI";
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(root / "usr" / "bin" / "INI")) << "nothing is made beside /usr/bin";

    // Settings from the strip's menu; Enter saves them.
    chooseFromMenu(*clock, *strip, "s");
    ASSERT_TRUE(waitUntil(3s, [&] { return clockWindow(*clock, SettingsTitle).has_value(); }))
        << "the settings dialog did not open";
    keys({"Return"});
    ASSERT_TRUE(waitUntil(3s, [&] { return !clockWindow(*clock, SettingsTitle); }))
        << "the dialog stayed open";

    const std::string saved = readFile(folder / "Hovra.INI");
    EXPECT_NE(saved.find("[Display]\r\n"), std::string::npos) << saved;
    EXPECT_FALSE(fs::exists(root / "usr" / "bin" / "INI"));

    // The strip comes back and a double click ends the program.
    strip = stripOver(editor);
    ASSERT_TRUE(strip);
    desktop.doubleClick(strip->field.x + strip->field.width / 2, strip->field.y + 2);
    EXPECT_EQ(clock->waitForExit(5s), 0) << clock->output();
}

// Gone, or a zombie that nobody has reaped yet (where the session's parent does not reap).
bool ended(std::uint32_t pid) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0) {
        return true;
    }
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close != std::string::npos && stat.compare(close, 3, ") Z") == 0;
}

// A clock that a session started is no child of the test; it is ended by its process id.
class StartedElsewhere {
public:
    ~StartedElsewhere() {
        if (pid > 0) {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        }
    }
    std::uint32_t pid = 0;
};

TEST_F(InstalledPackageTest, AutostartEntryStartsTheClockWithTheSessionAndAUserCanHideIt) {
    const fs::path entry = root / "etc" / "xdg" / "autostart" / "hovra.desktop";
    ASSERT_TRUE(fs::exists(entry)) << "check-package.sh unpacks the package first";
    EXPECT_NE(readFile(entry).find("\nExec=hovra\n"), std::string::npos);
    TestWindow editor(desktop, {.title = "Editor", .x = 60, .y = 60, .width = 760});

    const auto login = runAutostart(false);
    ASSERT_EQ(login->waitForExit(10s), 0) << login->output();
    StartedElsewhere clock;
    const auto strip = stripOver(editor);
    keepScreenshot("autostarted");
    ASSERT_TRUE(strip) << login->output();
    for (const auto& top : desktop.topLevels()) {
        if (top.name == ClockTitle) {
            clock.pid = top.pid;
        }
    }
    ASSERT_NE(clock.pid, 0U);
    EXPECT_TRUE(fs::is_directory(config.path() / "hovra" / "INI"));

    // Ended by the user like any other start.
    desktop.doubleClick(strip->field.x + strip->field.width / 2, strip->field.y + 2);
    ASSERT_TRUE(waitUntil(5s, [&] { return ended(clock.pid); }));
    clock.pid = 0;

    // The README's way to turn it off for one user: a copy that says Hidden=true.
    fs::create_directories(config.path() / "autostart");
    fs::copy_file(entry, config.path() / "autostart" / "hovra.desktop");
    std::ofstream(config.path() / "autostart" / "hovra.desktop", std::ios::app) << "Hidden=true\n";
    const auto list = runAutostart(true);
    ASSERT_EQ(list->waitForExit(10s), 0) << list->output();
    EXPECT_NE(list->output().find("[ ] Hovra"), std::string::npos) << list->output();
    EXPECT_NE(list->output().find("Excluded by: Hidden"), std::string::npos) << list->output();
}
