/*
 * Builds what a desktop session needs before its compositor starts, and converts what comes back.
 * The folders come first, since the bus daemon and the program environment both take their paths
 * from them. The bus address given to the daemon has to be the one given to the environment, or
 * programs look for another bus. Commands can be wrapped to run in a desktop root, chosen by an
 * environment variable read at each call.
 */
#include "SessionFolders.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

SessionFolders makeSessionFolders(const std::string& prefix) {
    // mkdtemp overwrites the six X in place, so this string is the real folder's path only after
    // the call.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    SessionFolders folders{pattern, std::filesystem::path(pattern) / "home",
                           std::filesystem::path(pattern) / "runtime"};
    std::filesystem::create_directories(folders.home);
    std::filesystem::create_directories(folders.runtime);
    // The runtime folder is for its owner alone, as the XDG rules ask of XDG_RUNTIME_DIR.
    std::filesystem::permissions(folders.runtime, std::filesystem::perms::owner_all);
    return folders;
}

void writeText(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

ChildProcess::Spec childSpec(std::vector<std::string> argv, std::vector<std::string> env,
                             std::filesystem::path output) {
    ChildProcess::Spec s;
    s.argv = std::move(argv);
    s.setEnv = std::move(env);
    s.outputFile = std::move(output);
    return s;
}

std::unique_ptr<ChildProcess> startSessionBusDaemon(const SessionFolders& folders,
                                                    const std::string& address) {
    // With --nofork the daemon stays the very process this object holds, instead of a parent that
    // exits at once.
    return std::make_unique<ChildProcess>(
        childSpec({"dbus-daemon", "--nofork", "--session", "--address=" + address},
                  {"HOME=" + folders.home.string(), "XDG_RUNTIME_DIR=" + folders.runtime.string()},
                  folders.folder / "session-bus.log"));
}

std::vector<std::string> sessionEnvironment(const SessionFolders& folders,
                                            const std::string& sessionBus) {
    return {
        "HOME=" + folders.home.string(),
        "XDG_RUNTIME_DIR=" + folders.runtime.string(),
        "XDG_CONFIG_HOME=" + (folders.home / ".config").string(),
        "XDG_DATA_HOME=" + (folders.home / ".local/share").string(),
        "XDG_CACHE_HOME=" + (folders.home / ".cache").string(),
        "DBUS_SESSION_BUS_ADDRESS=" + sessionBus,
    };
}

std::string desktopRootSuite() {
    const char* suite = std::getenv("HOVRA_DESKTOP_ROOT");
    return suite == nullptr ? std::string() : std::string(suite);
}

std::vector<std::string> inDesktopRoot(std::vector<std::string> argv) {
    const std::string suite = desktopRootSuite();
    if (suite.empty()) {
        return argv;
    }
    std::vector<std::string> wrapped{HOVRA_DESKTOP_ROOT_SCRIPT, "run", suite};
    wrapped.insert(wrapped.end(), std::make_move_iterator(argv.begin()),
                   std::make_move_iterator(argv.end()));
    return wrapped;
}

std::string unquoted(const std::string& json) {
    // The length check keeps a lone quote, which is both front and back, from being cut. Escapes
    // inside the text stay as written.
    if (json.size() >= 2 && json.front() == '"' && json.back() == '"') {
        return json.substr(1, json.size() - 2);
    }
    return json;
}

RgbImage rgbImageOf(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    RgbImage out(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Format_RGB32 stores 0xFF in the top byte; the mask turns 0xFF102030 into 0x102030.
            out.at(x, y) = line[x] & 0xFFFFFFu;
        }
    }
    return out;
}
