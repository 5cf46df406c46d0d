/*
 * Exercises TEllipsesEdit, a line edit with a button inside its right end, and TEllipsesButton as
 * real Qt widgets, checking height, layout, colours, Enter, capitals and painting. Tests about
 * focus run on EditOnDialog, which shows an active dialog, starts with the focus elsewhere and
 * counts clicks of the edit's button and of the default button. Keys and mouse events go in
 * through Qt's event delivery, and results are read from properties or from grabbed pictures.
 * Tests that need no focus create the widget alone.
 */
#include "qt/controls/EllipsEd.h"
#include "qt/controls/EllipsesButton.h"
#include "qt/controls/QtColor.h"
#include "qt/dialogs/JapaneseFont.h"

#include <QDialog>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TColor pixelAt(const QImage& image, int x, int y) {
    // QImage::pixel() puts alpha in the top byte; the mask drops it, so the result compares equal
    // to the cl constants.
    return fromRgb24(image.pixel(x, y) & 0xFFFFFFu);
}

int arrowWidth(const QWidget& widget) {
    // The edit's button takes its width from this style metric, so the expected positions follow
    // whatever style the tests run under.
    return widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &widget);
}

// A Gothic font whose text height is `height` pixels.
QFont fontOfTextHeight(int height) {
    // Text height and pixel size differ from font to font, so sizes near the wanted height are
    // tried, 8 to 14 for a height of 12, and the first that measures right is taken.
    for (int size = height - 4; size <= height + 2; ++size) {
        const QFont font = JapaneseFont::gothic(JapaneseFont::ProportionalGothic, size);
        if (QFontMetrics(font).height() == height) {
            return font;
        }
    }
    // This marks the test as failed but does not stop it; the caller goes on with a default font.
    ADD_FAILURE() << "no font size gives a text height of " << height;
    return {};
}

// A dialog with the edit, a second edit to take the focus, and a default button.
class EditOnDialog : public testing::Test {
protected:
    void SetUp() override {
        auto* column = new QVBoxLayout(&dialog);
        edit = new TEllipsesEdit(&dialog);
        other = new QLineEdit(&dialog);
        okButton = new QPushButton(QStringLiteral("OK"), &dialog);
        // Gives a plain Enter somewhere to go, so okClicks shows whether the edit kept the key or
        // passed it on.
        okButton->setDefault(true);
        column->addWidget(edit);
        column->addWidget(other);
        column->addWidget(okButton);
        QObject::connect(okButton, &QPushButton::clicked, [this] { ++okClicks; });
        // A test that sets its own handler replaces this one, and buttonClicks then stays at 0
        // unless the new handler counts too.
        edit->SetOnButtonClick([this](QObject* sender) {
            ++buttonClicks;
            lastSender = sender;
        });
        dialog.resize(300, 120);
        dialog.show();
        dialog.activateWindow();
        // Focus moves only reach widgets of an active window. A fatal failure in SetUp() keeps the
        // test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Showing the dialog may give the focus to its first field, the edit, so it is moved away
        // to start each test with the edit unfocused.
        other->setFocus();
    }

    void focusEdit() {
        // Coming in by Tab makes a line edit select its text, so tests that care about the cursor
        // or selection set them after this call. The ASSERT here ends only this helper; the test
        // itself goes on.
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }
    void leaveEdit() {
        other->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(edit->hasFocus());
    }
    // The tests take a width of 0 to mean that the button is not shown.
    int buttonWidth() const { return edit->Button()->width(); }
    QImage shot() const { return edit->grab().toImage(); }

    // Owns the widgets below as its children, so the plain pointers are not deleted here and are
    // valid only as long as the dialog is.
    QDialog dialog;
    TEllipsesEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    QPushButton* okButton = nullptr;
    int okClicks = 0;
    int buttonClicks = 0;
    QObject* lastSender = nullptr;
};

} // namespace

// --- height ----------------------------------------------------------------------------------

