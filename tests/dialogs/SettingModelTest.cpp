// The settings dialog's decisions without a window, against real files in a temporary folder.
#include "core/dialogs/SettingModel.h"

#include "core/settings/TextCodec.h"

#include "support/FileFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// Turns the model's UTF-16 text into UTF-8 so that it can be compared with std::string values and
// searched with HasSubstr.
std::string u8(std::u16string_view text) {
    return TextCodec::toUtf8(text);
}

class SettingModelFile : public testing::Test {
protected:
    // Has to stand before file: members are initialised in declaration order, and file is built
    // from this folder.
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";
};

// --- opening ---------------------------------------------------------------------------------

TEST_F(SettingModelFile, NoFileGivesTheDefaultsInAddingMode) {
    const SettingModel model(file);
    EXPECT_FALSE(model.isOn(DisplaySwitch::Year));
    EXPECT_TRUE(model.isOn(DisplaySwitch::Date));
    EXPECT_TRUE(model.isOn(DisplaySwitch::Weekday));
    EXPECT_TRUE(model.isOn(DisplaySwitch::Seconds));
    EXPECT_TRUE(model.yearEnabled());
    EXPECT_EQ(model.zureText(), u"0");
    EXPECT_EQ(model.digitalFile(), u"");
    EXPECT_TRUE(model.titles().empty());
    EXPECT_EQ(model.loadError(), u"");
    EXPECT_FALSE(model.isChangingEntry());
    EXPECT_EQ(model.addButtonCaption(), u"追加");
    // Opening a model must not create the settings file as a side effect.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(SettingModelFile, AFileThatCannotBeReadGivesTheDefaultsAndTheReasonAndIsNotSavedOver) {
    // A directory at the settings path exists but cannot be read as a file. That sets this case
    // apart from a missing file, which gives the defaults with an empty loadError().
    fs::create_directory(file);
    SettingModel model(file);
    EXPECT_THAT(u8(model.loadError()), HasSubstr("Hovra.INI"));
    EXPECT_TRUE(model.isOn(DisplaySwitch::Date));
    EXPECT_TRUE(model.titles().empty());

    // The edit gives the following save something to lose. That save has to report an error and
    // leave the directory where it is.
    model.addOrChange(u"title", std::nullopt);
    EXPECT_NE(model.save(), u"");
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(SettingModelFile, TheYearBoxIsUsableOnlyWithTheDateAndKeepsItsTick) {
    // Sets the year tick while the date is off. isOn() reports the tick itself, while
    // settingsToSave() combines it with the date: 1 and 0 give YYYYDisp false, and the same tick
    // gives true once the date is switched on.
    writeBytes(file, "[Display]\r\nYYYY=1\r\nMMDD=0\r\n");
    SettingModel model(file);
    EXPECT_TRUE(model.isOn(DisplaySwitch::Year));
    EXPECT_FALSE(model.yearEnabled());
    EXPECT_FALSE(model.settingsToSave().YYYYDisp) << "never saved as shown without the date";

    model.setSwitch(DisplaySwitch::Date, true);
    EXPECT_TRUE(model.yearEnabled());
    EXPECT_TRUE(model.isOn(DisplaySwitch::Year));
    EXPECT_TRUE(model.settingsToSave().YYYYDisp);

    model.setSwitch(DisplaySwitch::Date, false);
    EXPECT_FALSE(model.yearEnabled());
    EXPECT_TRUE(model.isOn(DisplaySwitch::Year)) << "the tick stays while the box is unusable";
}

TEST_F(SettingModelFile, EachSwitchIsItsOwn) {
    SettingModel model(file);
    const DisplaySwitch all[] = {DisplaySwitch::Year, DisplaySwitch::Date, DisplaySwitch::Weekday,
                                 DisplaySwitch::Seconds};
    for (const DisplaySwitch which : all) {
        const bool was = model.isOn(which);
        model.setSwitch(which, !was);
        for (const DisplaySwitch other : all) {
            if (other != which) {
                // A newly built model is the reference. Nothing is saved in this test and no file
                // exists, so it gives the defaults each time, and a switch that moved along with
                // another one shows up as a difference.
                EXPECT_EQ(model.isOn(other), SettingModel(file).isOn(other));
            }
        }
        EXPECT_EQ(model.isOn(which), !was);
        // Put back before the next round; otherwise this switch would still differ from the fresh
        // model when it is one of the others.
        model.setSwitch(which, was);
    }
}

// --- the title editor, as a table of actions on the list A, B, C, D ---------------------------

enum class Op { Load, Add, Cancel, Delete };

// One user action. The selection is the list row at the moment of that action, counted from 0, and
// the defaults let the table leave out what an action does not use, as in {Op::Cancel}.
struct Step {
    Op op;
    TitleSelection selected = std::nullopt;
    std::u16string title = {};
};

// A row of the table: the steps to run, then the result of the last step and the list and mode
// left after all of them.
struct EditorCase {
    const char* name;
    std::vector<Step> steps;
    TitleResult last; // what the last step did
    std::vector<std::u16string> titles;
    bool changing;
};

// googletest finds this overload through the parameter's namespace and prints the case name in
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const EditorCase& c, std::ostream* out) {
    *out << c.name;
}

