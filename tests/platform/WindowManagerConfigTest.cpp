/*
 * Checks how the caption button settings of several X11 and Wayland window managers are found and
 * read. Most tests write small config and theme files into a temporary home and system tree, read
 * them for one manager, and compare layout, padding, spacing and button widths. Many place the
 * same setting in two files with different values, so the result tells which file wins. The last
 * two use what the machine has: the installed default themes, and the gsettings command with a
 * redirected environment. Both may skip when those are not installed.
 */
#include "platform/linux/WindowManagerConfig.h"

#include "core/app/WindowFacts.h"
#include "support/SkipOutsideCi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using K = WindowManagerKind;
using B = CaptionButton;

// The style of a window with minimize, maximize and close buttons, for the total widths computed
// from the installed themes.
constexpr std::uint32_t Normal = WindowStyle::Visible | WindowStyle::Caption |
                                 WindowStyle::SysMenu | WindowStyle::MinimizeBox |
                                 WindowStyle::MaximizeBox;

// The enum value is the index into widths, so the order of CaptionButton and that array belong
// together.
std::int32_t widthOf(const CaptionButtonFacts& facts, B button) {
    return facts.widths[static_cast<std::size_t>(button)];
}

// Just the header of an XPM picture: width, height, one colour, one character per pixel. No pixel
// rows follow, which is enough as long as a button's width is taken from the header.
std::string xpm(int width, int height) {
    return "/* XPM */\nstatic char * b_xpm[] = {\n\"" + std::to_string(width) + " " +
           std::to_string(height) + " 1 1\",\n\"a c #000000\"};\n";
}

