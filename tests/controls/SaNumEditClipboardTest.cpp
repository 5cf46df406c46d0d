/*
 * Runs copy, cut and paste on the numeric edit model against a fake host whose clipboard is an
 * optional string, so one that was never written has no value. A test sets a value, may select it,
 * performs the clipboard operation and then reads back text, clipboard and change count. The
 * fixture counts changes in onChange; the parameterised paste test builds its own host and model
 * and counts for itself.
 */
#include "NumEditModelFixture.h"

#include <gtest/gtest.h>

namespace {

// Copy, cut and paste through the host's clipboard.

TEST_F(NumEditModel, CopyNeedsASelection) {
    edit.SetText(u"1234");
    edit.CopyToClipboard();
    EXPECT_FALSE(host.clipboard.has_value());
    edit.SelectAll();
    edit.CopyToClipboard();
    EXPECT_EQ(host.clipboard, u"1234");
    EXPECT_EQ(edit.GetText(), u"1234");
}

TEST_F(NumEditModel, ImageCopyCopiesTheDisplayText) {
    edit.SetImageCopy(true);
    edit.SetLeftMark(u"¥");
    edit.SetText(u"1234");
    edit.SelectAll();
    edit.CopyToClipboard();
    EXPECT_EQ(host.clipboard, u"¥1,234");
}

TEST_F(NumEditModel, CutCopiesClearsAndFiresOnce) {
    edit.Type(u"56");
    edit.SelectAll();
    edit.CutToClipboard();
    EXPECT_EQ(host.clipboard, u"56");
    EXPECT_EQ(edit.GetText(), u"");
    EXPECT_FALSE(edit.Modified());
    // Typing 5 and 6 fires twice and the cut once, which makes 3.
    EXPECT_EQ(onChange, 3);
    edit.CutToClipboard();
    EXPECT_EQ(onChange, 3) << "nothing selected, nothing cut";
}

struct PasteCase {
    std::u16string value;
    bool selected;
    std::u16string clipboard;
    std::u16string result;
};

class Paste : public testing::TestWithParam<PasteCase> {};

TEST_P(Paste, FiltersWhatArrives) {
    const PasteCase& c = GetParam();
    FakeNumEditHost host;
    TestNumEdit edit(host);
    int changes = 0;
    edit.SetOnChange([&](TSaNumEditModel&) { ++changes; });
    edit.SetText(c.value);
    if (c.selected) {
        edit.SelectAll();
    }
    host.clipboard = c.clipboard;
    edit.PasteFromClipboard();
    EXPECT_EQ(edit.GetText(), c.result);
    EXPECT_EQ(edit.SelLength(), 0);
    // One change is fired even where the text ends as it began, as with -1 pasted after 45.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(edit.Modified());
    edit.Undo();
    EXPECT_EQ(edit.GetText(), c.value);
}

// The joined text is filtered: 45 and 12345678 make ten digits, one over the limit of nine, so the
// value empties; 12x34 stops at the x.
INSTANTIATE_TEST_SUITE_P(Cases, Paste,
                         testing::Values(PasteCase{u"45", false, u"123", u"45123"},
                                         PasteCase{u"45", true, u"123", u"123"},
                                         PasteCase{u"45", false, u"12345678", u""},
                                         PasteCase{u"45", false, u"12x34", u"4512"},
                                         PasteCase{u"", false, u"00.5", u"0.5"},
                                         PasteCase{u"45", false, u"-1", u"45"},
                                         PasteCase{u"45", true, u"-1,000", u"-1000"}));

TEST_F(NumEditModel, PasteWithoutTextDoesNothing) {
    edit.SetText(u"4");
    edit.PasteFromClipboard();
    EXPECT_EQ(edit.GetText(), u"4");
    EXPECT_EQ(onChange, 0);
    EXPECT_FALSE(edit.CanUndo());
}

} // namespace
