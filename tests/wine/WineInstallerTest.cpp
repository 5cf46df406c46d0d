// The Windows program as a user installs it: the real installer and uninstaller under Wine, in a
// prefix of their own, read back from the registry (wine reg query) and the files on disk; and
// the settings folder a copy falls back to where the folder beside it cannot be written.
#include "WineSession.h"

#include "Polling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string RunKey = R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Run)";
const std::string UninstallKey =
    R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hovra)";

// Settings a user chose: the year on, the seconds off, one excluded title.
const std::string UserSettings = "[Display]\r\nYYYY=1\r\nMMDD=1\r\nWeek=1\r\nSec=0\r\nZure=0\r\n"
                                 "DigitalFile=\r\n\r\n[RmvList]\r\nRMV0001=Memo\r\n";
const ShownParts UserParts{.year = true, .seconds = false};

std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<std::string> entryNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A folder nobody can write in, root included (the immutable attribute; chmod where the test
// does not run as root), for the life of the object.
class UnwritableFolder {
public:
    explicit UnwritableFolder(fs::path folder) : FFolder(std::move(folder)) {
        FImmutable = ::geteuid() == 0;
        FStatus = run(FImmutable ? "chattr +i '" : "chmod a-w '");
    }
    ~UnwritableFolder() { run(FImmutable ? "chattr -i '" : "chmod u+w '"); }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // Nothing can be made in it now.
    bool holds() const {
        const fs::path probe = FFolder / "write-check";
        std::ofstream out(probe);
        if (out) {
            out.close();
            std::error_code error;
            fs::remove(probe, error);
            return false;
        }
        return FStatus == 0;
    }

private:
    int run(const std::string& command) const {
        return std::system((command + FFolder.string() + "'").c_str());
    }

    fs::path FFolder;
    bool FImmutable = false;
    int FStatus = -1;
};

class WineInstallerTest : public WineSession {
protected:
    WineInstallerTest() {
        // A prefix of their own (made by the fixture wine_installer_prefix), whose user starts
        // each test with nothing of Hovra installed.
        prefix = windowsBuild() / "wineprefix-installer";
        if (!fs::exists(installer())) {
            ADD_FAILURE() << installer()
                          << " is missing: make the Windows build first (make windows)";
            return;
        }
        if (!fs::exists(prefix / ".hovra-ready")) {
            ADD_FAILURE() << prefix << " is missing: the wine_installer_prefix test makes it";
            return;
        }
        for (const auto& entry : fs::directory_iterator(prefix / "drive_c" / "users")) {
            if (entry.path().filename() != "Public") {
                FUser = entry.path().filename().string();
            }
        }
        std::error_code error;
        fs::remove_all(userFolder() / "AppData" / "Local" / "Programs" / "Hovra", error);
        fs::remove_all(userFolder() / "AppData" / "Roaming" / "Hovra", error);
        fs::remove(startMenuEntry(), error);
        runInPrefix({"reg", "delete", UninstallKey, "/f"});
        runInPrefix({"reg", "delete", RunKey, "/v", "Hovra", "/f"});
    }

    fs::path userFolder() const { return prefix / "drive_c" / "users" / FUser; }
    fs::path installFolder() const {
        return userFolder() / "AppData" / "Local" / "Programs" / "Hovra";
    }
    std::string installFolderInWindows() const {
        return R"(C:\users\)" + FUser + R"(\AppData\Local\Programs\Hovra)";
    }
    fs::path appDataSettings() const {
        return userFolder() / "AppData" / "Roaming" / "Hovra" / "INI" / "Hovra.INI";
    }
    fs::path startMenuEntry() const {
        return userFolder() / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" /
               "Programs" / "Hovra.lnk";
    }
    static fs::path installer() { return windowsBuild() / HOVRA_INSTALLER_NAME; }

    // Runs the installer (or another program) with `arguments` until it ends; its status.
    std::optional<int> runToEnd(std::vector<std::string> arguments) {
        auto process = runWine(std::move(arguments));
        const std::optional<int> status = process->waitForExit(90s);
        FLastOutput = process->output();
        return status;
    }

    void installSilently() {
        ASSERT_EQ(runToEnd({installer().string(), "/S"}), 0) << FLastOutput;
        ASSERT_TRUE(fs::exists(installFolder() / "hovra.exe")) << "nothing installed";
    }

    // The uninstaller as Apps & features starts it: it runs a copy of itself and returns at
    // once, so its end is awaited: the folder and, removed last, the entry gone.
    void uninstallSilently(std::vector<std::string> options = {}) {
        std::vector<std::string> arguments = {installFolderInWindows() + R"(\uninstall.exe)", "/S"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        ASSERT_EQ(runToEnd(arguments), 0) << FLastOutput;
        ASSERT_TRUE(waitUntil(
            60s, [&] { return !fs::exists(installFolder()) && !keyExists(UninstallKey); }))
            << "still installed: " << testing::PrintToString(entryNames(installFolder()));
    }

    // The type and data of a registry value as reg query prints them ("REG_SZ    text"), or
    // nothing when it does not exist.
    std::optional<std::string> registryValue(const std::string& key, const std::string& name) {
        std::string output;
        if (runInPrefix({"reg", "query", key, "/v", name}, &output) != 0) {
            return std::nullopt;
        }
        std::istringstream lines(output);
        const std::string start = "    " + name + "    ";
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.rfind(start, 0) == 0) {
                return line.substr(start.size());
            }
        }
        return std::nullopt;
    }

    bool keyExists(const std::string& key) { return runInPrefix({"reg", "query", key}) == 0; }

    std::unique_ptr<ChildProcess> startInstalledClock() {
        return runWine({installFolderInWindows() + R"(\hovra.exe)"});
    }

    // The strip over `window` showing `parts`.
    bool stripShows(const ProbeWindow& window, const ShownParts& parts) {
        const std::time_t since = std::time(nullptr);
        const auto shows = [&](const StripReading& r) {
            for (std::time_t t = since - 1; t <= std::time(nullptr); ++t) {
                if (r.caption == captionAt(parts, t)) {
                    return true;
                }
            }
            return false;
        };
        const auto reading = waitForStrip(60s, [&](const StripReading& r) {
            return r.field == besideButtonsField(window, r.caption) && shows(r);
        });
        keepScreenshot();
        return reading.has_value();
    }

    std::string FUser = "unknown";
    std::string FLastOutput;
};