TEST(EllipsesEditHeight, TwentyForATwelvePixelTextHeightAndItSnapsBack) {
    TEllipsesEdit edit;
    edit.setFont(fontOfTextHeight(12));
    // The text height, a quarter of the smaller of system font and text height, then 3 and 2: 12 +
    // 3 + 3 + 2 = 20, given a system font at least 12 high.
    EXPECT_EQ(edit.height(), 20);
    // Neither a larger nor a smaller height from outside sticks, while the width is taken as
    // given.
    edit.resize(296, 40);
    EXPECT_EQ(edit.height(), 20);
    edit.setGeometry(0, 0, 296, 5);
    EXPECT_EQ(edit.height(), 20);
    EXPECT_EQ(edit.width(), 296);
    EXPECT_EQ(edit.sizeHint().height(), 20);

    edit.SetCtl3D(false);
    // The flat frame takes 2 pixels less than the 3D one, and without a border only the text
    // height is left.
    EXPECT_EQ(edit.height(), 18);
    edit.SetBorderStyle(TBorderStyle::bsNone);
    EXPECT_EQ(edit.height(), 12);
    edit.resize(296, 30);
    EXPECT_EQ(edit.height(), 12);
}

TEST(EllipsesEditHeight, FollowsAChangeOfFont) {
    TEllipsesEdit edit;
    edit.setFont(fontOfTextHeight(12));
    // No resize follows this call: the change of font itself must make the edit measure its height
    // again.
    edit.setFont(fontOfTextHeight(26));
    // 26 + min(system font, 26) div 4 + 3 + 2, with a system font between 12 and 26 high.
    EXPECT_GE(edit.height(), 26 + 3 + 3 + 2);
    EXPECT_LE(edit.height(), 26 + 6 + 3 + 2);
}

// --- button and text area --------------------------------------------------------------------

TEST_F(EditOnDialog, EllipsesStyleShowsTheButtonOnlyWhileFocused) {
    edit->setText(QStringLiteral("abc"));
    // The style a new edit has, as the fixture sets none.
    EXPECT_EQ(edit->EditStyle(), TEditStyle::esEllipses);
    EXPECT_EQ(buttonWidth(), 0);
    // Kept as the base for the checks below, so that they do not depend on the margin the edit
    // starts with.
    const int fullMargin = edit->textMargins().right();

    focusEdit();
    const int w = arrowWidth(*edit);
    // Two pixels stay free on the right, above and below. With w = 16 in an edit 296 wide the
    // button starts at 277 and is 17 wide, so it ends before column 294.
    EXPECT_EQ(edit->Button()->geometry(),
              QRect(edit->width() - w - 3, 2, w + 1, edit->height() - 4));
    // The text gives up the button's width and two pixels more, 19 for w = 16, and gets them back
    // when the focus leaves.
    EXPECT_EQ(edit->textMargins().right(), fullMargin + w + 1 + 2);

    leaveEdit();
    EXPECT_EQ(buttonWidth(), 0);
    EXPECT_EQ(edit->textMargins().right(), fullMargin);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
}

TEST_F(EditOnDialog, AlwaysAndNormalStylesIgnoreTheFocus) {
    edit->SetEditStyle(TEditStyle::esAlwaysEllipses);
    EXPECT_GT(buttonWidth(), 0);
    focusEdit();
    EXPECT_GT(buttonWidth(), 0);
    // Changed while the edit has the focus, so the button must go at once and not wait for the
    // next change of focus.
    edit->SetEditStyle(TEditStyle::esNormal);
    EXPECT_EQ(buttonWidth(), 0);
    leaveEdit();
    EXPECT_EQ(buttonWidth(), 0);
    edit->setText(QStringLiteral("kept"));
    edit->SetEditStyle(TEditStyle::esAlwaysEllipses);
    EXPECT_GT(buttonWidth(), 0);
    EXPECT_EQ(edit->text(), QStringLiteral("kept"));
}

TEST_F(EditOnDialog, TextNeverRunsUnderTheButton) {
    edit->SetEditStyle(TEditStyle::esAlwaysEllipses);
    focusEdit();
    // Far wider than the 300 pixel dialog, so the end of the text can only be seen if the edit
    // scrolls.
    edit->setText(QString(80, QLatin1Char('W')));
    edit->end(false);
    edit->repaint(); // the edit scrolls its text as it paints
    const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // With the cursor behind the last character, its right edge marks how far the visible text
    // reaches.
    EXPECT_LT(cursor.right(), edit->Button()->x());
    edit->home(false);
    EXPECT_EQ(edit->text().size(), 80);
}

