#include "WineSession.h"

#include "Polling.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Making a new Wine prefix takes 10 to 25 s, once; a warm start well under one.
constexpr auto FirstStart = 60s;
constexpr auto ProbeAnswer = 30s;

fs::path required(const fs::path& file) {
    if (!fs::exists(file)) {
        throw std::runtime_error(file.string() +
                                 " is missing: make the Windows build first (make windows)");
    }
    return file;
}

} // namespace

fs::path WineSession::windowsBuild() {
    return HOVRA_WINDOWS_BUILD_DIR;
}

WineSession::WineSession()
    : desktop(VirtualDesktop::Options{.width = 1280, .height = 800, .windowManager = false}),
      program(required(windowsBuild() / "hovra.exe")), screen(desktop, StripDecoder::builtinFont()),
      prefix(windowsBuild() / "wineprefix-e2e") {
    required(windowsBuild() / "tests" / "wine" / "wine_probe.exe");
}

WineSession::~WineSession() {
    // Ends the desktop and every program of the prefix before the screen goes.
    ChildProcess::Spec spec;
    spec.argv = {"wineserver", "-k"};
    spec.setEnv = {"WINEPREFIX=" + prefix.string()};
    ChildProcess end(spec);
    end.waitForExit(10s);
}

std::unique_ptr<ChildProcess> WineSession::runWine(std::vector<std::string> arguments,
                                                   std::vector<std::string> setEnv,
                                                   const std::filesystem::path& workingFolder) {
    ChildProcess::Spec spec;
    spec.argv = {HOVRA_WINE_RUN, prefix.string()};
    spec.argv.insert(spec.argv.end(), arguments.begin(), arguments.end());
    spec.setEnv = desktop.programEnvironment();
    spec.setEnv.push_back("HOVRA_WINE_DESKTOP=1024x700");
    spec.setEnv.insert(spec.setEnv.end(), setEnv.begin(), setEnv.end());
    spec.unsetEnv = {"WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER"};
    spec.workingFolder = workingFolder.empty() ? program.folder() : workingFolder;
    spec.outputFile = program.folder() / ("wine-" + std::to_string(++FStarts) + ".txt");
    return std::make_unique<ChildProcess>(spec);
}

std::optional<int> WineSession::probe(std::vector<std::string> arguments, std::string* output) {
    arguments.insert(arguments.begin(),
                     (windowsBuild() / "tests" / "wine" / "wine_probe.exe").string());
    auto process = runWine(std::move(arguments));
    const std::optional<int> status = process->waitForExit(ProbeAnswer);
    if (output != nullptr) {
        *output = process->output();
    }
    return status;
}

WineSession::ProbeWindow WineSession::openWindow(const std::string& title, int x, int y, int width,
                                                 int height) {
    ProbeWindow window;
    window.process = runWine({(windowsBuild() / "tests" / "wine" / "wine_probe.exe").string(),
                              "window", title, std::to_string(x), std::to_string(y),
                              std::to_string(width), std::to_string(height)});
    std::string line;
    const bool ready = waitUntil(FirstStart, [&] {
        std::istringstream output(window.process->output());
        std::string word;
        while (output >> word) {
            if (word == "window") {
                std::string handle;
                output >> handle >> window.rect.left >> window.rect.top >> window.rect.right >>
                    window.rect.bottom;
            } else if (word == "metrics") {
                output >> window.frameY >> window.captionY >> window.buttonX >> window.dpi;
                return true;
            }
        }
        return !window.process->running();
    });
    if (!ready || window.buttonX == 0) {
        ADD_FAILURE() << "the probe window " << title
                      << " did not show up; output: " << window.process->output();
    }
    return window;
}

bool WineSession::activate(const std::string& title) {
    return probe({"activate", title}) == 0;
}

bool WineSession::activateClass(const std::string& windowClass) {
    return probe({"activate-class", windowClass}) == 0;
}

std::optional<std::string> WineSession::titleOfClass(const std::string& windowClass) {
    std::string output;
    if (probe({"title-of-class", windowClass}, &output) != 0) {
        return std::nullopt;
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("title ", 0) == 0) {
            return line.substr(6, line.find_last_not_of('\r') + 1 - 6);
        }
    }
    return std::nullopt;
}

std::optional<int> WineSession::moveWindow(const std::string& title, int x, int y, int width,
                                           int height) {
    std::string output;
    const std::optional<int> status = probe({"move", title, std::to_string(x), std::to_string(y),
                                             std::to_string(width), std::to_string(height)},
                                            &output);
    std::istringstream words(output);
    std::string word;
    int milliseconds = 0;
    if (status == 0 && words >> word >> milliseconds && word == "followed") {
        return milliseconds;
    }
    return std::nullopt;
}