// A home folder with the XDG folders inside it and a data folder of its own for the system's
// shared files; the settings reader answers from `gnomeLayout`.
class WindowManagerConfigTest : public testing::Test {
protected:
    WindowManagerConfigTest() {
        std::string pattern = (fs::temp_directory_path() / "hovra-wm-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in pattern, so it needs a writable
        // string and the folder must be taken from its result.
        root_ = ::mkdtemp(pattern.data());
        folders.home = root_ / "home";
        folders.configHome = root_ / "home/.config";
        folders.configDirs = {root_ / "etc/xdg"};
        folders.dataHome = root_ / "home/.local/share";
        folders.dataDirs = {root_ / "usr/share"};
    }
    ~WindowManagerConfigTest() override { fs::remove_all(root_); }

    // Creates missing parent folders and replaces an existing file, so a test can write the same
    // path again to change a setting.
    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // Builds a new WindowManagerConfig for every call, so files written between two reads count
    // and nothing kept from an earlier read can hide them. The last settings query is left in
    // asked.
    CaptionButtonFacts read(K kind, const ManagerHints& hints = {}) {
        return WindowManagerConfig(folders,
                                   [this](std::string_view schema, std::string_view key) {
                                       asked = std::string(schema) + " " + std::string(key);
                                       return gnomeLayout;
                                   })
            .read(kind, hints);
    }

    fs::path root_;
    ConfigFolders folders;
    std::string gnomeLayout;
    std::string asked;
};

// With no files at all, -1 stands for a padding or spacing that was not found, as distinct from a
// real 0, which the Fluxbox test reads.
TEST_F(WindowManagerConfigTest, NothingFoundLeavesEveryManagersDefaults) {
    for (const K kind : {K::Openbox, K::Xfwm4, K::Fluxbox, K::IceWM, K::Metacity, K::KWin}) {
        // Default facts with just the manager set, so the widths are compared with whatever the
        // type starts with.
        CaptionButtonFacts expected;
        expected.manager = kind;
        const CaptionButtonFacts facts = read(kind);
        EXPECT_EQ(facts.manager, kind);
        EXPECT_EQ(facts.layout, "") << static_cast<int>(kind);
        EXPECT_EQ(facts.paddingX, -1);
        EXPECT_EQ(facts.spacing, -1);
        EXPECT_EQ(facts.widths, expected.widths);
    }
    EXPECT_EQ(read(K::Unknown), CaptionButtonFacts{});
}

TEST_F(WindowManagerConfigTest, OpenboxReadsTheTitleLayoutAndItsThemesPadding) {
    write(folders.configHome / "openbox/rc.xml",
          "<openbox_config><theme><name>Mine</name><titleLayout>NLSIMC</titleLayout>"
          "</theme></openbox_config>");
    // The folder name has to match the name element in rc.xml, which is how the theme is found.
    write(folders.dataDirs[0] / "themes/Mine/openbox-3/themerc",
          "border.width: 2\npadding.width: 4\npadding.height: 1\n");
    CaptionButtonFacts facts = read(K::Openbox);
    EXPECT_EQ(facts.layout, "NLSIMC");
    EXPECT_EQ(facts.paddingX, 4);
    EXPECT_EQ(facts.paddingY, 1);
    EXPECT_EQ(facts.border, 2);

    // The theme in ~/.themes comes first; the theme and file openbox names on the root win.
    write(folders.home / ".themes/Mine/openbox-3/themerc", "padding.width: 7\n");
    // The system's copy still says 4; 7 can only come from the home folder.
    EXPECT_EQ(read(K::Openbox).paddingX, 7);
    write(root_ / "lxde-rc.xml", "<openbox_config><theme><titleLayout>LC</titleLayout>"
                                 "</theme></openbox_config>");
    write(folders.dataHome / "themes/Other/openbox-3/themerc", "padding.width: 5\n");
    // Both hints override what the user's rc.xml says: the layout comes from the named file and
    // the theme is Other, although rc.xml names Mine.
    facts = read(K::Openbox,
                 {.openboxConfigFile = (root_ / "lxde-rc.xml").string(), .openboxTheme = "Other"});
    EXPECT_EQ(facts.layout, "LC");
    EXPECT_EQ(facts.paddingX, 5);
    // Other sets no height, and the 1 from theme Mine must not leak in, so the value stays unset.
    EXPECT_EQ(facts.paddingY, -1);
}

// This rc.xml names no theme, so the padding of 2 shows that Clearlooks is taken in its place.
TEST_F(WindowManagerConfigTest, OpenboxFallsBackToTheSystemsRcAndClearlooks) {
    write(folders.configDirs[0] / "openbox/rc.xml",
          "<openbox_config><theme><titleLayout>NLC</titleLayout></theme></openbox_config>");
    write(folders.dataDirs[0] / "themes/Clearlooks/openbox-3/themerc", "padding.height: 2\n");
    const CaptionButtonFacts facts = read(K::Openbox);
    EXPECT_EQ(facts.layout, "NLC");
    EXPECT_EQ(facts.paddingY, 2);
}

TEST_F(WindowManagerConfigTest, Xfwm4ReadsXfconfTheThemesSpacingAndItsPictures) {
    write(folders.configHome / "xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml",
          R"(<channel name="xfwm4"><property name="general" type="empty">
  <property name="button_layout" type="string" value="O|HMC"/>
  <property name="button_spacing" type="int" value="0"/>
  <property name="button_offset" type="int" value="3"/>
  <property name="theme" type="string" value="Mine"/></property></channel>)");
    const fs::path theme = folders.dataHome / "themes/Mine/xfwm4";
    // Set to differ from the 0 in xfconf, so the result shows which of the two is used.
    write(theme / "themerc", "button_spacing=2\n");
    write(theme / "close-active.xpm", xpm(25, 29));
    write(theme / "hide-active.xpm", xpm(19, 29));
    // A decoy: if this picture were used the width would be 999 instead of the PNG's 21.
    write(theme / "maximize-active.xpm", xpm(999, 29));
    // The first 24 bytes of a PNG: signature, header length and type, then width 0x15 (21) and
    // height 0x1d (29). The length is passed explicitly because the text holds zero bytes, at
    // which a plain C string would end.
    write(theme / "maximize-active.png",
          std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x15\0\0\0\x1d", 24));
    const CaptionButtonFacts facts = read(K::Xfwm4);
    EXPECT_EQ(facts.layout, "O|HMC");
    EXPECT_EQ(facts.spacing, 2) << "the theme's spacing wins over xfconf's";
    EXPECT_EQ(facts.offset, 3);
    EXPECT_EQ(widthOf(facts, B::Close), 25);
    // Xfwm4 calls this picture "hide", yet its width belongs to the Minimize button.
    EXPECT_EQ(widthOf(facts, B::Minimize), 19);
    EXPECT_EQ(widthOf(facts, B::Maximize), 21) << "a PNG picture comes before an XPM one";
    // No shade picture was written, so the width stays 0.
    EXPECT_EQ(widthOf(facts, B::Shade), 0);
}

// Both the layout and the theme name come from the defaults file here; the picture's width of 21
// proves the theme name was followed too.
TEST_F(WindowManagerConfigTest, Xfwm4WithoutXfconfTakesItsDefaultsFile) {
    write(folders.dataDirs[0] / "xfwm4/defaults", "button_layout=CMH|\ntheme=Default\n");
    write(folders.dataDirs[0] / "themes/Default/xfwm4/close-active.xpm", xpm(21, 29));
    const CaptionButtonFacts facts = read(K::Xfwm4);
    EXPECT_EQ(facts.layout, "CMH|");
    EXPECT_EQ(widthOf(facts, B::Close), 21);
}

TEST_F(WindowManagerConfigTest, FluxboxReadsInitAndTheStylesBevel) {
    // The value follows a tab and the style path starts with a tilde, so both have to be handled.
    // The style is a folder here, with its settings in theme.cfg.
    write(folders.home / ".fluxbox/init",
          "session.screen0.titlebar.right:\tShade Close\nsession.styleFile: ~/.fluxbox/styles/S\n");
    write(folders.home / ".fluxbox/styles/S/theme.cfg", "window.bevelWidth: 2\n");
    CaptionButtonFacts facts = read(K::Fluxbox);
    EXPECT_EQ(facts.layout, "Shade Close");
    EXPECT_EQ(facts.paddingX, 2);

    // The same key in other capitals must still match, and this time the style is a plain file
    // with an absolute path.
    write(folders.home / ".fluxbox/init",
          "session.screen0.Titlebar.Right: Close\nsession.styleFile: " +
              (root_ / "flat-style").string() + "\n");
    // The wildcard key applies to the window's bevel as well, and its 0 has to count as a value
    // found.
    write(root_ / "flat-style", "*bevelWidth: 0\n");
    facts = read(K::Fluxbox);
    EXPECT_EQ(facts.layout, "Close");
    EXPECT_EQ(facts.paddingX, 0);
}

// Each layer changes something the next check can tell apart. The theme's "xmihr" replaces the
// "xm" of preferences for the supported buttons, and prefoverride replaces the "xm" on the right
// with "xmirh".
TEST_F(WindowManagerConfigTest, IceWMLayersPreferencesThemeAndOverride) {
    const fs::path own = folders.home / ".icewm";
    write(own / "theme", "Theme=\"Mine/variant.theme\"\n");
    write(own / "preferences", "TitleButtonsRight=\"xm\"\nTitleButtonsSupported=\"xm\"\n");
    const fs::path theme = folders.dataDirs[0] / "icewm/themes/Mine";
    write(theme / "variant.theme", "Look=pixmap\nTitleButtonsSupported=\"xmihr\"\n");
    // Picture names with the suffix A and without it both count: Close comes from closeA, Minimize
    // from minimize.
    write(theme / "closeA.xpm", xpm(28, 42));
    write(theme / "minimize.xpm", xpm(18, 42));
    write(theme / "titleAQ.xpm", xpm(3, 19));
    write(own / "prefoverride", "TitleButtonsRight=\"xmirh\"\n");
    CaptionButtonFacts facts = read(K::IceWM);
    EXPECT_EQ(facts.layout, "xmirh");
    EXPECT_EQ(facts.supported, "xmihr");
    EXPECT_EQ(widthOf(facts, B::Close), 28);
    EXPECT_EQ(widthOf(facts, B::Minimize), 18);
    EXPECT_EQ(widthOf(facts, B::Maximize), 0);
    // The offset is the width of titleAQ.xpm, 3 pixels.
    EXPECT_EQ(facts.offset, 3);
    EXPECT_EQ(facts.widthInset, 0);

    // $ICEWM_PRIVCFG replaces ~/.icewm; a win95 look draws no pictures.
    folders.icewmHome = root_ / "private";
    write(root_ / "private/theme", "Theme=Mine/variant.theme\n");
    write(root_ / "private/prefoverride", "Look=win95\n");
    facts = read(K::IceWM);
    EXPECT_EQ(facts.layout, "");
    EXPECT_EQ(facts.widthInset, 3);
    EXPECT_EQ(widthOf(facts, B::Close), 0);
}

// Both places hold a preferences file; "x" rather than "xm" shows that the one under the config
// home is taken.
TEST_F(WindowManagerConfigTest, IceWMFindsItsConfigurationUnderXdgConfigHome) {
    write(folders.configHome / "icewm/preferences", "TitleButtonsRight=\"x\"\n");
    write(folders.home / ".icewm/preferences", "TitleButtonsRight=\"xm\"\n");
    EXPECT_EQ(read(K::IceWM).layout, "x");
}

TEST_F(WindowManagerConfigTest, MetacityAsksGnomesButtonLayout) {
    // Quotes and newline as gsettings prints them; the layout must come back without either.
    gnomeLayout = "'menu:minimize,close'\n";
    EXPECT_EQ(read(K::Metacity).layout, "menu:minimize,close");
    EXPECT_EQ(asked, "org.gnome.desktop.wm.preferences button-layout");
    gnomeLayout = "";
    EXPECT_EQ(read(K::Metacity).layout, "");
}

// The system file is read on its own first, which proves it is found at all before the user's file
// overrides it.
TEST_F(WindowManagerConfigTest, KWinReadsTheUsersKwinrcBeforeTheSystems) {
    write(folders.configDirs[0] / "kwinrc", "[org.kde.kdecoration2]\nButtonsOnRight=X\n");
    EXPECT_EQ(read(K::KWin).layout, "X");
    write(folders.configHome / "kwinrc", "[org.kde.kdecoration2]\nButtonsOnRight=LIAX\n");
    EXPECT_EQ(read(K::KWin).layout, "LIAX");
}

// The managers' own files as Debian installs them.
TEST(WindowManagerConfigInstalled, ReadsTheDefaultThemesOfThisSystem) {
    ConfigFolders folders;
    // Paths that do not exist keep the settings of whoever runs the test out of the result,
    // leaving /usr/share as the one source.
    folders.home = "/nonexistent";
    folders.configHome = "/nonexistent/.config";
    folders.dataHome = "/nonexistent/.local/share";
    folders.dataDirs = {"/usr/share"};
    const WindowManagerConfig config(folders, [](auto, auto) { return std::string(); });
    if (!fs::exists("/usr/share/icewm/themes/default/default.theme") ||
        !fs::exists("/usr/share/themes/Default/xfwm4/themerc") ||
        !fs::exists("/usr/share/themes/Clearlooks/openbox-3/themerc")) {
        HOVRA_SKIP_OUTSIDE_CI("icewm, xfwm4 or openbox is not installed (scripts/install-deps)");
    }
    // The figures below belong to the themes the packages install, so a package that changes its
    // theme can fail this test with the code unchanged.
    const CaptionButtonFacts ice = config.read(K::IceWM);
    EXPECT_EQ(ice.layout, "xmirh");
    EXPECT_EQ(widthOf(ice, B::Close), 28);
    EXPECT_EQ(widthOf(ice, B::Hide), 20);
    // Close at 28 and Hide at 20 are part of the 108, so the total is wider than the three
    // standard buttons alone would suggest.
    EXPECT_EQ(CaptionButtons::width(ice, Normal, 19, 5), 108);

    const CaptionButtonFacts xfwm = config.read(K::Xfwm4);
    EXPECT_EQ(xfwm.layout, "O|SHMC");
    EXPECT_EQ(xfwm.spacing, 2);
    EXPECT_EQ(CaptionButtons::width(xfwm, Normal, 24, 5), 90);

    const CaptionButtonFacts openbox =
        config.read(K::Openbox, {.openboxConfigFile = "", .openboxTheme = "Clearlooks"});
    EXPECT_EQ(openbox.paddingY, 2);
    EXPECT_EQ(CaptionButtons::width(openbox, Normal, 19, 1), 48);
}

// The real gsettings command, on a settings file of the test's own.
TEST(WindowManagerConfigGsettings, ReadsAKeyAndAnswersNothingForAnUnknownOne) {
    std::string pattern = (fs::temp_directory_path() / "hovra-gsettings-XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data());
    // GLib's keyfile backend looks for glib-2.0/settings/keyfile below XDG_CONFIG_HOME, so the
    // path must be exactly this.
    fs::create_directories(folder / "glib-2.0/settings");
    std::ofstream(folder / "glib-2.0/settings/keyfile")
        << "[org/gnome/desktop/wm/preferences]\nbutton-layout='close:minimize,maximize'\n";
    const char* oldBackend = std::getenv("GSETTINGS_BACKEND");
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv runs, because the pointers from getenv may no longer hold the old text
    // afterwards.
    const std::string savedBackend = oldBackend ? oldBackend : "";
    const std::string savedConfig = oldConfig ? oldConfig : "";
    ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    // The command inherits the environment set above. No check stands between here and the
    // restoring below, so a failure cannot leave the changed variables to later tests.
    const std::string layout =
        WindowManagerConfig::runGsettings("org.gnome.desktop.wm.preferences", "button-layout");
    const std::string unknown = WindowManagerConfig::runGsettings("org.example.none", "key");
    // The old pointer is tested only for null here, which tells a variable that was unset from one
    // that was set but empty; the text itself comes from the copy.
    oldBackend ? ::setenv("GSETTINGS_BACKEND", savedBackend.c_str(), 1)
               : ::unsetenv("GSETTINGS_BACKEND");
    oldConfig ? ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(folder);
    // An empty answer alone could be a real failure, so the test skips only if the command cannot
    // be run either. By now the environment and the folder are already put back.
    if (layout.empty() && std::system("gsettings --version >/dev/null 2>&1") != 0) {
        HOVRA_SKIP_OUTSIDE_CI("gsettings is not installed (scripts/install-deps)");
    }
    // runGsettings hands over the raw output with quotes and newline; stripping them is left to
    // the reading of the layout.
    EXPECT_EQ(layout, "'close:minimize,maximize'\n");
    EXPECT_EQ(unknown, "");
}

} // namespace