// --- colours ---------------------------------------------------------------------------------

TEST_F(EditOnDialog, FocusedColourFromLoadingAndUnfocusedColourOtherwise) {
    edit->SetColor(clYellow);
    edit->SetDeactiveColor(clAqua);
    // The order counts: Loaded() keeps the Color set so far for the focused state and then puts
    // the unfocused colour in its place, which is why Color() reads clAqua afterwards.
    edit->Loaded();
    // The edit is empty and its button sits at the right end, so the middle pixel shows nothing
    // but background.
    auto background = [this] { return pixelAt(shot(), edit->width() / 2, edit->height() / 2); };
    EXPECT_EQ(edit->Color(), clAqua);
    EXPECT_EQ(background(), clAqua);

    focusEdit();
    EXPECT_EQ(background(), clYellow);
    leaveEdit();
    EXPECT_EQ(background(), clAqua);

    // A new unfocused colour shows after the next visit, not before.
    edit->SetDeactiveColor(clFuchsia);
    EXPECT_EQ(background(), clAqua);
    focusEdit();
    leaveEdit();
    EXPECT_EQ(background(), clFuchsia);
}

TEST_F(EditOnDialog, SystemColoursComeFromThePalette) {
    edit->SetColor(clBtnFace);
    const QColor face = edit->palette().color(QPalette::Active, QPalette::Button);
    // A line edit paints its background from the Base role, so the system colour has to be looked
    // up in the palette and stored there.
    EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Base), face);
}

// Neither Loaded() nor a colour setter is called, so there is no stored colour that the focus
// could wrongly bring in.
TEST_F(EditOnDialog, ACodeCreatedEditStaysWhiteWhenFocused) {
    focusEdit();
    EXPECT_EQ(edit->Color(), clWhite);
}

// --- keys ------------------------------------------------------------------------------------

namespace {

struct EnterCase {
    const char* name;
    TEditStyle style;
    Qt::KeyboardModifiers modifiers;
    int buttonClicks;
};

// EditOnDialog already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EnterKey : public EditOnDialog, public testing::WithParamInterface<EnterCase> {};

} // namespace

TEST_P(EnterKey, LeavesTheTextSelectsItAndStaysInTheEdit) {
    const EnterCase& c = GetParam();
    edit->SetEditStyle(c.style);
    focusEdit();
    // Set after the focus has come in, with the cursor inside and nothing selected, so the
    // selection found later can only come from the key.
    edit->setText(QStringLiteral("abc"));
    edit->setCursorPosition(1);
    QSignalSpy returns(edit, &QLineEdit::returnPressed);
    QTest::keyClick(edit, Qt::Key_Return, c.modifiers);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("abc"));
    EXPECT_EQ(okClicks, 0);
    EXPECT_TRUE(dialog.isVisible());
    // The edit consumes the key before QLineEdit sees it as Enter; otherwise the signal would fire
    // and the dialog would press its default button.
    EXPECT_EQ(returns.count(), 0);
    EXPECT_EQ(buttonClicks, c.buttonClicks);
    if (c.buttonClicks > 0) {
        EXPECT_EQ(lastSender, edit);
        // The click made by the key must leave the button up, as there is no mouse release to
        // follow.
        EXPECT_FALSE(edit->Button()->DownFlag());
    }
}

