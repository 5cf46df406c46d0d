// The settings dialog and the About box, opened from the strip's menu of the real program on a
// private X desktop; what they change is read back from the screen.
#include "ClockSession.h"
#include "Polling.h"
#include "SyncLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr const char* SettingsTitle = "Hovra設定";
constexpr const char* AboutTitle = "ﾊﾞｰｼﾞｮﾝ情報";

std::string ascii(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return out;
}

class DialogsTest : public ClockSession {
protected:
    // Keeps one of the program's windows, frame included, as it shows on the screen now.
    void keepWindowPicture(const std::string& name, const std::string& file) {
        const auto window = clockWindow(name);
        ASSERT_TRUE(window);
        const RgbImage screenNow = screen.grab();
        const ScreenRect r = window->rect;
        RgbImage picture(r.width, r.height);
        for (std::int32_t y = 0; y < r.height; ++y) {
            for (std::int32_t x = 0; x < r.width; ++x) {
                picture.at(x, y) = screenNow.at(r.x + x, r.y + y);
            }
        }
        const auto path = ScreenReader::screenshotFolder() / (file + ".png");
        ScreenReader::savePng(picture, path);
        std::printf("window picture: %s\n", path.c_str());
    }

    std::optional<VirtualDesktop::TopLevel> clockWindow(const std::string& name) {
        return ClockSession::clockWindow(*clock, name);
    }

    void chooseFromMenu(const StripReading& strip, const char* key) {
        ClockSession::chooseFromMenu(*clock, strip, key);
    }

    std::unique_ptr<ChildProcess> clock;
};

} // namespace

TEST_F(DialogsTest, SettingsChangedFromTheMenuShowOnTheStripWithinTwoSeconds) {
    TestWindow editor(desktop, {.title = "Editor", .x = 60, .y = 60, .width = 760});
    const SyncLog syncs(program.folder() / "syncs.txt");
    clock = program.start(desktop, {}, syncs.environment());
    const auto before = stripOver(editor, 5s);
    ASSERT_TRUE(before) << clock->output();
    static const std::regex defaultText(R"(^\d\d/\d\d\(.\) \d\d:\d\d:\d\d )");
    EXPECT_TRUE(std::regex_search(ascii(before->caption), defaultText)) << ascii(before->caption);

    chooseFromMenu(*before, "s");
    ASSERT_TRUE(waitUntil(3s, [&] { return clockWindow(SettingsTitle).has_value(); }))
        << "the settings dialog did not open";
    EXPECT_FALSE(clockWindow(ClockTitle)) << "the strip hides while the settings are edited";
    keepScreenshot("dialog");

    // From the shift edit, which has the focus: date, year (on), weekday, seconds (off).
    keys({"Tab", "Tab", "space", "Tab", "Tab", "space"});
    // On through "保存" and "キャンセル" to the title edit; add the title with "追加".
    keys({"Tab", "Tab", "Tab"});
    type("Secret Plan");
    keys({"Tab", "Tab", "space"});
    keepWindowPicture(SettingsTitle, "settings-dialog");
    // Back in the title edit, Enter presses "保存".
    keys({"shift+Tab", "shift+Tab", "Return"});
    const auto saved = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil(3s, [&] { return !clockWindow(SettingsTitle); }))
        << "the dialog stayed open";

    std::optional<StripReading> after;
    static const std::regex newText(R"(^\d{4}/\d\d/\d\d\(.\) \d\d:\d\d )");
    const bool shown = waitUntil(2s, [&] {
        after = stripOver(editor, 100ms);
        return after && std::regex_search(ascii(after->caption), newText);
    });
    const auto took = std::chrono::steady_clock::now() - saved;
    keepScreenshot("after");
    ASSERT_TRUE(shown) << (after ? ascii(after->caption) : "no strip");
    std::printf("new settings shown after %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));

    const std::string file = program.readFile("INI/Hovra.INI");
    EXPECT_NE(file.find("YYYY=1\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Sec=0\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("RMV0001=Secret Plan\r\n"), std::string::npos) << file;
    // The program saves durably: the new file is forced to the disk before it takes the old
    // one's name, and the folder after.
    EXPECT_TRUE(syncs.syncedFileIn(program.folder() / "INI")) << "the new file was not synced";
    EXPECT_TRUE(syncs.syncedFolder(program.folder() / "INI")) << "the folder was not synced";

    TestWindow secret(desktop, {.title = "My Secret Plan - notes", .x = 200, .y = 300});
    const bool hidden =
        waitUntil(3s, [&] { return !screen.readStrip() && !clockWindow(ClockTitle); }) &&
        !waitUntil(1500ms, [&] { return screen.readStrip() || clockWindow(ClockTitle); });
    keepScreenshot("excluded");
    EXPECT_TRUE(hidden) << "the strip shows over the newly excluded title";
}

TEST_F(DialogsTest, AboutBoxOpensFromTheMenuWhileTheClockTicksAndEnterClosesIt) {
    TestWindow editor(desktop, {.title = "Editor", .x = 60, .y = 60, .width = 760});
    clock = program.start(desktop);
    const auto strip = stripOver(editor, 5s);
    ASSERT_TRUE(strip) << clock->output();

    chooseFromMenu(*strip, "v");
    ASSERT_TRUE(waitUntil(3s, [&] { return clockWindow(AboutTitle).has_value(); }))
        << "the About box did not open";
    // The strip goes on ticking: its text changes while the box is open.
    std::optional<StripReading> first;
    ASSERT_TRUE(waitUntil(3s, [&] { return (first = screen.readStrip()).has_value(); }));
    EXPECT_TRUE(waitUntil(3s, [&] {
        const auto now = screen.readStrip();
        return now && now->caption != first->caption;
    }));
    keepScreenshot("open");
    keepWindowPicture(AboutTitle, "about-box");

    keys({"Return"});
    EXPECT_TRUE(waitUntil(3s, [&] { return !clockWindow(AboutTitle); }));
    EXPECT_TRUE(clock->running());
}
