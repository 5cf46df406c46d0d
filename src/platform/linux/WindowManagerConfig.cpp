/*
 * Gathers what a window manager's own configuration and theme say about its title-bar buttons:
 * their layout, widths, spacing and borders. ConfigFolders::fromEnvironment settles where to look,
 * and read picks one reader per manager, which finds its files through configFiles and themeFolder
 * and parses them with ConfigText. Metacity's layout comes from the settings reader given to the
 * constructor instead, and runGsettings answers such a query by running the gsettings program for
 * at most about two seconds. Missing files or keys are no error: the readers leave a fact as it
 * was or give it a fallback.
 */
#include "platform/linux/WindowManagerConfig.h"

#include "platform/linux/ConfigText.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; runGsettings passes it on so that the child sees
// the same environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Splits a colon-separated list and keeps the absolute entries in order: "/etc/xdg:conf:/opt/xdg"
// gives /etc/xdg and /opt/xdg. The fallback stands in when the list is unset, empty or has no
// absolute entry at all.
std::vector<fs::path> splitPaths(const char* list, std::vector<fs::path> fallback) {
    if (list == nullptr || list[0] == '\0') {
        return fallback;
    }
    std::vector<fs::path> paths;
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view one = rest.substr(0, colon);
        if (!one.empty() && one.front() == '/') {
            paths.emplace_back(one);
        }
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    return paths.empty() ? fallback : paths;
}

// An unset, empty or relative value gives the fallback; an empty string fails the test because its
// first character is the terminator.
fs::path absoluteOr(const char* value, fs::path fallback) {
    return value != nullptr && value[0] == '/' ? fs::path(value) : fallback;
}

// The error_code overload makes a path that is missing or cannot be examined count as no folder,
// rather than throw.
bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The text of the first of `files` that can be read.
std::optional<std::string> firstText(const std::vector<fs::path>& files) {
    for (const fs::path& file : files) {
        if (auto text = ConfigText::readFile(file)) {
            return text;
        }
    }
    return std::nullopt;
}

// Text that is missing and text that is not a number both end in the fallback, so callers cannot
// tell the two apart.
std::int32_t intOr(const std::optional<std::string>& text, std::int32_t fallback) {
    if (!text) {
        return fallback;
    }
    return ConfigText::toInt(*text).value_or(fallback);
}

// The width of the first picture `base` + one of `suffixes` in `folder`; 0 when none reads.
std::int32_t pictureWidth(const fs::path& folder, std::string_view base,
                          std::initializer_list<std::string_view> suffixes) {
    for (const std::string_view suffix : suffixes) {
        const auto bytes = ConfigText::readFile(folder / (std::string(base) + std::string(suffix)));
        if (bytes) {
            if (const auto width = ConfigText::pictureWidth(*bytes); width && *width > 0) {
                return *width;
            }
        }
    }
    return 0;
}

// Indexes by the enumerator's value, so the widths array must have a slot for each CaptionButton
// passed here. The result is a reference into facts, which the theme readers assign to.
std::int32_t& widthOf(CaptionButtonFacts& facts, CaptionButton button) {
    return facts.widths[static_cast<std::size_t>(button)];
}

// "'appmenu:close'\n", as gsettings prints a string, without its quotes.
std::string printedString(std::string_view printed) {
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == ' ')) {
        printed.remove_suffix(1);
    }
    // The size test keeps a lone quote from matching itself as both ends. For 'appmenu:close', 15
    // characters with its quotes, substr(1, 13) leaves the text between them.
    if (printed.size() >= 2 && printed.front() == printed.back() &&
        (printed.front() == '\'' || printed.front() == '"')) {
        printed = printed.substr(1, printed.size() - 2);
    }
    return std::string(printed);
}