// Ctrl alone presses the button, and the keypad flag does not spoil that. Shift or Alt next to
// Ctrl does, but the text is still selected and the dialog still gets nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, EnterKey,
    testing::Values(EnterCase{"Ellipses", TEditStyle::esEllipses, Qt::NoModifier, 0},
                    EnterCase{"Always", TEditStyle::esAlwaysEllipses, Qt::NoModifier, 0},
                    EnterCase{"EllipsesCtrl", TEditStyle::esEllipses, Qt::ControlModifier, 1},
                    EnterCase{"AlwaysCtrl", TEditStyle::esAlwaysEllipses, Qt::ControlModifier, 1},
                    EnterCase{"CtrlOnTheKeypad", TEditStyle::esAlwaysEllipses,
                              Qt::ControlModifier | Qt::KeypadModifier, 1},
                    EnterCase{"CtrlShift", TEditStyle::esAlwaysEllipses,
                              Qt::ControlModifier | Qt::ShiftModifier, 0},
                    EnterCase{"Alt", TEditStyle::esAlwaysEllipses, Qt::AltModifier, 0},
                    EnterCase{"CtrlAlt", TEditStyle::esAlwaysEllipses,
                              Qt::ControlModifier | Qt::AltModifier, 0}),
    [](const testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

TEST_F(EditOnDialog, NormalStyleLeavesEnterToTheDefaultButton) {
    edit->SetEditStyle(TEditStyle::esNormal);
    focusEdit();
    edit->setText(QStringLiteral("abc"));
    // In this style the edit lets the key through to the dialog, so the default button is clicked
    // and nothing gets selected.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(okClicks, 1);
    EXPECT_FALSE(edit->hasSelectedText());
    // The default button takes a plain Enter only; Ctrl+Enter stays in the edit.
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("abc"));
    EXPECT_EQ(buttonClicks, 0);
}

TEST(EllipsesEditKeys, NormalStyleWithoutADefaultButtonSelectsAll) {
    // A plain QWidget has no default button handling, so the key ends in the edit. The handler is
    // there to show that Ctrl+Enter does not call it in the normal style.
    QWidget window;
    auto* edit = new TEllipsesEdit(&window);
    edit->SetEditStyle(TEditStyle::esNormal);
    int clicks = 0;
    edit->SetOnButtonClick([&](QObject*) { ++clicks; });
    edit->setText(QStringLiteral("abc"));
    edit->setCursorPosition(3);
    QTest::keyClick(edit, Qt::Key_Enter, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("abc"));
    EXPECT_EQ(clicks, 0);
}

TEST_F(EditOnDialog, TextChosenByTheButtonHandlerIsKept) {
    edit->SetEditStyle(TEditStyle::esAlwaysEllipses);
    edit->SetOnButtonClick([this](QObject*) { edit->setText(QStringLiteral("/tmp/chosen.bmp")); });
    focusEdit();
    edit->setText(QStringLiteral("old.bmp"));
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    // Painting and running the event loop for a moment gives delayed work a chance to put the old
    // text back before the check.
    edit->repaint();
    QTest::qWait(20);
    EXPECT_EQ(edit->text(), QStringLiteral("/tmp/chosen.bmp"));
}

// --- first letter capitals -------------------------------------------------------------------

