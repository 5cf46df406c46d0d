// The shadow label drawn into a memory image: its layers land at their offsets in their colours.
#include "Bitmap24.h"
#include "win32/controls/GdiColor.h"
#include "win32/controls/JapaneseFont.h"
#include "win32/controls/ShadoLbl.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

struct Point {
    int x = 0;
    int y = 0;
};

// The last pixel of `colour` in reading order, or the first one.
std::optional<Point> findPixel(const Bitmap24& image, COLORREF colour, bool last) {
    // Stays empty when no pixel matches; with `last` each match overwrites the one before.
    std::optional<Point> found;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (image.Pixel(x, y) == colour) {
                if (!last) {
                    return Point{x, y};
                }
                found = Point{x, y};
            }
        }
    }
    return found;
}

// GoogleTest builds a new fixture for each test, so label settings never carry over from one to
// the next.
class ShadowLabelPaint : public ::testing::Test {
protected:
    // Plain pixels only: every text pixel is exactly its layer's colour.
    HFONT font = JapaneseFont::create(JapaneseFont::Kind::Fixed, 24, true, NONANTIALIASED_QUALITY);
    TShadowLabel label;

    void TearDown() override { DeleteObject(font); }
};

// One solid square gives each layer a simple shape. The shadow is that shape moved by (3, 3) and
// the highlight by (-3, -3), so they stick out from under the blue text at the lower right and the
// upper left.
TEST_F(ShadowLabelPaint, ShadowAndHighlightLieAtTheirOffsetsUnderTheText) {
    label.SetCaption(L"■");
    label.SetFont(font);
    label.SetColor(clLime);
    label.SetFontColor(clBlue);
    label.SetAlignment(taCenter);
    label.SetLayout(TTextLayout::tlCenter);
    label.Shadow().SetColor(clRed);
    label.Shadow().SetOffsetLeft(3);
    label.Shadow().SetOffsetTop(3);
    label.Highlight().SetColor(clYellow);
    label.Highlight().SetOffsetLeft(-3);
    label.Highlight().SetOffsetTop(-3);

    Bitmap24 image(64, 40);
    label.PaintTo(image.Dc(), image.Width(), image.Height());

    EXPECT_EQ(image.Pixel(0, 0), RGB(0, 255, 0)) << "background";
    // The topmost row's leftmost blue pixel, then the lowest row's rightmost. No blue lies above
    // or below those rows, so the pixels probed there show another layer: with `last` at (40, 28),
    // say, the shadow is read at (43, 31).
    const std::optional<Point> first = findPixel(image, RGB(0, 0, 255), false);
    const std::optional<Point> last = findPixel(image, RGB(0, 0, 255), true);
    ASSERT_TRUE(first && last) << "no text pixel drawn";
    // Nothing is drawn over the corners of the text's outermost pixels but their own layer.
    EXPECT_EQ(image.Pixel(last->x + 3, last->y + 3), RGB(255, 0, 0)) << "shadow";
    EXPECT_EQ(image.Pixel(first->x - 3, first->y - 3), RGB(255, 255, 0)) << "highlight";
    // Centred both ways: the text's middle lies near the image's.
    const int midX = (first->x + last->x) / 2;
    const int midY = (first->y + last->y) / 2;
    EXPECT_NEAR(midX, image.Width() / 2, 3);
    EXPECT_NEAR(midY, image.Height() / 2, 3);

    // Hidden layers leave the background.
    label.Shadow().SetVisible(false);
    label.Highlight().SetVisible(false);
    // Text and layout are unchanged, so `first` and `last` still hold. Painting over the same
    // image also shows that the background covers what the earlier layers left there.
    label.PaintTo(image.Dc(), image.Width(), image.Height());
    EXPECT_EQ(image.Pixel(last->x + 3, last->y + 3), RGB(0, 255, 0));
    EXPECT_EQ(image.Pixel(first->x - 3, first->y - 3), RGB(0, 255, 0));
}

