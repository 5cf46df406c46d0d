/*
 * Drives Windows programs under Wine on a virtual desktop and reads back what they show. Nearly
 * everything goes through runWine, which starts one process in the prefix with the desktop's
 * environment. probe and runInPrefix wait for that process to end, while readProbeWindow leaves
 * its window open and hands the process to the caller. The probe program answers in plain text
 * lines, which the methods here parse into optionals, so that an empty result means the answer
 * failed or did not come. The strip itself is read from screen pixels and compared with a field
 * computed from the metrics the probe printed. The destructor ends whatever still runs in the
 * prefix.
 */
#include "WineSession.h"

#include "Polling.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Making a new Wine prefix takes 10 to 25 s, once; a warm start well under one.
constexpr auto FirstStart = 60s;
// Bounds one call of probe, runProbeBesideProgram or runInPrefix. Programs that may take longer
// are started with runWine and awaited by the caller.
constexpr auto ProbeAnswer = 30s;

// Passes an existing path through, so it can be used inside the constructor's initialiser list; a
// missing one throws there, before any test body runs.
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

namespace {

// Rounds to the nearest pixel: adding 48, half of 96, before the integer division turns 7 at 120
// dpi (8.75) into 9 and 5 (6.25) into 6. The rounding holds for sizes of zero or more.
std::int32_t scaled(std::int32_t design, int dpi) {
    return (design * dpi + 48) / 96;
}

// Glyphs grow by whole factors only, so 144 dpi still uses factor 1 and 192 dpi is the first to
// use 2. The decoder and the expected field both take their factor from here and so agree.
std::int32_t glyphFactorAt(int dpi) {
    return dpi >= 192 ? 2 : 1;
}

} // namespace

// The test parameter is the dpi. It sizes the screen (1920 x 1200 at 144), picks the decoder's
// glyph factor and names the prefix, so each scale keeps a Wine prefix of its own. A derived
// fixture may assign another prefix in its own constructor, as long as it does so before its first
// runWine.
WineSession::WineSession()
    : desktop(VirtualDesktop::Options{.width = scaled(1280, GetParam()),
                                      .height = scaled(800, GetParam()),
                                      .windowManager = false}),
      program(required(windowsBuild() / "hovra.exe")),
      screen(desktop, StripDecoder::builtinFont(glyphFactorAt(GetParam()))),
      prefix(windowsBuild() / ("wineprefix-e2e-" + std::to_string(GetParam()))), FDpi(GetParam()) {
    // Checked here too, so that a build without the probe fails at once instead of in the first
    // call that needs an answer.
    required(windowsBuild() / "tests" / "wine" / "wine_probe.exe");
}

std::int32_t WineSession::at(std::int32_t design) const {
    return scaled(design, FDpi);
}

std::int32_t WineSession::glyphFactor() const {
    return glyphFactorAt(FDpi);
}

std::string WineSession::scaleName() const {
    return std::to_string(FDpi) + "dpi";
}

WineSession::~WineSession() {
    // Ends the desktop and every program of the prefix before the screen goes.
    ChildProcess::Spec spec;
    // wineserver -k ends the processes of the prefix named by WINEPREFIX. The member is read at
    // this point, so a prefix reassigned by a derived fixture is the one that is stopped.
    spec.argv = {"wineserver", "-k"};
    spec.setEnv = {"WINEPREFIX=" + prefix.string()};
    ChildProcess end(spec);
    end.waitForExit(10s);
}

// Starts a program and returns without waiting. The first argument is what Wine runs: a host path,
// a path such as C:\..., or a Wine tool such as reg. The caller owns the process and decides how
// long to wait for it.
std::unique_ptr<ChildProcess> WineSession::runWine(std::vector<std::string> arguments,
                                                   std::vector<std::string> setEnv,
                                                   const std::filesystem::path& workingFolder) {
    ChildProcess::Spec spec;
    spec.argv = {HOVRA_WINE_RUN, prefix.string()};
    spec.argv.insert(spec.argv.end(), arguments.begin(), arguments.end());
    spec.setEnv = desktop.programEnvironment();
    // The Wine desktop is smaller than the screen around it, and both scale alike: 1536 x 1050
    // within 1920 x 1200 at 144 dpi.
    spec.setEnv.push_back("HOVRA_WINE_DESKTOP=" + std::to_string(at(1024)) + "x" +
                          std::to_string(at(700)));
    spec.setEnv.push_back("HOVRA_WINE_DPI=" + std::to_string(FDpi));
    spec.setEnv.insert(spec.setEnv.end(), setEnv.begin(), setEnv.end());
    // These variables would point the child at the display and session of whoever runs the tests,
    // not at the virtual desktop.
    spec.unsetEnv = {"WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER",
                     "DBUS_SESSION_BUS_ADDRESS"};
    spec.workingFolder = workingFolder.empty() ? program.folder() : workingFolder;
    // The counter gives each start its own file, so a later process does not overwrite the output
    // of one that is still being read.
    spec.outputFile = program.folder() / ("wine-" + std::to_string(++FStarts) + ".txt");
    return std::make_unique<ChildProcess>(spec);
}