class TitleEditorModel : public SettingModelFile, public testing::WithParamInterface<EditorCase> {};

// Hands the step's own selection to the model on each call that takes one, so a row loaded earlier
// and the row selected now can differ. Cancel uses neither the selection nor the title.
TitleResult run(SettingModel& model, const Step& step) {
    switch (step.op) {
    case Op::Load:
        return model.loadEntry(step.selected);
    case Op::Add:
        return model.addOrChange(step.title, step.selected);
    case Op::Cancel:
        return model.cancelEntry();
    case Op::Delete:
        return model.deleteEntry(step.selected);
    }
    // Each Op returns inside the switch; this return keeps the function from running off its end
    // for a value outside the enum.
    return {};
}

TEST_P(TitleEditorModel, ActionsChangeTheListAndTheMode) {
    const EditorCase& c = GetParam();
    // The file counts entries from 1 and the model counts rows from 0, so RMV0001=A is row 0 and
    // RMV0004=D is row 3.
    writeBytes(file, "[RmvList]\r\nRMV0001=A\r\nRMV0002=B\r\nRMV0003=C\r\nRMV0004=D\r\n");
    SettingModel model(file);
    TitleResult last;
    for (const Step& step : c.steps) {
        // Results of earlier steps are overwritten, so a mistake in one of them shows only through
        // the final list, mode or last result.
        last = run(model, step);
    }
    EXPECT_EQ(last.action, c.last.action);
    EXPECT_EQ(last.row, c.last.row);
    EXPECT_EQ(last.titleText, c.last.titleText);
    EXPECT_EQ(model.titles(), c.titles);
    EXPECT_EQ(model.isChangingEntry(), c.changing);
    EXPECT_EQ(model.addButtonCaption(), c.changing ? u"変更" : u"追加");
}

using L = std::vector<std::u16string>;
using A = TitleAction;
const L ABCD = {u"A", u"B", u"C", u"D"};
constexpr TitleSelection None = std::nullopt;
// Not the same as an empty string: the refused actions in the table carry no title text, while an
// append, replacement, removal or cancel carries an empty one.
const std::optional<std::u16string> NoText = std::nullopt;

