/*
 * Checks the edit menu against a TestNumEdit backed by a fake host: its captions and separators,
 * which items are enabled in a given state, and what the items do when run. Items are addressed by
 * index, separators included, so the strings of enabled flags line up with the caption order. The
 * last test is one chain, in which a command starts from the value, selection and undo text that
 * the one before it left.
 */
#include "core/controls/SaNumEditMenu.h"

#include "FakeNumEditHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NumEditMenu, ItemsInOrder) {
    std::u16string captions;
    for (int index = 0; index < SaNumEditMenu::ItemCount; ++index) {
        captions += SaNumEditMenu::Caption(index);
        captions += u'|';
    }
    EXPECT_EQ(captions,
              u"元に戻す(&U)|-|切り取り(&T)|コピー(&C)|貼り付け(&P)|削除(&D)|-|すべて選択(&A)|");
    EXPECT_TRUE(SaNumEditMenu::IsSeparator(1));
    EXPECT_TRUE(SaNumEditMenu::IsSeparator(6));
    EXPECT_FALSE(SaNumEditMenu::IsSeparator(0));
    EXPECT_EQ(SaNumEditMenu::Caption(8), u"");
}

struct MenuCase {
    const char* name;
    std::u16string value;
    bool selected;
    bool canUndo;
    bool readOnly;
    bool clipboardHasText;
    std::string enabled; // by index: 1 enabled, 0 disabled, - separator
};

class MenuEnabling : public testing::TestWithParam<MenuCase> {};

TEST_P(MenuEnabling, FollowsTheState) {
    const MenuCase& c = GetParam();
    FakeNumEditHost host;
    TestNumEdit edit(host);
    edit.SetText(c.value);
    // A Backspace followed by SetText gives the case its undo text: with "42" the key leaves "4",
    // then SetText puts "42" back without dropping the history.
    if (c.canUndo) {
        edit.Type(u"<");
        edit.SetText(c.value);
    }
    if (c.selected) {
        edit.SelectAll();
    }
    // Read-only is set last because it swallows typed keys; set earlier, it would keep the
    // Backspace above from storing an undo text.
    edit.SetReadOnly(c.readOnly);
    const auto enabled = SaNumEditMenu::EnabledItems(edit, c.clipboardHasText);
    std::string flags;
    for (int index = 0; index < SaNumEditMenu::ItemCount; ++index) {
        const bool on = enabled[static_cast<std::size_t>(index)];
        flags += SaNumEditMenu::IsSeparator(index) ? '-' : (on ? '1' : '0');
    }
    EXPECT_EQ(flags, c.enabled);
}

// "1-0010-1" and "1-1111-0" differ only by the selection: it turns on cut, copy and delete, and
// turns off select all, as everything is already selected.
INSTANTIATE_TEST_SUITE_P(
    States, MenuEnabling,
    testing::Values(MenuCase{"Empty", u"", false, false, false, false, "0-0000-0"},
                    MenuCase{"EmptyWithClipboard", u"", false, false, false, true, "0-0010-0"},
                    MenuCase{"ValueNotSelected", u"42", false, true, false, true, "1-0010-1"},
                    MenuCase{"ValueSelected", u"42", true, true, false, true, "1-1111-0"},
                    MenuCase{"ReadOnlySelected", u"42", true, true, true, true, "0-0100-0"},
                    MenuCase{"ReadOnlyNotSelected", u"42", false, false, true, true, "0-0000-1"}),
    [](const testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

TEST(NumEditMenu, ItemsRunTheirCommands) {
    FakeNumEditHost host;
    TestNumEdit edit(host);
    edit.SetText(u"42");
    SaNumEditMenu::Run(edit, SaNumEditMenu::miSelectAll);
    EXPECT_EQ(edit.SelLength(), 2);
    SaNumEditMenu::Run(edit, SaNumEditMenu::miCopy);
    EXPECT_EQ(host.clipboard, u"42");
    SaNumEditMenu::Run(edit, SaNumEditMenu::miDelete);
    EXPECT_EQ(edit.GetText(), u"");
    EXPECT_FALSE(edit.Modified());
    SaNumEditMenu::Run(edit, SaNumEditMenu::miUndo);
    EXPECT_EQ(edit.GetText(), u"42");
    EXPECT_EQ(edit.SelLength(), 2) << "undo selects what it brings back";
    // Undo has just selected "42" again, so cut has something to take.
    SaNumEditMenu::Run(edit, SaNumEditMenu::miCut);
    EXPECT_EQ(edit.GetText(), u"");
    host.clipboard = u"7";
    SaNumEditMenu::Run(edit, SaNumEditMenu::miPaste);
    EXPECT_EQ(edit.GetText(), u"7");
    for (int separatorOrUnknown : {1, 6, 8, -1}) {
        SaNumEditMenu::Run(edit, separatorOrUnknown);
    }
    EXPECT_EQ(edit.GetText(), u"7");
    EXPECT_EQ(edit.SelLength(), 0);
}

} // namespace