TEST_F(ShadowLabelPaint, GradientBackgroundRunsFromTheGradationColourToTheColour) {
    label.SetCaption(L" ");
    label.Shadow().SetVisible(false);
    label.Highlight().SetVisible(false);
    label.SetGradation(true);
    label.SetGradationColor(clBlack);
    label.SetColor(clWhite);

    Bitmap24 image(50, 8);
    label.PaintTo(image.Dc(), image.Width(), image.Height());
    // Both edge columns, their neighbours and two between; the top and bottom rows must agree, as
    // the colour depends on the column alone. The expected values come from colourStep itself, so
    // this checks which step lands in which column, not the formula.
    for (int x : {0, 1, 17, 25, 48, 49}) {
        const COLORREF expected =
            static_cast<COLORREF>(ShadowLabelModel::colourStep(clBlack, clWhite, x, 50));
        EXPECT_EQ(image.Pixel(x, 0), expected) << "column " << x;
        EXPECT_EQ(image.Pixel(x, 7), expected) << "column " << x;
    }

    label.SetGradateVert(true);
    label.PaintTo(image.Dc(), image.Width(), image.Height());
    // Now the row picks the colour: of 8 rows, row 0 has to be exactly the gradation colour and
    // row 7 exactly the label's colour.
    EXPECT_EQ(image.Pixel(20, 0), RGB(0, 0, 0));
    EXPECT_EQ(image.Pixel(20, 7), RGB(255, 255, 255));
}

// A system colour is looked up in the current palette, while clBlue has to come out as a plain
// COLORREF, 0x00FF0000, with blue in the third byte.
TEST_F(ShadowLabelPaint, SystemColoursAreResolvedFromThePalette) {
    EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ColorToRGB(clBlue), RGB(0, 0, 255));
}

} // namespace

namespace {

TEST_F(ShadowLabelPaint, ADisabledWindowDrawsInTheDisabledColoursAndTakesItsCaptionFromItsText) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 60, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    label.SetFont(font);
    label.SetColor(clLime);
    label.SetFontColor(clBlue);
    label.Shadow().SetColor(clRed);
    label.Shadow().SetOffsetLeft(3);
    label.Shadow().SetOffsetTop(3);
    label.Highlight().SetVisible(false);
    ASSERT_NE(label.Create(parent, 0, 0, 64, 40), nullptr);
    // Text set on the window itself, not through SetCaption, has to come back from Caption().
    SetWindowTextW(label.Handle(), L"■");
    EXPECT_EQ(label.Caption(), L"■");
    EnableWindow(label.Handle(), FALSE);

    Bitmap24 image(64, 40);
    label.PaintTo(image.Dc(), image.Width(), image.Height());
    const COLORREF text = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(findPixel(image, RGB(0, 0, 255), false), std::nullopt) << "enabled text colour";
    const std::optional<Point> last = findPixel(image, text, true);
    ASSERT_TRUE(last) << "no text in the disabled colour";
    EXPECT_EQ(image.Pixel(last->x + 3, last->y + 3), RGB(128, 128, 128)) << "disabled shadow";
    // Destroying the parent destroys its child windows too, so the label has to drop its handle
    // without being called.
    DestroyWindow(parent);
    EXPECT_EQ(label.Handle(), nullptr) << "the label keeps a destroyed window";
}

} // namespace

namespace {

TEST_F(ShadowLabelPaint, AGradientTextColoursItsCharactersFromTheFontColourToTheLast) {
    label.SetCaption(L"■■■");
    label.SetFont(font);
    label.SetColor(clWhite);
    label.SetFontColor(clRed);
    label.SetTextGradation(TTextGradation::tg2Colors);
    label.SetTextGradationColor(clBlue);
    label.Shadow().SetVisible(false);
    label.Highlight().SetVisible(false);

    Bitmap24 image(90, 30);
    label.PaintTo(image.Dc(), image.Width(), image.Height());
    const std::optional<Point> first = findPixel(image, RGB(255, 0, 0), false);
    const std::optional<Point> last = findPixel(image, RGB(0, 0, 255), true);
    // Three characters take steps 0, 1 and 2 of 3: the outer two have to be pure red and pure
    // blue, and step 1 is the middle one's colour.
    const COLORREF middle =
        static_cast<COLORREF>(ShadowLabelModel::colourStep(clRed, clBlue, 1, 3));
    const std::optional<Point> mid = findPixel(image, middle, false);
    ASSERT_TRUE(first && mid && last) << "a character lacks its step's colour";
    // Laid out from the left edge, left to right.
    EXPECT_LT(first->x, mid->x);
    EXPECT_LT(mid->x, last->x);
    EXPECT_LT(first->x, 4);
}

} // namespace