// An expected result of {} is a default TitleResult, meaning the action was ignored. Rows come
// from the current selection, not the loaded entry: after loading row 0, adding Z with row 3
// selected gives A, B, C, Z. Row 4 is past the end of four entries and counts as no selection.
// Each delete ends the changing mode, so the last case has to load again before each further
// delete, and its final load meets an empty list. The lambda makes the case names into test names,
// so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleEditorModel,
    testing::Values(
        EditorCase{"AddAppends",
                   {{Op::Add, None, u"E"}},
                   {A::Appended, 4, u""},
                   {u"A", u"B", u"C", u"D", u"E"},
                   false},
        EditorCase{"AddingIgnoresTheSelection",
                   {{Op::Add, 1, u"E"}},
                   {A::Appended, 4, u""},
                   {u"A", u"B", u"C", u"D", u"E"},
                   false},
        EditorCase{"TheTitleIsTakenAsTypedTwice",
                   {{Op::Add, None, u" メモ帳 "}, {Op::Add, None, u" メモ帳 "}},
                   {A::Appended, 5, u""},
                   {u"A", u"B", u"C", u"D", u" メモ帳 ", u" メモ帳 "},
                   false},
        EditorCase{
            "DoubleClickLoadsTheSelectedEntry", {{Op::Load, 1}}, {A::Loaded, 1, u"B"}, ABCD, true},
        EditorCase{"DoubleClickWithNothingSelectedIsIgnored", {{Op::Load, None}}, {}, ABCD, false},
        EditorCase{"ASelectionPastTheEndIsNone", {{Op::Load, 4}}, {}, ABCD, false},
        EditorCase{"ASecondDoubleClickLoadsTheNewEntry",
                   {{Op::Load, 0}, {Op::Load, 2}},
                   {A::Loaded, 2, u"C"},
                   ABCD,
                   true},
        EditorCase{"ChangeReplacesTheEntrySelectedAtTheClick",
                   {{Op::Load, 0}, {Op::Add, 3, u"Z"}},
                   {A::Replaced, 3, u""},
                   {u"A", u"B", u"C", u"Z"},
                   false},
        EditorCase{"EmptyTitleWhileAdding",
                   {{Op::Add, None, u""}},
                   {A::RefusedEmptyTitle, 0, NoText},
                   ABCD,
                   false},
        EditorCase{"EmptyTitleWhileChangingKeepsTheMode",
                   {{Op::Load, 1}, {Op::Add, 1, u""}},
                   {A::RefusedEmptyTitle, 0, NoText},
                   ABCD,
                   true},
        EditorCase{"ChangeWithNothingSelectedKeepsTheTitleAndTheMode",
                   {{Op::Load, 1}, {Op::Add, None, u"X"}},
                   {A::RefusedNoSelection, 0, NoText},
                   ABCD,
                   true},
        EditorCase{"DeleteTakesTheEntrySelectedAtTheClick",
                   {{Op::Load, 1}, {Op::Delete, 3}},
                   {A::Removed, 3, u""},
                   {u"A", u"B", u"C"},
                   false},
        EditorCase{"DeleteWithNothingSelectedKeepsTheMode",
                   {{Op::Load, 1}, {Op::Delete, None}},
                   {A::RefusedNoSelection, 0, NoText},
                   ABCD,
                   true},
        EditorCase{"DeleteIsNotThereWhileAdding", {{Op::Delete, 1}}, {}, ABCD, false},
        EditorCase{"CancelEmptiesTheTitleAndKeepsTheList",
                   {{Op::Load, 2}, {Op::Cancel}},
                   {A::Cancelled, 0, u""},
                   ABCD,
                   false},
        EditorCase{"DeletingEveryEntryLeavesAnEmptyList",
                   {{Op::Load, 0},
                    {Op::Delete, 0},
                    {Op::Load, 0},
                    {Op::Delete, 0},
                    {Op::Load, 0},
                    {Op::Delete, 0},
                    {Op::Load, 0},
                    {Op::Delete, 0},
                    {Op::Load, 0}},
                   {},
                   {},
                   false}),
    [](const testing::TestParamInfo<EditorCase>& info) { return std::string(info.param.name); });

// --- saving ----------------------------------------------------------------------------------