INSTANTIATE_TEST_SUITE_P(OneScale, WineInstallerTest, OneScale, scaleName);

TEST_P(WineInstallerTest, ASilentInstallStartsAtSignInRunsFromItsFolderAndSavesInAppData) {
    installSilently();
    EXPECT_EQ(entryNames(installFolder()),
              (std::vector<std::string>{"Hovra.installed", "hovra.exe", "uninstall.exe"}));
    EXPECT_EQ(fileBytes(installFolder() / "hovra.exe"), fileBytes(windowsBuild() / "hovra.exe"));
    EXPECT_TRUE(fs::exists(startMenuEntry()));

    const std::string exe = installFolderInWindows() + R"(\hovra.exe)";
    EXPECT_EQ(registryValue(RunKey, "Hovra"), "REG_SZ    \"" + exe + "\"");
    EXPECT_EQ(registryValue(UninstallKey, "DisplayName"), "REG_SZ    Hovra");
    EXPECT_EQ(registryValue(UninstallKey, "DisplayVersion"), "REG_SZ    " HOVRA_VERSION);
    EXPECT_EQ(registryValue(UninstallKey, "Publisher"), "REG_SZ    Hovra developers");
    EXPECT_EQ(registryValue(UninstallKey, "DisplayIcon"), "REG_SZ    " + exe + ",0");
    EXPECT_EQ(registryValue(UninstallKey, "UninstallString"),
              "REG_SZ    \"" + installFolderInWindows() + R"(\uninstall.exe")");
    // The size in KiB, as Apps & features shows it: the program's, rounded to whole KiB.
    const std::optional<std::string> size = registryValue(UninstallKey, "EstimatedSize");
    ASSERT_TRUE(size);
    const auto kib = std::stoul(size->substr(size->find("0x")), nullptr, 16);
    EXPECT_GE(kib * 1024, fs::file_size(installFolder() / "hovra.exe")) << *size;
    EXPECT_LE(kib * 1024, fs::file_size(installFolder() / "hovra.exe") + 512 * 1024) << *size;

    // The installed clock keeps its settings in %APPDATA%\Hovra\INI from its first start, and
    // says nothing about it.
    const ProbeWindow editor = openWindow("Installed - Wine e2e", 120, 90, 640, 360);
    auto clock = startInstalledClock();
    ASSERT_TRUE(stripShows(editor, ShownParts{})) << clock->output();
    EXPECT_EQ(titleOfClass("#32770"), std::nullopt) << "a message box shows";
    EXPECT_TRUE(fs::is_directory(appDataSettings().parent_path()));

    // Unticking "秒を表示" (its box at 24, 80) and saving writes the file there.
    const auto strip = screen.readStrip();
    ASSERT_TRUE(strip);
    chooseFromMenu(*strip, "s");
    const std::optional<WindowRect> dialog = waitForWindow(SettingTitle);
    ASSERT_TRUE(dialog) << "no settings dialog; output: " << clock->output();
    clickAt(*dialog, 24 + 6, 80 + 10);
    clickAt(*dialog, 141 + 37, 412 + 8 + 12);
    ASSERT_FALSE(waitForWindow(SettingTitle, false)) << "the dialog did not close";
    EXPECT_TRUE(stripShows(editor, ShownParts{.seconds = false}));
    EXPECT_EQ(fileBytes(appDataSettings()), "[Display]\r\nYYYY=0\r\nMMDD=1\r\nWeek=1\r\nSec=0\r\n"
                                            "Zure=0\r\nDigitalFile=\r\n\r\n");
    EXPECT_EQ(entryNames(installFolder()),
              (std::vector<std::string>{"Hovra.installed", "hovra.exe", "uninstall.exe"}))
        << "the installed clock wrote beside itself";
    EXPECT_TRUE(clock->running());
}