// Runs the probe from a copy in the program's folder, for checks that depend on where the
// executable lies. The copy stays there and is overwritten by the next call; a failed copy throws.
std::optional<int> WineSession::runProbeBesideProgram(std::vector<std::string> arguments,
                                                      std::vector<std::string> setEnv) {
    const std::filesystem::path copy = program.folder() / "wine_probe.exe";
    std::filesystem::copy_file(windowsBuild() / "tests" / "wine" / "wine_probe.exe", copy,
                               std::filesystem::copy_options::overwrite_existing);
    arguments.insert(arguments.begin(), copy.string());
    auto process = runWine(std::move(arguments), std::move(setEnv));
    return process->waitForExit(ProbeAnswer);
}

// Runs one probe command to its end. The output is handed over whatever the status, so callers can
// print it after a failure. An empty status compares unequal to 0, so a test for `!= 0` covers a
// missing exit status as well as an error code.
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
    return readProbeWindow({"window", title, std::to_string(x), std::to_string(y),
                            std::to_string(width), std::to_string(height)},
                           title);
}

WineSession::ProbeWindow WineSession::openMaximisedWindow(const std::string& title) {
    return readProbeWindow({"maximised", title}, title);
}

WineSession::ProbeWindow WineSession::openDrawnWindow(const std::string& kind,
                                                      const std::string& title, int x, int y,
                                                      int width, int height) {
    return readProbeWindow({"drawn", kind, title, std::to_string(x), std::to_string(y),
                            std::to_string(width), std::to_string(height)},
                           title);
}

// Starts a probe that keeps its window open, and polls its output until the window has been
// described. The returned window holds the process, so the caller decides how long it lives.
WineSession::ProbeWindow WineSession::readProbeWindow(std::vector<std::string> arguments,
                                                      const std::string& title) {
    ProbeWindow window;
    arguments.insert(arguments.begin(),
                     (windowsBuild() / "tests" / "wine" / "wine_probe.exe").string());
    window.process = runWine(std::move(arguments));
    // Each poll parses the whole output again from the start, so lines that were incomplete last
    // time are simply read anew. The metrics line ends the parse, which means window, buttons and
    // bar are picked up only if they come before it.
    const bool ready = waitUntil(FirstStart, [&] {
        std::istringstream output(window.process->output());
        std::string word;
        while (output >> word) {
            if (word == "window") {
                std::string handle;
                output >> handle >> window.rect.left >> window.rect.top >> window.rect.right >>
                    window.rect.bottom;
            } else if (word == "buttons") {
                output >> window.buttonsLeft;
            } else if (word == "bar") {
                ProbeWindow::Bar bar;
                output >> bar.buttonsLeft >> bar.dragLeft >> bar.bandTop >> bar.bandBottom;
                window.bar = bar;
            } else if (word == "metrics") {
                output >> window.frameY >> window.captionY >> window.buttonX >> window.dpi;
                return true;
            }
        }
        // A probe that has ended will print no more, so waiting stops early instead of using up
        // the whole of FirstStart.
        return !window.process->running();
    });
    // ready is also true when the process ended without its metrics; the button width of 0 tells
    // that case apart. The failure is not fatal, and the caller still gets the incomplete window.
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

// The title of a window of this class, or nothing if the probe finds none. An empty title comes
// back as an empty string, which is not the same as no window.
std::optional<std::string> WineSession::titleOfClass(const std::string& windowClass) {
    std::string output;
    if (probe({"title-of-class", windowClass}, &output) != 0) {
        return std::nullopt;
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("title ", 0) == 0) {
            // Drops the leading "title " (6 characters) and a trailing carriage return. For "title
            // Hovra0.02\r" the last other character is at 14, so 14 + 1 - 6 = 9 characters are
            // kept.
            return line.substr(6, line.find_last_not_of('\r') + 1 - 6);
        }
    }
    return std::nullopt;
}

// Moves the window through the probe and returns the milliseconds it reports after the word
// "followed". Any other answer, or a status other than 0, gives nothing.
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