// Reads what `pid` writes to `fd` until it closes it or `deadline` passes.
std::string readUntil(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string out;
    char buffer[512];
    // The limit is tested before each read of at most 512 bytes, so the result can reach 4095 +
    // 512 = 4607 bytes but no more.
    while (out.size() < 4096) {
        // The time left is worked out anew on each pass, so a writer that trickles bytes cannot
        // stretch the wait. The cast drops fractions, so less than a millisecond counts as none.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

} // namespace

// The home folder comes first because the config and data defaults are built on it: with
// HOME=/home/u and no XDG variables, configHome is /home/u/.config. icewmHome stays empty when
// ICEWM_PRIVCFG gives no absolute path, which tells readIceWM to choose the folder itself.
ConfigFolders ConfigFolders::fromEnvironment() {
    ConfigFolders f;
    f.home = absoluteOr(std::getenv("HOME"), "/");
    f.configHome = absoluteOr(std::getenv("XDG_CONFIG_HOME"), f.home / ".config");
    f.configDirs = splitPaths(std::getenv("XDG_CONFIG_DIRS"), {"/etc/xdg"});
    f.dataHome = absoluteOr(std::getenv("XDG_DATA_HOME"), f.home / ".local/share");
    f.dataDirs = splitPaths(std::getenv("XDG_DATA_DIRS"), {"/usr/local/share", "/usr/share"});
    f.icewmHome = absoluteOr(std::getenv("ICEWM_PRIVCFG"), {});
    return f;
}

WindowManagerConfig::WindowManagerConfig(ConfigFolders folders, SettingsReader gsettings)
    : FFolders(std::move(folders)), FGsettings(std::move(gsettings)) {}

// Each reader fills in just the facts its manager's files offer, over the defaults of
// CaptionButtonFacts. An unknown manager gets those defaults with nothing but the manager set.
CaptionButtonFacts WindowManagerConfig::read(WindowManagerKind manager,
                                             const ManagerHints& hints) const {
    CaptionButtonFacts facts;
    facts.manager = manager;
    switch (manager) {
    case WindowManagerKind::Openbox:
        readOpenbox(hints, facts);
        break;
    case WindowManagerKind::Xfwm4:
        readXfwm4(facts);
        break;
    case WindowManagerKind::Fluxbox:
        readFluxbox(facts);
        break;
    case WindowManagerKind::IceWM:
        readIceWM(facts);
        break;
    case WindowManagerKind::Metacity:
        readMetacity(facts);
        break;
    case WindowManagerKind::KWin:
        readKWin(facts);
        break;
    case WindowManagerKind::Unknown:
        break;
    }
    return facts;
}

// The order is the precedence: the user's own file, then the system folders as configured.
// firstText stops at the first readable one, while readKWin goes on until a file holds its key.
std::vector<fs::path> WindowManagerConfig::configFiles(const fs::path& relative) const {
    std::vector<fs::path> files{FFolders.configHome / relative};
    for (const fs::path& dir : FFolders.configDirs) {
        files.push_back(dir / relative);
    }
    return files;
}

// Looks for root/name/sub and returns the first that is a folder, the user's themes before the
// shared ones; a theme lacking the wanted subfolder in one root can still be found in a later one.
// An absolute name is joined with sub without checking that it exists. An empty path means no
// theme was found.
fs::path WindowManagerConfig::themeFolder(std::string_view name, std::string_view sub) const {
    if (name.empty()) {
        return {};
    }
    if (name.front() == '/') {
        return fs::path(name) / sub;
    }
    std::vector<fs::path> roots{FFolders.home / ".themes", FFolders.dataHome / "themes"};
    for (const fs::path& dir : FFolders.dataDirs) {
        roots.push_back(dir / "themes");
    }
    for (const fs::path& root : roots) {
        const fs::path folder = root / name / sub;
        if (isFolder(folder)) {
            return folder;
        }
    }
    return {};
}

// rc.xml (the file openbox names on the root, else the XDG one): <theme><titleLayout> and the
// theme's name; the theme's themerc: padding.width, padding.height, border.width.
void WindowManagerConfig::readOpenbox(const ManagerHints& hints, CaptionButtonFacts& facts) const {
    // A file named by the hints is the sole candidate: if it cannot be read, the XDG files are not
    // tried in its place.
    const std::optional<std::string> rc =
        hints.openboxConfigFile.empty() ? firstText(configFiles("openbox/rc.xml"))
                                        : ConfigText::readFile(fs::path(hints.openboxConfigFile));
    // The theme from the hints wins; the name in rc.xml counts when the hints give none, and
    // Clearlooks when neither does.
    std::string theme = hints.openboxTheme;
    if (rc) {
        facts.layout = ConfigText::xmlText(*rc, "theme", "titleLayout").value_or("");
        if (theme.empty()) {
            theme = ConfigText::xmlText(*rc, "theme", "name").value_or("");
        }
    }
    const fs::path folder = themeFolder(theme.empty() ? "Clearlooks" : theme, "openbox-3");
    const auto themerc = folder.empty() ? std::nullopt : ConfigText::readFile(folder / "themerc");
    if (!themerc) {
        return;
    }
    // In a themerc that was read, a missing or non-numeric key gives -1. Without a themerc the
    // function has returned already and these facts keep their defaults.
    facts.paddingX = intOr(ConfigText::value(*themerc, "padding.width", ':'), -1);
    facts.paddingY = intOr(ConfigText::value(*themerc, "padding.height", ':'), -1);
    facts.border = intOr(ConfigText::value(*themerc, "border.width", ':'), -1);
}

// xfconf's channel file (else xfwm4's defaults file): button_layout, theme, button_spacing,
// button_offset; the theme's themerc may set the last two again, and its pictures give the
// buttons' widths.
void WindowManagerConfig::readXfwm4(CaptionButtonFacts& facts) const {
    const auto channel = firstText(configFiles("xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml"));
    std::vector<fs::path> defaultFiles;
    for (const fs::path& dir : FFolders.dataDirs) {
        defaultFiles.push_back(dir / "xfwm4/defaults");
    }
    const auto defaults = firstText(defaultFiles);
    // Falls back key by key, not file by file: a channel file that sets the theme but no
    // button_layout still takes the layout from the defaults file.
    const auto setting = [&](std::string_view key) -> std::optional<std::string> {
        if (channel) {
            if (auto v = ConfigText::xfconfValue(*channel, key)) {
                return v;
            }
        }
        return defaults ? ConfigText::value(*defaults, key, '=') : std::nullopt;
    };
    facts.layout = setting("button_layout").value_or("");
    facts.spacing = intOr(setting("button_spacing"), -1);
    facts.offset = intOr(setting("button_offset"), -1);

    const fs::path folder = themeFolder(setting("theme").value_or("Default"), "xfwm4");
    if (folder.empty()) {
        return;
    }
    if (const auto themerc = ConfigText::readFile(folder / "themerc")) {
        // The value set so far is the fallback here, so a themerc without the key, or with text
        // that is no number, leaves the user's setting in place.
        facts.spacing = intOr(ConfigText::value(*themerc, "button_spacing", '='), facts.spacing);
        facts.offset = intOr(ConfigText::value(*themerc, "button_offset", '='), facts.offset);
    }
    // Pairs each button with xfwm4's own picture name, which can differ from the enumerator: the
    // minimize button's picture is "hide".
    static constexpr std::pair<CaptionButton, std::string_view> pictures[] = {
        {CaptionButton::Menu, "menu"},     {CaptionButton::Shade, "shade"},
        {CaptionButton::Minimize, "hide"}, {CaptionButton::Maximize, "maximize"},
        {CaptionButton::Close, "close"},   {CaptionButton::AllDesktops, "stick"}};
    for (const auto& [button, name] : pictures) {
        // A button without a readable picture gets width 0.
        widthOf(facts, button) = pictureWidth(folder, name, {"-active.png", "-active.xpm"});
    }
}

// ~/.fluxbox/init: session.screen0.titlebar.right and the style file, whose bevel width sets
// the buttons' size.
void WindowManagerConfig::readFluxbox(CaptionButtonFacts& facts) const {
    const auto init = ConfigText::readFile(FFolders.home / ".fluxbox/init");
    if (!init) {
        return;
    }
    // Spellings are tried in this order and the first one present decides; if none is there, the
    // layout keeps its default.
    for (const std::string_view key :
         {"session.screen0.titlebar.right", "session.screen0.Titlebar.Right",
          "session.titlebar.right"}) {
        if (auto layout = ConfigText::value(*init, key, ':')) {
            facts.layout = *layout;
            break;
        }
    }
    std::string styleFile = ConfigText::value(*init, "session.styleFile", ':').value_or("");
    // Both characters of "~/" must go: joining a path that still began with a slash would replace
    // the home folder instead of extending it. "~/styles/a" becomes home/styles/a.
    if (styleFile.starts_with("~/")) {
        styleFile = (FFolders.home / styleFile.substr(2)).string();
    }
    if (styleFile.empty()) {
        return;
    }
    // A style may be a folder, whose settings are then in its theme.cfg, or a single file.
    const fs::path style =
        isFolder(styleFile) ? fs::path(styleFile) / "theme.cfg" : fs::path(styleFile);
    if (const auto text = ConfigText::readFile(style)) {
        for (const std::string_view key :
             {"window.bevelWidth", "*.bevelWidth", "*bevelWidth", "bevelWidth"}) {
            // The first key present ends the search even when its value is no number, in which
            // case the padding becomes -1.
            if (const auto bevel = ConfigText::value(*text, key, ':')) {
                facts.paddingX = intOr(bevel, -1);
                break;
            }
        }
    }
}

// IceWM: the theme named in `theme`; TitleButtonsRight, TitleButtonsSupported and Look from
// the preferences, overridden by the theme, overridden by prefoverride; the buttons' widths
// from the theme's pictures.
void WindowManagerConfig::readIceWM(CaptionButtonFacts& facts) const {
    // The user's folder is ICEWM_PRIVCFG if given, else icewm under the config folder if that
    // exists, else ~/.icewm.
    fs::path own = FFolders.icewmHome;
    if (own.empty()) {
        own = isFolder(FFolders.configHome / "icewm") ? FFolders.configHome / "icewm"
                                                      : FFolders.home / ".icewm";
    }
    std::vector<fs::path> shared{"/etc/icewm"};
    for (const fs::path& dir : FFolders.dataDirs) {
        shared.push_back(dir / "icewm");
    }
    // Finds a file by name in the user's folder first, then in /etc/icewm, then in the data
    // folders, and takes the first readable one whole; files of the same name are not merged.
    const auto lookUp = [&](std::string_view name) {
        std::vector<fs::path> files{own / name};
        for (const fs::path& dir : shared) {
            files.push_back(dir / name);
        }
        return firstText(files);
    };

    // The lambda runs at once, so a missing `theme` file and a file without a Theme key both lead
    // to the default theme.
    const std::string themeName =
        [&] {
            const auto text = lookUp("theme");
            return text ? ConfigText::value(*text, "Theme", '=') : std::nullopt;
        }()
            .value_or("default/default.theme");
    // Stays empty when no root has a readable theme of that name; the pictures are then skipped
    // further down.
    fs::path themeFile;
    std::vector<fs::path> themeRoots{own};
    themeRoots.insert(themeRoots.end(), shared.begin(), shared.end());
    for (const fs::path& dir : themeRoots) {
        if (ConfigText::readFile(dir / "themes" / themeName)) {
            themeFile = dir / "themes" / themeName;
            break;
        }
    }
    // The order matters: each later layer overrides the earlier ones key by key. If the
    // preferences list "xmi" for TitleButtonsRight and the theme lists "x", the layout ends as
    // "x"; a layer without the key changes nothing.
    std::vector<std::optional<std::string>> layers{lookUp("preferences"),
                                                   ConfigText::readFile(themeFile),
                                                   ConfigText::readFile(own / "prefoverride")};
    std::string look = "pixmap";
    for (const auto& layer : layers) {
        if (!layer) {
            continue;
        }
        facts.layout = ConfigText::value(*layer, "TitleButtonsRight", '=').value_or(facts.layout);
        facts.supported =
            ConfigText::value(*layer, "TitleButtonsSupported", '=').value_or(facts.supported);
        look = ConfigText::value(*layer, "Look", '=').value_or(look);
    }

    // Has to come before the return below: "win95" is not among the looks that go on to the
    // pictures, and the inset applies even without a theme file.
    if (look == "win95") {
        facts.widthInset = 3;
    }
    if (themeFile.empty() ||
        (look != "pixmap" && look != "metal" && look != "gtk" && look != "flat")) {
        return;
    }
    // The pictures lie beside the theme file: for themes/default/default.theme the folder is
    // themes/default.
    const fs::path folder = themeFile.parent_path();
    static constexpr std::pair<CaptionButton, std::string_view> pictures[] = {
        {CaptionButton::Close, "close"},       {CaptionButton::Maximize, "maximize"},
        {CaptionButton::Minimize, "minimize"}, {CaptionButton::Hide, "hide"},
        {CaptionButton::Shade, "rollup"},      {CaptionButton::Depth, "depth"}};
    for (const auto& [button, name] : pictures) {
        widthOf(facts, button) = pictureWidth(folder, name, {"A.xpm", "A.png", ".xpm", ".png"});
    }
    // The offset is the width of this picture, or 0 when the theme has none that reads.
    facts.offset = pictureWidth(folder, "titleAQ", {".xpm", ".png"});
}

// Metacity takes GNOME's layout: org.gnome.desktop.wm.preferences button-layout.
void WindowManagerConfig::readMetacity(CaptionButtonFacts& facts) const {
    // The reader returns the value as gsettings prints it, quotes and newline included, so it is
    // stripped first; an empty answer gives an empty layout.
    facts.layout = printedString(FGsettings("org.gnome.desktop.wm.preferences", "button-layout"));
}

// kwinrc, [org.kde.kdecoration2] ButtonsOnRight; the user's file before the system's.
void WindowManagerConfig::readKWin(CaptionButtonFacts& facts) const {
    // A file without the key does not end the search, so a user's kwinrc that says nothing about
    // buttons lets a system one decide.
    for (const fs::path& file : configFiles("kwinrc")) {
        if (const auto text = ConfigText::readFile(file)) {
            if (auto layout =
                    ConfigText::iniValue(*text, "org.kde.kdecoration2", "ButtonsOnRight")) {
                facts.layout = *layout;
                return;
            }
        }
    }
}

// Returns the raw printed text, or an empty string when the pipe or the spawn fails, the program
// exits with an error, or it is still running at the deadline.
std::string WindowManagerConfig::runGsettings(std::string_view schema, std::string_view key) {
    int out[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes as its
    // standard output does not carry the flag and stays open.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // argv needs writable, null-terminated text, which a string_view does not promise, hence the
    // copies; they must outlive the spawn call.
    std::string schemaText(schema), keyText(key);
    char get[] = "get";
    char program[] = "gsettings";
    char* argv[] = {program, get, schemaText.data(), keyText.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    // The parent's write end is closed next: while it stayed open, readUntil would see no end of
    // file and would wait out the whole deadline.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string printed;
    if (spawned == 0) {
        // One deadline covers both reading the output and waiting for the exit, so the two
        // together take about two seconds at most.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        printed = readUntil(out[0], deadline);
        int status = 0;
        pid_t done = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs; the empty poll in the loop
        // sleeps 5 ms between tries.
        while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            ::poll(nullptr, 0, 5);
        }
        // After the kill, a blocking waitpid collects the child so that no zombie is left behind.
        // The exit status is examined only when waitpid returned this pid, since otherwise it was
        // never filled in.
        if (done == 0) {
            ::kill(pid, SIGKILL); // it hangs: no answer rather than a frozen clock
            ::waitpid(pid, &status, 0);
            printed.clear();
        } else if (done == pid && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            printed.clear();
        }
    }
    ::close(out[0]);
    return printed;
}