namespace {

// The text is first set by code, with the cursor at its end or everything selected; then the typed
// characters arrive one key at a time.
struct TypingCase {
    const char* name;
    QString before;
    bool selectAll;
    QString typed;
    QString after;
};

class FirstCharUpperTyping : public testing::TestWithParam<TypingCase> {};

// Types the characters as a keyboard would, also those QTest's key table lacks.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // Qt's key codes for letters are those of the capitals, while the event's text carries the
        // character as typed, and that is what the edit inserts.
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

TEST_P(FirstCharUpperTyping, CapitalisesOnlyWhatBecomesTheWholeText) {
    const TypingCase& c = GetParam();
    TEllipsesEdit edit;
    edit.SetFirstCharUpper(true);
    // Text set by code is not capitalised even with the option on: "x" stays small in the
    // AfterText case, which ends as "xb".
    edit.setText(c.before);
    if (c.selectAll) {
        edit.selectAll();
    } else {
        edit.end(false);
    }
    typeText(&edit, c.typed);
    EXPECT_EQ(edit.text(), c.after);
}

// In "hovra" the h is the whole text when it arrives and becomes H; the later letters only add to
// it. In "1a" the digit comes first, so the a is left alone. The accented letter stays small
// although it has a capital, because only ASCII letters are changed.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstCharUpperTyping,
    testing::Values(
        TypingCase{"IntoEmpty", QString(), false, QStringLiteral("a"), QStringLiteral("A")},
        TypingCase{"AWord", QString(), false, QStringLiteral("hovra"), QStringLiteral("Hovra")},
        TypingCase{"AfterText", QStringLiteral("x"), false, QStringLiteral("b"),
                   QStringLiteral("xb")},
        TypingCase{"OverAllSelected", QStringLiteral("xyz"), true, QStringLiteral("q"),
                   QStringLiteral("Q")},
        TypingCase{"Digit", QString(), false, QStringLiteral("1a"), QStringLiteral("1a")},
        TypingCase{"NonAscii", QString(), false, QStringLiteral("\u00e9t\u00e9"),
                   QStringLiteral("\u00e9t\u00e9")}),
    [](const testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

TEST(EllipsesEditFirstCharUpper, OffLeavesTypingAlone) {
    TEllipsesEdit edit;
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
}

TEST(EllipsesEditFirstCharUpper, SwitchingOnCapitalisesAtOnce) {
    TEllipsesEdit edit;
    edit.setText(QStringLiteral("abc"));
    // Unlike setText() with the option already on, switching it on changes the text that is there.
    edit.SetFirstCharUpper(true);
    EXPECT_EQ(edit.text(), QStringLiteral("Abc"));
}

TEST_F(EditOnDialog, LeavingCapitalisesTheFirstLetter) {
    edit->SetFirstCharUpper(true);
    for (const auto& [before, after] :
         {std::pair{QStringLiteral("abc"), QStringLiteral("Abc")},
          std::pair{QStringLiteral("1abc"), QStringLiteral("1abc")},
          std::pair{QStringLiteral("\u00e9t\u00e9"), QStringLiteral("\u00e9t\u00e9")}}) {
        // Each round needs its own visit: setText() leaves the letter small, and losing the focus
        // is what capitalises it.
        focusEdit();
        edit->setText(before);
        leaveEdit();
        EXPECT_EQ(edit->text(), after);
    }
}

// --- the button ------------------------------------------------------------------------------

namespace {

// The last argument is the set of buttons held after the event: the left one for a press or a
// move, none for a release. The position may lie outside the widget, as it does while a pressed
// mouse is dragged off.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST_F(EditOnDialog, ButtonClickRaisesTheEventWithTheEditAsSender) {
    edit->SetEditStyle(TEditStyle::esAlwaysEllipses);
    TEllipsesButton* button = edit->Button();
    const QPoint centre = button->rect().center();
    // Starts as true so that the check below also fails if the handler is not called.
    bool downWhileHandling = true;
    edit->SetOnButtonClick([&](QObject* sender) {
        ++buttonClicks;
        lastSender = sender;
        // The button is up again before the handler runs, so a handler that opens a dialog does
        // not leave it looking pressed.
        downWhileHandling = button->DownFlag();
    });
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(button->DownFlag());
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(buttonClicks, 1);
    // The handler gets the edit as sender, not the button inside it.
    EXPECT_EQ(lastSender, edit);
    EXPECT_FALSE(downWhileHandling);
    EXPECT_FALSE(button->DownFlag());
}

TEST_F(EditOnDialog, PressMoveOffAndReleaseGivesNoClick) {
    edit->SetEditStyle(TEditStyle::esAlwaysEllipses);
    TEllipsesButton* button = edit->Button();
    // Taken before the press, to show at the end that no trace of the pressed look remains.
    const QImage released = button->grab().toImage();
    const QPoint outside(button->width() + 30, button->height() + 30);
    sendMouse(button, QEvent::MouseButtonPress, button->rect().center(), Qt::LeftButton);
    EXPECT_TRUE(button->DownFlag());
    sendMouse(button, QEvent::MouseMove, outside, Qt::LeftButton);
    EXPECT_TRUE(button->DownFlag()); // the pressed look follows the flag alone
    sendMouse(button, QEvent::MouseButtonRelease, outside, Qt::NoButton);
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_FALSE(button->DownFlag());
    EXPECT_EQ(button->grab().toImage(), released);
}

namespace {

// The parameter is the DownFlag: false for released, true for pressed.
class ButtonFace : public testing::TestWithParam<bool> {};

} // namespace

TEST_P(ButtonFace, DotsAtTheirBoundsInAnEighteenBySixteenButton) {
    TEllipsesButton button;
    button.resize(18, 16);
    button.SetDownFlag(GetParam());
    const QImage image = button.grab().toImage();
    // Three dots of 2 x 2 with gaps of 2 span columns 4 to 13, leaving 4 free on either side of
    // 18; rows 7 and 8 leave 7 above and below. They do not shift when the button is pressed, as
    // both states use these bounds.
    const QRect dots[] = {{4, 7, 2, 2}, {8, 7, 2, 2}, {12, 7, 2, 2}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 18; ++x) {
            const bool inDot = std::any_of(std::begin(dots), std::end(dots),
                                           [&](const QRect& r) { return r.contains(x, y); });
            if (inDot) {
                EXPECT_EQ(pixelAt(image, x, y), clBlack) << "at " << x << ", " << y;
            } else if (y >= 5 && y <= 10 && x >= 2 && x <= 15) {
                // Checked only in the field around the dots, since the edges outside it may be
                // dark; the next test looks at those.
                EXPECT_NE(pixelAt(image, x, y), clBlack) << "at " << x << ", " << y;
            }
        }
    }
}

TEST_P(ButtonFace, ReleasedAndPressedEdges) {
    const bool pressed = GetParam();
    TEllipsesButton button;
    button.resize(18, 16);
    button.SetDownFlag(pressed);
    const QImage image = button.grab().toImage();
    const QPalette& pal = button.palette();
    // Looked up in the button's own palette, so the test holds for whatever colour scheme it runs
    // under.
    const TColor face = QtColor::ColorToRGB(clBtnFace, pal);
    const TColor shadow = QtColor::ColorToRGB(clBtnShadow, pal);
    if (pressed) {
        // Pressed, the outermost pixels are in the shadow colour and the face begins one pixel
        // inside, with no white line.
        EXPECT_EQ(pixelAt(image, 0, 0), shadow);
        EXPECT_EQ(pixelAt(image, 17, 15), shadow);
        EXPECT_EQ(pixelAt(image, 17, 7), shadow);
        EXPECT_EQ(pixelAt(image, 1, 1), face);
        EXPECT_EQ(pixelAt(image, 16, 14), face);
    } else {
        // Released, the outer top and left lines have the face colour and the white lines run one
        // pixel inside them, from (1, 1) to column 15 and down to row 13.
        EXPECT_EQ(pixelAt(image, 0, 0), face);
        EXPECT_EQ(pixelAt(image, 0, 14), face);
        EXPECT_EQ(pixelAt(image, 16, 0), face);
        EXPECT_EQ(pixelAt(image, 1, 1), clWhite);
        EXPECT_EQ(pixelAt(image, 1, 13), clWhite);
        EXPECT_EQ(pixelAt(image, 15, 1), clWhite);
        EXPECT_NE(pixelAt(image, 16, 1), clWhite); // the end point is left out
    }
}

// Runs both ButtonFace tests once for each state, released first.
INSTANTIATE_TEST_SUITE_P(ReleasedAndPressed, ButtonFace, testing::Bool());

TEST(EllipsesEditDialogUse, HiddenAlwaysEllipsesEditStaysWhole) {
    QWidget window;
    auto* edit = new TEllipsesEdit(&window);
    edit->setFont(JapaneseFont::gothic(JapaneseFont::ProportionalGothic, 12));
    edit->SetEditStyle(TEditStyle::esAlwaysEllipses);
    edit->SetColor(clWhite);
    edit->SetDeactiveColor(clWhite);
    edit->Loaded();
    edit->setGeometry(129, 116, 296, 20);
    // A child hidden by its own call stays hidden when the window is shown, so this edit goes
    // through the whole setup without being seen.
    edit->hide();
    edit->setText(QStringLiteral("C:\\Hovra\\digital.bmp"));
    window.show();
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("C:\\Hovra\\digital.bmp"));
    EXPECT_EQ(edit->width(), 296);
    // The button is laid out by style, not by visibility, so it already has its width when the
    // edit is shown later.
    EXPECT_GT(edit->Button()->width(), 0);
}