// A failed probe is recorded as a test failure but does not stop the test; the state returned then
// holds only what could be parsed.
WineSession::DesktopState WineSession::state() {
    std::string output;
    EXPECT_EQ(probe({"state"}, &output), 0) << output;
    DesktopState found;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("foreground ", 0) == 0) {
            // Searching from 11, just after "foreground ", skips the next word and finds the blank
            // before the title, which may contain blanks itself. Without that blank the title is
            // empty.
            const std::size_t title = line.find(' ', 11);
            found.foregroundTitle = title == std::string::npos ? "" : line.substr(title + 1);
            if (!found.foregroundTitle.empty() && found.foregroundTitle.back() == '\r') {
                found.foregroundTitle.pop_back();
            }
        } else if (line.rfind("menus ", 0) == 0) {
            found.menus = std::stoi(line.substr(6));
        } else if (line.rfind("menu ", 0) == 0) {
            std::istringstream rect(line.substr(5));
            WindowRect menu;
            if (rect >> menu.left >> menu.top >> menu.right >> menu.bottom) {
                found.menuRects.push_back(menu);
            }
        }
    }
    return found;
}

// Asks the same probe command as windowArea, whose answer carries both rectangles; this one takes
// the numbers after "client", the other those after "window".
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

std::optional<WindowRect> WineSession::windowArea(const std::string& title) {
    std::string output;
    if (probe({"client", title}, &output) != 0) {
        return std::nullopt;
    }
    std::istringstream words(output);
    std::string word;
    WindowRect rect;
    while (words >> word) {
        if (word == "window" && words >> rect.left >> rect.top >> rect.right >> rect.bottom) {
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
    // Stored before the status is looked at, so the output of a failed call is kept too.
    FLastProbeOutput = output;
    if (status != 0) {
        return std::nullopt;
    }
    std::optional<std::string> text = lineAfter(output, "tooltip");
    // The probe prints a line break as a backslash and an n to keep the tooltip on one line; each
    // such pair becomes a real newline again. The search can resume at the same place because the
    // newline put there cannot match.
    for (std::size_t at = 0; text && (at = text->find("\\n", at)) != std::string::npos;) {
        text->replace(at, 2, "\n");
    }
    return text;
}

// Splits the answer at its first blank: a decimal number, then the rest of the line with any
// blanks of its own. A missing line and a line without a blank both give nothing.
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

// Asks for the object at a screen point; with runDefaultAction the extra word "do" is passed to
// the probe as well.
std::optional<std::string> WineSession::accessibleAt(int x, int y, bool runDefaultAction) {
    std::vector<std::string> arguments = {"point", std::to_string(x), std::to_string(y)};
    if (runDefaultAction) {
        arguments.emplace_back("do");
    }
    std::string output;
    const std::optional<int> status = probe(arguments, &output);
    FLastProbeOutput = output;
    return status == 0 ? lineAfter(output, "point") : std::nullopt;
}

// One entry per tab-separated "control" line. A failed probe also gives an empty list, so
// FLastProbeOutput is what tells it from a window without controls.
std::vector<WineSession::AccessibleControl>
WineSession::accessibleControls(const std::string& title) {
    std::string output;
    std::vector<AccessibleControl> controls;
    if (probe({"controls", title}, &output) != 0) {
        FLastProbeOutput = output;
        return controls;
    }
    FLastProbeOutput = output;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '\t');) {
            fields.push_back(field);
        }
        // getline yields no field after a final tab, so "control\t42\t0\tName\t" splits into four.
        // Adding the empty fifth keeps the line from being skipped below.
        if (!line.empty() && line.back() == '\t') {
            fields.emplace_back(); // an empty value
        }
        if (fields.size() != 5 || fields[0] != "control") {
            continue;
        }
        AccessibleControl control;
        control.role = std::stol(fields[1]);
        control.state = static_cast<long>(std::stoul(fields[2], nullptr, 16));
        // A lone "-" marks an absent text. For the name that becomes an empty string, but the
        // value stays unset, so no value and an empty value remain distinct.
        control.name = fields[3] == "-" ? "" : fields[3];
        if (fields[4] != "-") {
            control.value = fields[4];
        }
        controls.push_back(std::move(control));
    }
    return controls;
}

std::optional<std::uint64_t> WineSession::reportsHeard() {
    std::string output;
    if (probe({"reports"}, &output) != 0) {
        return std::nullopt;
    }
    std::istringstream words(output);
    std::string word;
    std::uint64_t heard = 0;
    if (words >> word >> heard && word == "reports") {
        return heard;
    }
    return std::nullopt;
}