TEST_F(SettingModelFile, SaveWritesTheEditedValuesInTheFileFormat) {
    SettingModel model(file);
    model.addOrChange(u"first excluded title", None);
    model.addOrChange(u"second excluded title", None);
    // The date is on by default, so this tick is written as YYYY=1; with the date off it would be
    // written as 0.
    model.setSwitch(DisplaySwitch::Year, true);
    model.setSwitch(DisplaySwitch::Seconds, false);
    model.setZureText(u"25");
    model.setDigitalFile(u"/fonts/digits.bmp");
    ASSERT_EQ(model.save(), u"");
    // Comparing the whole file fixes the key order, the CRLF line ends, the blank line after each
    // section and the four-digit numbering that starts at 0001.
    EXPECT_EQ(readBytes(file), "[Display]\r\n"
                               "YYYY=1\r\n"
                               "MMDD=1\r\n"
                               "Week=1\r\n"
                               "Sec=0\r\n"
                               "Zure=25\r\n"
                               "DigitalFile=/fonts/digits.bmp\r\n"
                               "\r\n"
                               "[RmvList]\r\n"
                               "RMV0001=first excluded title\r\n"
                               "RMV0002=second excluded title\r\n"
                               "\r\n");
}

TEST_F(SettingModelFile, ValuesTheDialogDoesNotChangeAreWrittenBackWhole) {
    // Longer than a Qt line edit holds by default.
    const std::string longFile = "/fonts/" + std::string(40000, 'f') + ".bmp";
    // The non-ASCII tail comes after 40000 other characters, so a shortened or wrongly converted
    // title fails the comparison.
    const std::string longTitle = std::string(40000, 't') + "メモ帳";
    // The list numbers have gaps and the second entry has no value, which shows below how loading
    // and saving treat both.
    const std::string text = "; kept\r\n[Display]\r\nDigitalFile=" + longFile +
                             "\r\n[RmvList]\r\nRMV0003=" + longTitle +
                             "\r\nRMV0010=\r\n[Extra]\r\nKey=kept\r\n";
    writeBytes(file, text);
    SettingModel model(file);
    EXPECT_EQ(u8(model.digitalFile()), longFile);
    // The empty RMV0010 still counts as an entry. The size is asserted because the next line
    // indexes the list.
    ASSERT_EQ(model.titles().size(), 2u);
    EXPECT_EQ(u8(model.titles()[0]), longTitle);

    ASSERT_EQ(model.save(), u"");
    const std::string saved = readBytes(file);
    EXPECT_THAT(saved, HasSubstr("DigitalFile=" + longFile + "\r\n"));
    // Saving numbers the entries afresh by position: 0003 becomes 0001 and 0010 becomes 0002, with
    // the empty value kept.
    EXPECT_THAT(saved, HasSubstr("[RmvList]\r\nRMV0001=" + longTitle + "\r\nRMV0002=\r\n"));
    // A section the model has no setting for survives the save.
    EXPECT_THAT(saved, HasSubstr("[Extra]\r\nKey=kept\r\n"));
}

TEST_F(SettingModelFile, AFailedSaveWritesNothingAndKeepsEveryEdit) {
    // The INI folder does not exist yet, so the first save has nowhere to write.
    const fs::path missing = temp / "INI" / "Hovra.INI";
    SettingModel model(missing);
    model.addOrChange(u"keep me", None);
    model.setSwitch(DisplaySwitch::Year, true);
    model.setSwitch(DisplaySwitch::Date, false);
    // Puts the model in changing mode on the one title, so that the failed save can be seen to
    // keep the mode too.
    model.loadEntry(0);

    const std::u16string error = model.save();
    EXPECT_THAT(u8(error), HasSubstr("Hovra.INI"));
    // Saving must not create the missing folder.
    EXPECT_FALSE(fs::exists(temp / "INI"));
    EXPECT_EQ(model.titles(), L{u"keep me"});
    EXPECT_TRUE(model.isOn(DisplaySwitch::Year)) << "the year tick survives a failed save";
    EXPECT_FALSE(model.isOn(DisplaySwitch::Date));
    EXPECT_TRUE(model.isChangingEntry());

    // Once the folder is there, the same model saves what it kept.
    fs::create_directory(temp / "INI");
    ASSERT_EQ(model.save(), u"");
    const std::string saved = readBytes(missing);
    // The year tick is still on in the model, but the date is off, so the file gets YYYY=0.
    EXPECT_THAT(saved, HasSubstr("YYYY=0\r\nMMDD=0\r\n"));
    EXPECT_THAT(saved, HasSubstr("RMV0001=keep me\r\n"));
}

} // namespace
