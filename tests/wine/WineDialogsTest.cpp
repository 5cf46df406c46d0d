// The dialogs of hovra.exe end to end under Wine: opened from the strip's menu with the mouse
// and the keyboard, used with the mouse, and read back from the screen and the settings file.
#include "WineSession.h"

#include "Polling.h"
#include "SyncLog.h"
#include "core/settings/IniDocument.h"
#include "core/settings/TextCodec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace std::chrono_literals;

namespace {

// A Shift-JIS settings file: the default switches, two excluded titles ("メモ帳" and the
// half-width "ｶﾅ") and a section the program does not know ("日本").
const std::string ShiftJisSettings = "[Display]\r\nYYYY=0\r\nMMDD=1\r\nWeek=1\r\nSec=1\r\n"
                                     "Zure=0\r\nDigitalFile=\r\n\r\n[RmvList]\r\n"
                                     "RMV0001=\x83\x81\x83\x82\x92\xA0\r\n"
                                     "RMV0002=\xB6\xC5\r\n\r\n"
                                     "[Other]\r\nKey=\x93\xFA\x96\x7B\r\n";

const std::string AboutTitle = "ﾊﾞｰｼﾞｮﾝ情報";

class WineDialogsTest : public WineSession {
protected:
    WineDialogsTest() { program.writeFile("INI/Hovra.INI", ShiftJisSettings); }