// The probe has to finish within ProbeAnswer, so `seconds` must stay well below 30. The result is
// the number the probe says it raised, not seconds times rate.
std::optional<long long> WineSession::raiseForeignEvents(int seconds, int rate) {
    std::string output;
    if (probe({"noise", std::to_string(seconds), std::to_string(rate)}, &output) != 0) {
        ADD_FAILURE() << "the probe's noise failed: " << output;
        return std::nullopt;
    }
    std::istringstream words(output);
    std::string word;
    long long raised = 0;
    if (words >> word >> raised && word == "raised") {
        return raised;
    }
    return std::nullopt;
}

// Both words are expected in the output separately from the exit status, so a test can fail here
// even where true is returned.
bool WineSession::endSession() {
    std::string output;
    const std::optional<int> status = probe({"end-session"}, &output);
    EXPECT_NE(output.find("YES"), std::string::npos) << output;
    EXPECT_NE(output.find("ended"), std::string::npos) << output;
    return status == 0;
}

// Like probe, but runs the given program itself, such as {"reg", "query", key}, and fills the
// output whatever the status.
std::optional<int> WineSession::runInPrefix(std::vector<std::string> arguments,
                                            std::string* output) {
    auto process = runWine(std::move(arguments));
    const std::optional<int> status = process->waitForExit(ProbeAnswer);
    if (output != nullptr) {
        *output = process->output();
    }
    return status;
}

std::unique_ptr<ChildProcess> WineSession::startClock(std::vector<std::string> setEnv,
                                                      const std::filesystem::path& workingFolder) {
    return runWine({program.program().string()}, std::move(setEnv), workingFolder);
}

// Allows 3 s for the strip to go, then requires that it stays unreadable for 1.5 s, so a strip
// that only flickers off does not count as hidden. A true result therefore takes at least 1.5 s.
bool WineSession::staysHidden() {
    const bool hidden = waitUntil(3s, [&] { return !screen.readStrip(); }) &&
                        !waitUntil(1500ms, [&] { return screen.readStrip().has_value(); });
    keepScreenshot();
    return hidden;
}

// Waits for a strip at exactly the place computed for its own caption, since the field's width
// depends on the caption's length. The screenshot is kept on a timeout too.
std::optional<StripReading> WineSession::stripOver(const ProbeWindow& window,
                                                   std::chrono::milliseconds timeout) {
    auto reading = waitForStrip(timeout, [&](const StripReading& r) {
        return r.field == besideButtonsField(window, r.caption);
    });
    keepScreenshot();
    return reading;
}

std::u16string WineSession::captionAt(const ShownParts& parts, std::time_t when) {
    return expectedCaption(parts, when, "A");
}

// The strip's inner field, for a strip whose outer right edge is `right`, centred in the given
// band. With factor 1, captionY 31 and a band from 100 to 130, the strip is 18 rows high and
// starts at 106; taking one pixel off each side leaves a field at 107, 16 high. A caption of 20
// characters makes the strip 6 * 20 + 8 = 128 wide and the field 126.
ScreenRect WineSession::fieldAt(const ProbeWindow& window, std::int32_t right, std::int32_t bandTop,
                                std::int32_t bandBottom, std::u16string_view caption) const {
    const std::int32_t f = glyphFactor();
    const std::int32_t width = (6 * static_cast<std::int32_t>(caption.size()) + 8) * f;
    const std::int32_t rule = window.captionY - 1;
    // Captions up to 24 rows per factor are filled down to the row above the last; taller ones get
    // at most 18 rows per factor, which leaves room for the centring below.
    const std::int32_t rows = window.captionY <= 24 * f ? rule : std::min(rule, (9 + 9) * f);
    const std::int32_t height = std::min(rows, bandBottom - bandTop);
    const std::int32_t top = bandTop + (bandBottom - bandTop - height) / 2;
    return ScreenRect{right - width + f, top + f, width - 2 * f, height - 2 * f};
}

// Works out the right edge from the metrics alone: with rect.right 760, frameY 4 and buttonX 18 it
// is 760 - 4 - 72 - 2 = 682. besideButtonsField starts from the buttons' edge that the probe
// printed instead.
ScreenRect WineSession::formulaField(const ProbeWindow& window, std::u16string_view caption) const {
    // The rule's rows less one at the bar's top, or a taller bar's centred rows.
    const std::int32_t top = window.rect.top + window.frameY;
    return fieldAt(window, window.rect.right - window.frameY - 4 * window.buttonX - 2, top,
                   top + window.captionY - 1, caption);
}