TEST_P(WineInstallerTest, UninstallingStopsTheClockAndRemovesEverythingButTheSettings) {
    installSilently();
    writeBytes(appDataSettings(), UserSettings);
    const ProbeWindow editor = openWindow("Uninstall - Wine e2e", 120, 90, 640, 360);
    auto clock = startInstalledClock();
    ASSERT_TRUE(stripShows(editor, UserParts)) << clock->output();

    uninstallSilently();
    // Asked to close, the clock ended as it does on WM_CLOSE.
    EXPECT_EQ(clock->waitForExit(20s), 0) << clock->output();
    EXPECT_FALSE(fs::exists(startMenuEntry()));
    EXPECT_EQ(registryValue(RunKey, "Hovra"), std::nullopt);
    EXPECT_EQ(fileBytes(appDataSettings()), UserSettings);
    EXPECT_EQ(entryNames(appDataSettings().parent_path()), std::vector<std::string>{"Hovra.INI"});

    // Asked to, it removes the settings too.
    installSilently();
    uninstallSilently({"/REMOVESETTINGS"});
    EXPECT_FALSE(fs::exists(appDataSettings().parent_path().parent_path()));
}

// An install over an older one, with its clock running: the clock is closed, the program
// replaced, the entry brought up to date, the settings left as they were.
TEST_P(WineInstallerTest, AnUpgradeOverARunningOlderInstallKeepsTheSettings) {
    installSilently();
    writeBytes(appDataSettings(), UserSettings);
    ASSERT_EQ(runInPrefix({"reg", "add", UninstallKey, "/v", "DisplayVersion", "/d", "0.01", "/f"}),
              0);
    const ProbeWindow editor = openWindow("Upgrade - Wine e2e", 120, 90, 640, 360);
    auto clock = startInstalledClock();
    ASSERT_TRUE(stripShows(editor, UserParts)) << clock->output();

    installSilently();
    EXPECT_EQ(clock->waitForExit(20s), 0) << "the installer did not close the running clock";
    EXPECT_EQ(fileBytes(installFolder() / "hovra.exe"), fileBytes(windowsBuild() / "hovra.exe"));
    EXPECT_EQ(registryValue(UninstallKey, "DisplayVersion"), "REG_SZ    " HOVRA_VERSION);
    EXPECT_TRUE(registryValue(RunKey, "Hovra"));
    EXPECT_EQ(fileBytes(appDataSettings()), UserSettings);

    auto upgraded = startInstalledClock();
    EXPECT_TRUE(stripShows(editor, UserParts)) << upgraded->output();
}

// A copy whose INI folder cannot be written (a read-only share) takes the settings it finds
// there to %APPDATA%\Hovra\INI, says so once, and uses that folder from then on.
TEST_P(WineInstallerTest, ASettingsFolderThatCannotBeWrittenFallsBackToAppDataAndSaysSoOnce) {
    program.writeFile("INI/Hovra.INI", UserSettings);
    const UnwritableFolder readOnly(program.folder() / "INI");
    ASSERT_TRUE(readOnly.holds()) << "the INI folder could not be made unwritable";
    const ProbeWindow editor = openWindow("Read-only - Wine e2e", 120, 90, 640, 360);

    auto clock = startClock();
    ASSERT_TRUE(waitUntil(60s, [&] { return titleOfClass("#32770").has_value(); }))
        << "no notice; output: " << clock->output();
    EXPECT_EQ(titleOfClass("#32770"), "Hovra0.02");
    keepScreenshot();
    ASSERT_TRUE(activateClass("#32770"));
    key("Return");
    ASSERT_TRUE(waitUntil(10s, [&] { return !titleOfClass("#32770"); })) << "the notice stayed";
    EXPECT_TRUE(activate("Read-only - Wine e2e"));
    EXPECT_TRUE(stripShows(editor, UserParts)) << clock->output();
    EXPECT_EQ(fileBytes(appDataSettings()), UserSettings);
    EXPECT_EQ(entryNames(program.folder() / "INI"), std::vector<std::string>{"Hovra.INI"});

    // The next start finds the folder and says nothing.
    EXPECT_EQ(runInPrefix({"taskkill", "/im", "hovra.exe"}), 0);
    EXPECT_EQ(clock->waitForExit(10s), 0);
    writeBytes(appDataSettings(), "[Display]\r\nWeek=1\r\nSec=1\r\n");
    auto again = startClock();
    EXPECT_TRUE(stripShows(editor, ShownParts{})) << again->output();
    EXPECT_EQ(titleOfClass("#32770"), std::nullopt) << "the notice came again";
}

} // namespace