WineSession::DesktopState WineSession::state() {
    std::string output;
    EXPECT_EQ(probe({"state"}, &output), 0) << output;
    DesktopState found;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("foreground ", 0) == 0) {
            const std::size_t title = line.find(' ', 11);
            found.foregroundTitle = title == std::string::npos ? "" : line.substr(title + 1);
            if (!found.foregroundTitle.empty() && found.foregroundTitle.back() == '\r') {
                found.foregroundTitle.pop_back();
            }
        } else if (line.rfind("menus ", 0) == 0) {
            found.menus = std::stoi(line.substr(6));
        }
    }
    return found;
}

std::optional<WindowRect> WineSession::clientArea(const std::string& title) {
    std::string output;
    if (probe({"client", title}, &output) != 0) {
        return std::nullopt;
    }
    std::istringstream words(output);
    std::string word;
    WindowRect rect;
    while (words >> word) {
        if (word == "client" && words >> rect.left >> rect.top >> rect.right >> rect.bottom) {
            return rect;
        }
    }
    return std::nullopt;
}

namespace {

// The rest of the first line of `output` that starts with `word` and a blank.
std::optional<std::string> lineAfter(const std::string& output, const std::string& word) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind(word + " ", 0) == 0) {
            return line.substr(word.size() + 1);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> WineSession::clockTooltip() {
    std::string output;
    const std::optional<int> status = probe({"tooltip"}, &output);
    FLastProbeOutput = output;
    if (status != 0) {
        return std::nullopt;
    }
    std::optional<std::string> text = lineAfter(output, "tooltip");
    for (std::size_t at = 0; text && (at = text->find("\\n", at)) != std::string::npos;) {
        text->replace(at, 2, "\n");
    }
    return text;
}

std::optional<std::pair<long, std::string>>
WineSession::accessibleObject(const std::string& windowClass) {
    std::string output;
    const std::optional<int> status = probe({"accessible", windowClass}, &output);
    FLastProbeOutput = output;
    if (status != 0) {
        return std::nullopt;
    }
    const std::optional<std::string> line = lineAfter(output, "accessible");
    const std::size_t blank = line ? line->find(' ') : std::string::npos;
    if (blank == std::string::npos) {
        return std::nullopt;
    }
    return std::pair<long, std::string>{std::stol(line->substr(0, blank)), line->substr(blank + 1)};
}

std::unique_ptr<ChildProcess> WineSession::startClock(std::vector<std::string> setEnv,
                                                      const std::filesystem::path& workingFolder) {
    return runWine({program.program().string()}, std::move(setEnv), workingFolder);
}

bool WineSession::staysHidden() {
    const bool hidden = waitUntil(3s, [&] { return !screen.readStrip(); }) &&
                        !waitUntil(1500ms, [&] { return screen.readStrip().has_value(); });
    keepScreenshot();
    return hidden;
}

std::optional<StripReading> WineSession::stripOver(const ProbeWindow& window,
                                                   std::chrono::milliseconds timeout) {
    auto reading = waitForStrip(
        timeout, [&](const StripReading& r) { return r.field == formulaField(window, r.caption); });
    keepScreenshot();
    return reading;
}

std::u16string WineSession::captionAt(const ShownParts& parts, std::time_t when) {
    return expectedCaption(parts, when, "A");
}

ScreenRect WineSession::formulaField(const ProbeWindow& window, std::u16string_view caption) {
    const std::int32_t width = 6 * static_cast<std::int32_t>(caption.size()) + 8;
    const std::int32_t left = window.rect.right - width - window.frameY - 4 * window.buttonX - 2;
    const std::int32_t top = window.rect.top + window.frameY;
    return ScreenRect{left + 1, top + 1, width - 2, window.captionY - 1 - 2};
}

void WineSession::key(const std::string& name) {
    ChildProcess::Spec spec;
    spec.argv = {"xdotool", "key", name};
    spec.setEnv = desktop.programEnvironment();
    ChildProcess tool(spec);
    EXPECT_EQ(tool.waitForExit(5s), 0) << "xdotool key " << name;
}

void WineSession::keepScreenshot() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const auto file = screen.saveScreenshot("wine-" + std::string(test->name()) + "-" +
                                            std::to_string(++FScreenshots));
    std::printf("screenshot: %s\n", file.c_str());
}