ScreenRect WineSession::besideButtonsField(const ProbeWindow& window,
                                           std::u16string_view caption) const {
    const std::int32_t top = window.rect.top + window.frameY;
    return fieldAt(window, window.buttonsLeft - 2, top, top + window.captionY - 1, caption);
}

// For windows whose probe printed a "bar" line. Without one a default Bar is used, so the call
// does not throw but its result says nothing about the window.
ScreenRect WineSession::dragAreaField(const ProbeWindow& window,
                                      std::u16string_view caption) const {
    const ProbeWindow::Bar bar = window.bar.value_or(ProbeWindow::Bar{});
    return fieldAt(window, bar.buttonsLeft - 2, bar.bandTop, bar.bandBottom, caption);
}

// Right-clicks the middle of the strip and picks an entry by its letter. The key is sent only once
// one menu is open, as it would otherwise go to whatever has the focus. A failed assertion leaves
// this method only, so the calling test goes on.
void WineSession::chooseFromMenu(const StripReading& strip, const std::string& letter) {
    desktop.click(strip.field.x + strip.field.width / 2, strip.field.y + strip.field.height / 2, 3);
    ASSERT_TRUE(waitUntil(5s, [&] { return state().menus == 1; })) << "no menu opened";
    keepScreenshot();
    key(letter);
}

// Waits for the window to appear or, with `shown` false, to go. The last reading is returned
// either way, so after waiting for it to go an empty result is the success.
std::optional<WindowRect> WineSession::waitForWindow(const std::string& title, bool shown) {
    std::optional<WindowRect> client;
    waitUntil(15s, [&] {
        client = clientArea(title);
        return client.has_value() == shown;
    });
    return client;
}

// x and y are pixels from the client area's corner and are not scaled here; at other scales the
// caller converts design values with at().
void WineSession::clickAt(const WindowRect& client, int x, int y) {
    desktop.click(client.left + x, client.top + y, 1);
}

// Sends the key to the window that has the focus on the virtual desktop, so the target must be
// activated first.
void WineSession::key(const std::string& name) {
    ChildProcess::Spec spec;
    spec.argv = {"xdotool", "key", name};
    spec.setEnv = desktop.programEnvironment();
    ChildProcess tool(spec);
    EXPECT_EQ(tool.waitForExit(5s), 0) << "xdotool key " << name;
}

// Needs a running test, because current_test_info is null outside one.
void WineSession::keepScreenshot() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test->name();
    // Names of parameterised tests contain a slash, which would be taken for a folder in the file
    // name.
    std::replace(name.begin(), name.end(), '/', '-');
    const auto file = screen.saveScreenshot("wine-" + name + "-" + std::to_string(++FScreenshots));
    std::printf("screenshot: %s\n", file.c_str());
}

namespace {

// Cuts the rectangle to the picture first, so windows partly off the screen work; one wholly
// outside gives an empty image and the loops do not run.
RgbImage cropped(const RgbImage& whole, const WindowRect& rect) {
    const std::int32_t left = std::max(rect.left, 0);
    const std::int32_t top = std::max(rect.top, 0);
    const std::int32_t right = std::min(rect.right, whole.width);
    const std::int32_t bottom = std::min(rect.bottom, whole.height);
    RgbImage picture(std::max(right - left, 0), std::max(bottom - top, 0));
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            picture.at(x, y) = whole.at(left + x, top + y);
        }
    }
    return picture;
}

} // namespace

std::optional<StripReading> WineSession::readStripIn(const WindowRect& area) {
    std::optional<StripReading> reading =
        StripDecoder::builtinFont(glyphFactor()).find(cropped(screen.grab(), area));
    if (reading) {
        // The decoder's positions count from the cropped picture, which begins at the clamped
        // corner. An area at left 200 moves a field at 30 to 230, while one at -4 was cropped from
        // 0 and moves nothing.
        const std::int32_t dx = std::max(area.left, 0);
        const std::int32_t dy = std::max(area.top, 0);
        reading->field.x += dx;
        reading->field.y += dy;
        reading->text.x += dx;
        reading->text.y += dy;
    }
    return reading;
}

// Unlike keepScreenshot it adds no counter, so the caller has to give each picture its own name.
void WineSession::keepPicture(const WindowRect& rect, const std::string& name) {
    const RgbImage picture = cropped(screen.grab(), rect);
    const auto file = ScreenReader::screenshotFolder() / (name + ".png");
    ScreenReader::savePng(picture, file);
    std::printf("picture: %s\n", file.c_str());
}