    std::string settingsBytes() {
        std::ifstream in(program.folder() / "INI" / "Hovra.INI", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Keeps the window titled `title` as the screen shows it, its frame included.
    void keepWindowPicture(const std::string& title, const std::string& name) {
        if (const std::optional<WindowRect> window = windowArea(title)) {
            keepPicture(*window, name + "-" + scaleName());
        }
    }
};

INSTANTIATE_TEST_SUITE_P(TwoScales, WineDialogsTest, TwoScales, scaleName);
// The session's end and a close from outside, which do not depend on the scale.
class WineSessionEndTest : public WineDialogsTest {};
INSTANTIATE_TEST_SUITE_P(OneScale, WineSessionEndTest, OneScale, scaleName);

TEST_P(WineDialogsTest, SettingsChosenInTheDialogShowOnTheStripAndReachTheFileInShiftJis) {
    const ProbeWindow editor = openWindow("Settings - Wine e2e", at(120), at(90), at(640), at(360));
    const SyncLog syncs(program.folder() / "syncs.txt");
    auto clock = startClock(syncs.environment());
    const auto strip = stripOver(editor, 60s);
    ASSERT_TRUE(strip) << clock->output();

    chooseFromMenu(*strip, "s");
    const std::optional<WindowRect> dialog = waitForWindow(SettingTitle);
    ASSERT_TRUE(dialog) << "no settings dialog; output: " << clock->output();
    EXPECT_TRUE(staysHidden()) << "the strip shows while the dialog is open";
    // The layout at the scale: 437 x 453 at 1x, its controls where the clicks below find them.
    EXPECT_EQ(dialog->right - dialog->left, at(437));
    EXPECT_EQ(dialog->bottom - dialog->top, at(453));

    // Tick "年も表示" and untick "秒を表示" (their boxes at 141, 14 and 24, 80), then "保存".
    clickAt(*dialog, at(141) + at(6), at(14) + at(10));
    clickAt(*dialog, at(24) + at(6), at(80) + at(10));
    keepScreenshot();
    keepWindowPicture(SettingTitle, "wine-settings-dialog");
    clickAt(*dialog, at(141) + at(37), at(412) + at(8 + 12));
    ASSERT_FALSE(waitForWindow(SettingTitle, false)) << "the dialog did not close";

    // The strip comes back with the year and without the seconds.
    const ShownParts chosen{.year = true, .seconds = false};
    const std::time_t closed = std::time(nullptr);
    const auto shown = waitForStrip(10s, [&](const StripReading& r) {
        for (std::time_t t = closed - 1; t <= std::time(nullptr); ++t) {
            if (r.caption == captionAt(chosen, t)) {
                return true;
            }
        }
        return false;
    });
    keepScreenshot();
    EXPECT_TRUE(shown) << "last seen: "
                       << (screen.readStrip() ? TextCodec::toUtf8(screen.readStrip()->caption)
                                              : "nothing");

    // The file: still Shift-JIS, the two switches changed, everything else kept.
    const std::string bytes = settingsBytes();
    const DecodedText text = TextCodec::decode(bytes);
    EXPECT_EQ(text.encoding, TextEncoding::ShiftJis);
    EXPECT_NE(bytes.find("RMV0001=\x83\x81\x83\x82\x92\xA0\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("RMV0002=\xB6\xC5\r\n"), std::string::npos) << bytes;
    const IniDocument saved = IniDocument::parse(text.text);
    EXPECT_TRUE(saved.readBool(u"Display", u"YYYY", false));
    EXPECT_FALSE(saved.readBool(u"Display", u"Sec", true));
    EXPECT_TRUE(saved.readBool(u"Display", u"MMDD", false));
    EXPECT_TRUE(saved.readBool(u"Display", u"Week", false));
    EXPECT_EQ(saved.readString(u"Display", u"Zure", u""), u"0");
    EXPECT_EQ(saved.readString(u"Other", u"Key", u""), u"日本");
    // Saved durably: Wine forces the new file to the disk when the program flushes it (the
    // write-through of the rename has no Linux call of its own).
    EXPECT_TRUE(syncs.syncedFileIn(program.folder() / "INI")) << "the new file was not synced";
    EXPECT_TRUE(clock->running());
}

TEST_P(WineDialogsTest, TheAboutBoxOpensWhileTheClockKeepsTickingThenCloses) {
    const ProbeWindow editor = openWindow("About - Wine e2e", at(120), at(90), at(640), at(360));
    auto clock = startClock();
    const auto strip = stripOver(editor, 60s);
    ASSERT_TRUE(strip) << clock->output();

    chooseFromMenu(*strip, "v");
    const std::optional<WindowRect> box = waitForWindow(AboutTitle);
    ASSERT_TRUE(box) << "no About box; output: " << clock->output();
    EXPECT_EQ(box->right - box->left, at(294));
    EXPECT_EQ(box->bottom - box->top, at(189));
    // The strip goes on ticking while the box is up: its seconds change. It is read right of the
    // box's own icon in its caption, whose cyan figures (32 pixels at 2x) come first on the
    // screen otherwise.
    const std::optional<WindowRect> frame = windowArea(AboutTitle);
    ASSERT_TRUE(frame);
    const WindowRect caption{frame->left + at(48), frame->top, frame->right, frame->top + at(40)};
    const auto first = waitForStrip(
        10s, [](const StripReading&) { return true; }, caption);
    keepScreenshot();
    ASSERT_TRUE(first) << "no strip while the About box is up";
    const auto later = waitForStrip(
        5s, [&](const StripReading& r) { return r.caption != first->caption; }, caption);
    keepScreenshot();
    EXPECT_TRUE(later) << "the clock stood still: " << TextCodec::toUtf8(first->caption);
    EXPECT_TRUE(waitForWindow(AboutTitle)) << "the About box closed by itself";
    keepWindowPicture(AboutTitle, "wine-about-box");

    // Enter presses its OK button: pressed once the box has the keyboard, in front.
    ASSERT_TRUE(waitUntil(5s, [&] { return state().foregroundTitle == AboutTitle; }))
        << "the About box is not in front: " << state().foregroundTitle;
    key("Return");
    EXPECT_FALSE(waitForWindow(AboutTitle, false)) << "the About box did not close";
    EXPECT_TRUE(clock->running());
}

// A log-off: the system asks every window of the program whether the session may end, then
// says it ends. The clock agrees at once and ends with status 0, its mutex free for the next
// start; the settings dialog open meanwhile drops what it was not told to save.
TEST_P(WineSessionEndTest, ALogOffEndsTheClockAtOnceAndDropsTheOpenDialogsEdits) {
    const ProbeWindow editor = openWindow("Log-off - Wine e2e", 120, 90, 640, 360);
    for (const bool dialogOpen : {false, true}) {
        SCOPED_TRACE(dialogOpen ? "with the settings dialog open" : "with the strip shown");
        auto clock = startClock();
        const auto strip = stripOver(editor, 60s);
        ASSERT_TRUE(strip) << clock->output();
        if (dialogOpen) {
            chooseFromMenu(*strip, "s");
            const std::optional<WindowRect> dialog = waitForWindow(SettingTitle);
            ASSERT_TRUE(dialog) << "no settings dialog";
            // An edit not saved: "秒を表示" unticked.
            clickAt(*dialog, 24 + 6, 80 + 10);
            keepScreenshot();
        }
        EXPECT_TRUE(endSession());
        EXPECT_EQ(clock->waitForExit(10s), 0) << clock->output();
        EXPECT_FALSE(waitForWindow(SettingTitle, false)) << "the dialog stayed";
        EXPECT_EQ(settingsBytes(), ShiftJisSettings) << "the settings file changed";
    }
    // The mutex went with the program: a new start runs.
    auto again = startClock();
    EXPECT_TRUE(stripOver(editor, 20s)) << again->output();
    EXPECT_TRUE(again->running());
}

// Asked to close from outside (taskkill without /f, which asks each of its windows), the clock
// ends with status 0.
TEST_P(WineSessionEndTest, ACloseFromOutsideEndsWithStatusZero) {
    const ProbeWindow editor = openWindow("Close - Wine e2e", 120, 90, 640, 360);
    auto clock = startClock();
    ASSERT_TRUE(stripOver(editor, 60s)) << clock->output();
    EXPECT_EQ(runInPrefix({"taskkill", "/im", "hovra.exe"}), 0);
    EXPECT_EQ(clock->waitForExit(10s), 0) << clock->output();
    EXPECT_TRUE(staysHidden());
}

} // namespace
