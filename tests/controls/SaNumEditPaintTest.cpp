/*
 * Paints the real control into an image and checks colours pixel by pixel, using the rectangles
 * the control reports for its text, mark and caret. onWidget converts those rectangles to the
 * coordinates of the picture. The focus is moved away first where a caret in the image would spoil
 * the comparison.
 */
#include "NumEditWidgetFixture.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Counts exact matches only, so blended pixels at glyph edges are left out. The bounds are
// inclusive because QRect::right() and bottom() name the last column and row inside; an empty
// rectangle gives 0.
int countPixels(const QImage& image, const QRect& area, const QColor& colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

TEST_F(NumEditWidget, SelectedBandSpansMarksAndNumber) {
    edit->SetLeftMark(QStringLiteral("$").toStdU16String());
    edit->setText(QStringLiteral("88"));
    after->setFocus(Qt::TabFocusReason); // no caret in the picture
    const QColor highlight = edit->palette().color(QPalette::Active, QPalette::Highlight);
    const QImage plain = picture();
    const QRect band = onWidget(edit->GetTextRect()).united(onWidget(edit->GetLeftMarkRect()));
    EXPECT_EQ(countPixels(plain, band, highlight), 0);
    edit->SelectAll();
    const QImage selected = picture();
    const int bandPixels = band.width() * band.height();
    // The band is highlight everywhere the glyphs leave it uncovered.
    EXPECT_GT(countPixels(selected, band, highlight), bandPixels / 2);
    EXPECT_EQ(selected.pixelColor(band.left(), band.top()), highlight);
    EXPECT_EQ(selected.pixelColor(band.right(), band.top()), highlight);
    EXPECT_NE(selected.pixelColor(band.left() - 1, band.top()), highlight);
    // Starts inside the two-pixel frame and ends two columns before the band: for a band at 90 it
    // covers columns 2 to 88, and the check above takes column 89.
    EXPECT_EQ(countPixels(selected, QRect(2, 2, band.left() - 3, band.height()), highlight), 0);
}

TEST_F(NumEditWidget, DisabledTextUsesDisabledColourWhateverTheSelection) {
    edit->setText(QStringLiteral("88"));
    // Black differs from the red disabled colour, so a single black pixel would show that the
    // normal font colour was still used.
    edit->SetFontColor(Qt::black);
    edit->SetDisabledColor(QColor(255, 0, 0));
    edit->SelectAll();
    edit->setEnabled(false);
    const QImage image = picture();
    const QRect text = onWidget(edit->GetTextRect());
    EXPECT_GT(countPixels(image, text, QColor(255, 0, 0)), 0);
    EXPECT_EQ(countPixels(image, text, edit->palette().color(QPalette::Highlight)), 0);
    EXPECT_EQ(countPixels(image, text, QColor(Qt::black)), 0);
    EXPECT_EQ(image.pixelColor(text.left(), text.top()), edit->Color());
}

TEST_F(NumEditWidget, AmpersandIsAMnemonicUnderline) {
    edit->setText(QStringLiteral("1"));
    after->setFocus(Qt::TabFocusReason);
    edit->SetLeftMark(u"M");
    const QRect plainMark = onWidget(edit->GetLeftMarkRect());
    const QImage plain = picture();
    edit->SetLeftMark(u"&M");
    const QRect mnemonicMark = onWidget(edit->GetLeftMarkRect());
    const QImage underlined = picture();
    EXPECT_EQ(mnemonicMark, plainMark) << "the ampersand takes no room";
    EXPECT_NE(plain.copy(plainMark), underlined.copy(mnemonicMark)) << "an underline appears";
    // Only the mark may change; the number keeps its pixels.
    EXPECT_EQ(plain.copy(onWidget(edit->GetTextRect())),
              underlined.copy(onWidget(edit->GetTextRect())));
}

TEST_F(NumEditWidget, CaretIsDrawnWhereItStands) {
    type(QStringLiteral("5"));
    const QRect caret = edit->CaretRect();
    ASSERT_FALSE(caret.isEmpty());
    const QImage image = picture();
    // Inverted over the white background.
    EXPECT_EQ(
        image.pixelColor(caret.left(), caret.center().y()),
        QColor(255 - edit->Color().red(), 255 - edit->Color().green(), 255 - edit->Color().blue()));
}

} // namespace
