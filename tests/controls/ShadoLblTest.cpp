/*
 * Renders TShadowLabel widgets to images and judges the painting by the pixels that arrive there.
 * A painting test sets up a label, often through plain(), grabs it with render(), and compares
 * exact colours, sets of colours or bounding boxes. Where glyphs should lie is worked out from a
 * second rendering or from QFontMetrics on the same font, so no reference pictures are stored. The
 * repaint tests work differently: they show a real window and count the paint events that follow a
 * change. Two further tests look only at property values and at the ownership of the shadow
 * objects.
 */
#include "qt/controls/ShadoLbl.h"
#include "qt/controls/QtColor.h"
#include "qt/dialogs/JapaneseFont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

namespace {

// QImage::pixel() returns alpha in the top byte, and the mask removes it before the conversion. An
// opaque blue pixel 0xFF0000FF becomes 0x0000FF, which compares equal to clBlue; with the alpha
// left in, no comparison with a TColor constant could be relied on.
TColor pixelAt(const QImage& image, int x, int y) {
    return fromRgb24(image.pixel(x, y) & 0xFFFFFFu);
}

// grab() paints the widget into a pixmap, so the label need not be shown first. The tests use
// label coordinates as image coordinates, which holds at a device pixel ratio of 1.
QImage render(TShadowLabel& label) {
    return label.grab().toImage();
}

// Crisp glyphs, so that a layer moved by whole pixels is exactly the same set of pixels moved.
QFont crispFont(int pixelSize, bool bold = false) {
    QFont font = JapaneseFont::gothic(JapaneseFont::FixedGothic, pixelSize, bold);
    // With smoothing on, glyph edges would take blends of text and background, and the checks for
    // exact sets of colours would fail.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// A label with a white background, black text and neither shadow nor highlight.
void plain(TShadowLabel& label, const QString& caption, int width, int height, int pixelSize = 20) {
    label.SetCaption(caption);
    label.setFont(crispFont(pixelSize));
    label.SetColor(clWhite);
    label.SetFontColor(clBlack);
    // Both layers are visible by default, so a test that wants only black on white has to hide
    // them.
    label.Shadow().SetVisible(false);
    label.Highlight().SetVisible(false);
    label.resize(width, height);
}

// The area must lie inside the image, since pixelAt() does no range check.
std::set<TColor> coloursIn(const QImage& image, const QRect& area) {
    std::set<TColor> colours;
    // QRect::bottom() and right() name the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            colours.insert(pixelAt(image, x, y));
        }
    }
    return colours;
}

// The bounding box of the pixels of one colour.
QRect boxOf(const QImage& image, TColor colour) {
    // Uniting a null rectangle with a pixel gives just that pixel. If the colour does not occur,
    // the box stays null: isEmpty() is true, top() is 0 and right() is -1, so an upper limit on
    // right() alone would also pass for a missing colour.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (pixelAt(image, x, y) == colour) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

} // namespace

TEST(ShadowLabel, StartsWithItsDefaults) {
    const TShadowLabel label;
    EXPECT_EQ(label.Ellipsis(), TEllipsis::elNone);
    EXPECT_TRUE(label.Flickerless());
    EXPECT_FALSE(label.GradateVert());
    EXPECT_FALSE(label.Gradation());
    // TColor holds red in the low byte, so 16711680 (0xFF0000) is full blue; below, 128 is a
    // half-strength red and 8388608 (0x800000) a half-strength blue.
    EXPECT_EQ(label.GradationColor(), 16711680);
    EXPECT_EQ(label.TextGradation(), TTextGradation::tgNone);
    EXPECT_EQ(label.TextGradationColor(), 128);
    EXPECT_EQ(label.TextMidColor(), 8388608);
    EXPECT_EQ(label.Highlight().Color(), clWhite);
    EXPECT_EQ(label.Highlight().OffsetLeft(), -1);
    EXPECT_EQ(label.Highlight().OffsetTop(), -1);
    EXPECT_TRUE(label.Highlight().Visible());
    EXPECT_EQ(label.Shadow().Color(), clSilver);
    EXPECT_EQ(label.Shadow().OffsetLeft(), 1);
    EXPECT_EQ(label.Shadow().OffsetTop(), 1);
    EXPECT_TRUE(label.ShowAccelChar());
    EXPECT_FALSE(label.Transparent());
}

// --- background ------------------------------------------------------------------------------

struct GradientCase {
    bool vertical;
    // The setting must not change the resulting pixels, so each direction is run with it on and
    // off against the same levels.
    bool flickerless;
};

class BackgroundGradient : public testing::TestWithParam<GradientCase> {};

// The gradient starts at the gradation colour and ends at the label's own colour. The middle of
// three pixels lies at 255 / 2 = 127.5, which truncates to 127.
TEST_P(BackgroundGradient, BlackToWhiteOverThreePixelsGives0_127_255) {
    const GradientCase c = GetParam();
    TShadowLabel label;
    // Without a caption no glyph can cover the gradient pixels.
    label.SetCaption(QString());
    label.SetGradation(true);
    label.SetGradateVert(c.vertical);
    label.SetGradationColor(clBlack);
    label.SetColor(clWhite);
    label.SetFlickerless(c.flickerless);
    // Three pixels along the gradient and four across it: the unequal sides make a gradient
    // painted along the wrong axis show up as wrong levels.
    label.resize(c.vertical ? 4 : 3, c.vertical ? 3 : 4);
    const QImage image = render(label);
    const TColor levels[] = {RGBColor(0, 0, 0), RGBColor(127, 127, 127), RGBColor(255, 255, 255)};
    for (int along = 0; along < 3; ++along) {
        for (int across = 0; across < 4; ++across) {
            const int x = c.vertical ? across : along;
            const int y = c.vertical ? along : across;
            EXPECT_EQ(pixelAt(image, x, y), levels[along]) << "at " << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BackgroundGradient,
                         testing::Values(GradientCase{false, true}, GradientCase{true, true},
                                         GradientCase{false, false}, GradientCase{true, false}));

// With a single pixel there is no distance to step over, so the gradation colour fills it and the
// label's own yellow must not appear.
TEST(ShadowLabel, OnePixelGradientTakesTheFirstColour) {
    for (const bool vertical : {false, true}) {
        TShadowLabel label;
        label.SetGradation(true);
        label.SetGradateVert(vertical);
        label.SetGradationColor(clNavy);
        label.SetColor(clYellow);
        label.resize(vertical ? 5 : 1, vertical ? 1 : 5);
        const QImage image = render(label);
        EXPECT_EQ(coloursIn(image, image.rect()), std::set<TColor>{clNavy});
    }
}

// There are no pixels to compare here. The test asks only that grabbing returns when the gradient
// has no length in one direction or the other; a crash would end the whole run.
TEST(ShadowLabel, ZeroSizePaintsNothingAndSurvives) {
    TShadowLabel label;
    label.SetGradation(true);
    label.resize(0, 10);
    EXPECT_NO_FATAL_FAILURE(render(label));
    label.resize(10, 0);
    EXPECT_NO_FATAL_FAILURE(render(label));
}

TEST(ShadowLabel, TransparentLeavesWhatLiesBeneath) {
    QWidget parent;
    parent.resize(40, 30);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 0));
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    // The parent owns the label and deletes it, so there is no delete here.
    auto* label = new TShadowLabel(&parent);
    plain(*label, QStringLiteral("i"), 40, 30);
    // Red is the colour that must stay hidden: the set checked at the end allows only the parent's
    // green and the black text.
    label->SetColor(clRed);
    label->SetTransparent(true);
    const QImage image = parent.grab().toImage();
    // The bottom right corner is far from the single narrow letter at the top left, so it shows
    // pure background.
    EXPECT_EQ(pixelAt(image, 39, 29), clGreen);
    EXPECT_EQ(coloursIn(image, image.rect()), (std::set<TColor>{clGreen, clBlack}));
}

// --- layers ----------------------------------------------------------------------------------

namespace {

struct LayerCase {
    bool enabled;
    bool flickerless;
};

class Layers : public testing::TestWithParam<LayerCase> {};

} // namespace

TEST_P(Layers, TextOverHighlightOverShadow) {
    const LayerCase c = GetParam();
    TShadowLabel label;
    plain(label, QStringLiteral("HX"), 70, 44, 28);
    label.SetFontColor(clRed);
    label.SetFlickerless(c.flickerless);
    label.setEnabled(c.enabled);
    // Taken while both layers are still hidden, this image serves as the mask of glyph pixels from
    // which the whole expected picture is built. The enabled state is set before it, so the mask
    // already has the text colour of that state.
    const QImage textOnly = render(label);

    label.Shadow().SetVisible(true);
    label.Shadow().SetColor(clBlue);
    label.Shadow().SetOffsetLeft(3);
    label.Shadow().SetOffsetTop(4);
    label.Highlight().SetVisible(true);
    label.Highlight().SetColor(clLime);
    label.Highlight().SetOffsetLeft(-2);
    label.Highlight().SetOffsetTop(-1);
    const QImage all = render(label);

    const QPalette& pal = label.palette();
    const TColor text = c.enabled ? clRed : QtColor::ColorToRGB(clBtnShadow, pal);
    // On a disabled label the colours set above give way to fixed ones: text and highlight use
    // system colours resolved through the label's palette, and the shadow uses clGray.
    const TColor shadow = c.enabled ? clBlue : clGray;
    const TColor highlight = c.enabled ? clLime : QtColor::ColorToRGB(clBtnHighlight, pal);
    const TColor plainText = textOnly.isNull() ? clBlack : text;
    // Positions outside the image count as "no glyph", because the shifted lookups below run past
    // the edges.
    auto glyph = [&](int x, int y) {
        return textOnly.rect().contains(x, y) && pixelAt(textOnly, x, y) == plainText;
    };
    int counts[3] = {0, 0, 0};
    for (int y = 0; y < all.height(); ++y) {
        for (int x = 0; x < all.width(); ++x) {
            TColor expected = clWhite;
            // The branches go from the topmost layer down, so text wins over highlight and
            // highlight over shadow. Each lookup undoes its layer's offset: the highlight moved by
            // (-2, -1) shows at (5, 5) the ink of (7, 6), and the shadow moved by (3, 4) shows
            // there the ink of (2, 1).
            if (glyph(x, y)) {
                expected = text;
                ++counts[0];
            } else if (glyph(x + 2, y + 1)) {
                expected = highlight;
                ++counts[1];
            } else if (glyph(x - 3, y - 4)) {
                expected = shadow;
                ++counts[2];
            }
            ASSERT_EQ(pixelAt(all, x, y), expected) << "at " << x << ", " << y;
        }
    }
    // A font that drew nothing would match an all-white expectation, so each layer must also have
    // contributed a minimum of pixels.
    EXPECT_GT(counts[0], 50);
    EXPECT_GT(counts[1], 10);
    EXPECT_GT(counts[2], 10);
}

INSTANTIATE_TEST_SUITE_P(Table, Layers,
                         testing::Values(LayerCase{true, true}, LayerCase{false, true},
                                         LayerCase{true, false}, LayerCase{false, false}));

TEST(ShadowLabel, DisabledDrawsOnlyTheVisibleLayers) {
    TShadowLabel label;
    plain(label, QStringLiteral("H"), 40, 30);
    label.setEnabled(false);
    label.Highlight().SetVisible(true);
    const std::set<TColor> colours = coloursIn(render(label), QRect(0, 0, 40, 30));
    // clGray is the colour of a disabled shadow, which is hidden here. The check can tell the two
    // apart only while the disabled text colour, resolved from clBtnShadow, differs from clGray.
    EXPECT_EQ(colours.count(clGray), 0u);
    EXPECT_EQ(colours.count(QtColor::ColorToRGB(clBtnHighlight, label.palette())), 1u);
}

// --- layout ----------------------------------------------------------------------------------

namespace {

struct LayoutCase {
    TTextLayout layout;
    int extra; // control height minus text height
    int shift; // how far the text moves down
};

class LayoutShift : public testing::TestWithParam<LayoutCase> {};

} // namespace

TEST_P(LayoutShift, MovesTheTextByTruncatedHalves) {
    const LayoutCase c = GetParam();
    // The reference label keeps the default layout and is tall enough to show the line whole; the
    // second label's rows are looked up in it.
    TShadowLabel top;
    plain(top, QStringLiteral("Hg"), 60, 80);
    const int textHeight = QFontMetrics(top.font()).height();
    const QImage reference = render(top);

    TShadowLabel moved;
    plain(moved, QStringLiteral("Hg"), 60, textHeight + c.extra);
    moved.SetLayout(c.layout);
    const QImage image = render(moved);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The text is drawn into the client rectangle moved by the shift, and clipped to it.
            const int from = y - c.shift;
            // A shift of -5 also moves the lower edge of the drawing rectangle up, so the last
            // five rows must be background even if the reference has ink at the matching rows. The
            // limit on from also keeps the lookup inside the reference, as long as the moved label
            // is no taller than its 80 rows.
            const bool inside = from >= 0 && from < image.height();
            const TColor expected = inside ? pixelAt(reference, x, from) : clWhite;
            ASSERT_EQ(pixelAt(image, x, y), expected) << "at " << x << ", " << y;
            ink += expected == clBlack ? 1 : 0;
        }
    }
    // Guards against a pass in which both renderings are blank.
    EXPECT_GT(ink, 20);
}

// Centring moves the text by half the extra height, truncated toward zero: 9 gives 4, and -5 gives
// -2 rather than -3. Bottom layout takes the whole difference. A negative one means that the text
// is taller than the label and loses its top rows.
INSTANTIATE_TEST_SUITE_P(Table, LayoutShift,
                         testing::Values(LayoutCase{TTextLayout::tlCenter, 9, 4},
                                         LayoutCase{TTextLayout::tlCenter, -5, -2},
                                         LayoutCase{TTextLayout::tlBottom, 7, 7},
                                         LayoutCase{TTextLayout::tlBottom, -5, -5}));

// --- text ------------------------------------------------------------------------------------

namespace {

struct SplitCase {
    QString caption;
    // One colour per character of the caption. The test indexes this list by character position,
    // so a shorter list would be read past its end.
    std::vector<TColor> colours;
};

class GradientTextSplit : public testing::TestWithParam<SplitCase> {};

constexpr TColor Mid = RGBColor(0, 0, 255);
constexpr TColor Last = RGBColor(255, 0, 0);

} // namespace

// A character's column starts at the sum of the advances before it, so the test needs a font whose
// ink stays within its own advance. The first gradation colour is the font colour, set to black by
// plain().
TEST_P(GradientTextSplit, ColoursEachCharacterInItsOwnColumns) {
    const SplitCase& c = GetParam();
    TShadowLabel label;
    plain(label, c.caption, 160, 30);
    label.SetTextGradation(TTextGradation::tg3Colors);
    label.SetTextMidColor(Mid);
    label.SetTextGradationColor(Last);
    const QImage image = render(label);
    const QFontMetrics metrics(label.font());
    int left = 0;
    for (qsizetype i = 0; i < c.caption.size(); ++i) {
        const int width = metrics.horizontalAdvance(c.caption.at(i));
        std::set<TColor> colours = coloursIn(image, QRect(left, 0, width, 30));
        // Once the background is removed, exactly one colour must remain. A character without ink
        // leaves an empty set and fails, so captions in the table cannot contain spaces.
        colours.erase(clWhite);
        EXPECT_EQ(colours, std::set<TColor>{c.colours[static_cast<std::size_t>(i)]})
            << "character " << i;
        left += width;
    }
    // Nothing may be painted to the right of the last character.
    EXPECT_EQ(coloursIn(image, QRect(left, 0, 160 - left, 30)), std::set<TColor>{clWhite});
}

// ABCDE is cut into AB, running from black to Mid, and CDE, running from Mid to Last, which is why
// B and C both show Mid. AB is too short for a middle colour and goes from black straight to Last.
INSTANTIATE_TEST_SUITE_P(
    Table, GradientTextSplit,
    testing::Values(SplitCase{QStringLiteral("ABC"), {clBlack, Mid, Last}},
                    // D: halfway from the middle colour to the last, truncated.
                    SplitCase{QStringLiteral("ABCDE"),
                              {clBlack, Mid, Mid, RGBColor(127, 0, 127), Last}},
                    SplitCase{QStringLiteral("AB"), {clBlack, Last}}));

// Alignment reaches the shadow but not the gradient text, which is placed character by character
// from the left edge. The two therefore lie far apart in a wide label.
TEST(ShadowLabel, CentredShadowWhileTheGradientTextStartsAtTheLeft) {
    TShadowLabel label;
    plain(label, QStringLiteral("AB"), 300, 30);
    label.SetAlignment(TAlignment::taCenter);
    label.SetTextGradation(TTextGradation::tg2Colors);
    label.SetFontColor(clRed);
    // With red at both ends the gradient text has a single colour, so boxOf() can find all of it.
    label.SetTextGradationColor(clRed);
    label.Shadow().SetVisible(true);
    label.Shadow().SetColor(clBlue);
    const QImage image = render(label);
    const int textWidth = QFontMetrics(label.font()).horizontalAdvance(QStringLiteral("AB"));
    const QRect shadow = boxOf(image, clBlue);
    const QRect text = boxOf(image, clRed);
    ASSERT_FALSE(shadow.isEmpty());
    ASSERT_FALSE(text.isEmpty());
    // The metrics give advances while boxOf() measures ink; the tolerance of 3 covers the blank
    // columns at the sides of the glyphs.
    EXPECT_LE(text.left(), 3);
    EXPECT_LE(text.right(), textWidth);
    // The shadow's copy is centred (and moved one pixel right).
    const int centredLeft = (300 - textWidth) / 2 + 1;
    EXPECT_NEAR(shadow.left(), centredLeft, 3);
    EXPECT_NEAR(shadow.right(), centredLeft + textWidth, 3);
}

TEST(ShadowLabel, PrefixCharacters) {
    auto ink = [](const QString& caption, bool showAccelChar) {
        TShadowLabel label;
        plain(label, caption, 80, 30);
        label.SetShowAccelChar(showAccelChar);
        return render(label);
    };
    // A lone "&" is the prefix of the space added after it: only the space's underline shows.
    const QRect underline = boxOf(ink(QStringLiteral("&"), true), clBlack);
    EXPECT_LE(underline.height(), 2);
    // A missing underline would give an empty box with top 0. That passes the height check above
    // but fails here, so this line also proves that the underline was drawn.
    EXPECT_GT(underline.top(), QFontMetrics(crispFont(20)).ascent() - 2);
    // count() on a set is 0 or 1, so this asks for some black ink, not for one black pixel.
    EXPECT_EQ(coloursIn(ink(QStringLiteral("&"), false), QRect(0, 0, 80, 30)).count(clBlack), 1u);
    // "&&" shows one "&".
    EXPECT_EQ(ink(QStringLiteral("A&&B"), true), ink(QStringLiteral("A&B"), false));
    // An empty caption shows the background only.
    EXPECT_EQ(coloursIn(ink(QString(), true), QRect(0, 0, 80, 30)), std::set<TColor>{clWhite});
}

TEST(ShadowLabel, EndAndPathEllipsis) {
    const QString path = QStringLiteral("/usr/share/hovra/bitmaps/digital.bmp");
    auto draw = [&](const QString& caption, TEllipsis ellipsis) {
        TShadowLabel label;
        plain(label, caption, 150, 24, 12);
        label.SetEllipsis(ellipsis);
        return render(label);
    };
    const QFontMetrics metrics(crispFont(12));
    const int dotsWidth = metrics.horizontalAdvance(QStringLiteral("..."));
    const int fileWidth = metrics.horizontalAdvance(QStringLiteral("/digital.bmp"));
    // If the whole path fitted into the 150 pixels, there would be nothing to shorten and the
    // checks below would mean nothing.
    ASSERT_GT(metrics.horizontalAdvance(path), 150);

    // End: the start of the path, then the dots, all inside the label.
    const QImage end = draw(path, TEllipsis::elEnd);
    EXPECT_NE(end, draw(path, TEllipsis::elNone));
    const QRect endInk = boxOf(end, clBlack);
    EXPECT_LT(endInk.right(), 150);
    // The text is cut between characters, so up to about one character's width can stay free at
    // the right, besides the blank around the last dot. The slack of 12 and the width of the dots
    // allow for both.
    EXPECT_GT(endInk.right(), 150 - dotsWidth - 12);

    // Path: the file name stays whole at the end.
    const QImage elided = draw(path, TEllipsis::elPath);
    const QImage fileOnly = draw(QStringLiteral("/digital.bmp"), TEllipsis::elNone);
    const int shownWidth = boxOf(elided, clBlack).right() + 1;
    const QImage tail = elided.copy(shownWidth - fileWidth, 0, fileWidth, 24);
    // QImage treats images of different formats as unequal, so the second one is brought to the
    // format of the first.
    EXPECT_EQ(tail, fileOnly.copy(0, 0, fileWidth, 24).convertToFormat(tail.format()));
}

TEST(ShadowLabel, WordWrapBreaksBetweenWords) {
    auto rows = [](bool wrap) {
        TShadowLabel label;
        // The caption as a whole must be wider than 60 pixels and each word narrower, or wrapping
        // would make no difference.
        plain(label, QStringLiteral("HHH HHH"), 60, 80);
        label.SetWordWrap(wrap);
        return boxOf(render(label), clBlack);
    };
    const int lineHeight = QFontMetrics(crispFont(20)).height();
    EXPECT_LT(rows(false).bottom(), lineHeight);
    EXPECT_GT(rows(true).bottom(), lineHeight);
    EXPECT_LT(rows(true).right(), 60);
}

// --- repainting ------------------------------------------------------------------------------

namespace {

class PaintCounter : public QObject {
public:
    // repaints() sets this to zero before each change, so it then holds only the paints that
    // followed the change.
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // Returning false passes the event on to the label; true would swallow it and the label
        // would stay unpainted.
        return false;
    }
};

class Repaints : public testing::Test {
protected:
    void SetUp() override {
        label.resize(80, 20);
        label.installEventFilter(&counter);
        label.show();
        // A hidden widget receives no paint events, so the label has to be on screen before
        // anything is counted.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
        // The first paint must be over before a test starts, or it would be counted as the effect
        // of the first change.
        ASSERT_TRUE(QTest::qWaitFor([this] { return counter.paints > 0; }));
    }
    // Whether the change asks for a paint. A repaint request is a posted event; delivering the
    // posted events at once paints then and there, so no wait can let a late paint slip past
    // (the rows that must paint show that the paint comes in that delivery).
    bool repaints(const std::function<void()>& change) {
        counter.paints = 0;
        change();
        QCoreApplication::sendPostedEvents();
        return counter.paints > 0;
    }
    TShadowLabel label;
    // Declared after the label, so it is destroyed first; Qt drops a destroyed event filter by
    // itself.
    PaintCounter counter;
};

} // namespace

// The rows build on each other and cannot be reordered. The end colour of the text shows only once
// a text gradation is set, and the middle colour only with three colours, so the same setter is
// expected to stay quiet early on and to paint later. Setting elNone again changes nothing, and a
// null shadow is ignored.
TEST_F(Repaints, OnlyWhereTheChangeCanShow) {
    EXPECT_FALSE(repaints([&] { label.SetTextGradationColor(clRed); }));
    EXPECT_FALSE(repaints([&] { label.SetTextMidColor(clRed); }));
    EXPECT_TRUE(repaints([&] { label.SetGradationColor(clRed); })); // even without gradation
    EXPECT_TRUE(repaints([&] { label.SetTextGradation(TTextGradation::tg2Colors); }));
    EXPECT_TRUE(repaints([&] { label.SetTextGradationColor(clLime); }));
    EXPECT_FALSE(repaints([&] { label.SetTextMidColor(clLime); }));
    EXPECT_TRUE(repaints([&] { label.SetTextGradation(TTextGradation::tg3Colors); }));
    EXPECT_TRUE(repaints([&] { label.SetTextMidColor(clBlue); }));
    EXPECT_FALSE(repaints([&] { label.SetEllipsis(TEllipsis::elNone); }));
    EXPECT_TRUE(repaints([&] { label.SetEllipsis(TEllipsis::elPath); }));
    EXPECT_TRUE(repaints([&] { label.Shadow().SetOffsetTop(2); }));
    EXPECT_TRUE(repaints([&] { label.Highlight().SetColor(clRed); }));
    EXPECT_FALSE(repaints([&] { label.SetShadow(nullptr); }));
}

TEST(ShadowLabel, SetShadowCopiesIntoTheOwnedObjects) {
    TShadowLabel label;
    TShadow source;
    source.SetColor(clNavy);
    source.SetOffsetLeft(4);
    // The address is taken before the call to tell copying from replacing: references to the owned
    // shadow must stay valid after SetShadow().
    TShadow* owned = &label.Shadow();
    label.SetShadow(&source);
    label.SetHighlight(&source);
    EXPECT_EQ(&label.Shadow(), owned);
    EXPECT_EQ(label.Shadow().Color(), clNavy);
    EXPECT_EQ(label.Highlight().OffsetLeft(), 4);
    // The source keeps no tie to the label.
    EXPECT_FALSE(source.OnChange());
}

// --- the About box's two labels --------------------------------------------------------------

TEST(ShadowLabel, AboutBoxTitleIsCentredWithItsShadowAndHighlight) {
    TShadowLabel title(QStringLiteral("Hovra"));
    title.setFont(JapaneseFont::gothic(JapaneseFont::FixedGothic, 24, true));
    title.SetFontColor(clBlue);
    title.SetColor(clSilver);
    title.SetAlignment(TAlignment::taCenter);
    title.SetLayout(TTextLayout::tlCenter);
    title.Highlight().SetOffsetTop(-2);
    title.Shadow().SetOffsetTop(2);
    title.Shadow().SetColor(clGray); // seen against a silver face
    title.resize(265, 25);
    const QImage image = render(title);
    const QRect text = boxOf(image, clBlue);
    ASSERT_FALSE(text.isEmpty());
    // The columns run from 0 to 264, so 264 - right is the free space on the right. Text from 100
    // to 164 would leave 100 on both sides.
    EXPECT_NEAR(text.left(), 264 - text.right(), 4);
    EXPECT_GE(text.top(), 0);
    // White is the highlight's default colour and the face is silver, so white pixels show that
    // the highlight was painted.
    EXPECT_FALSE(boxOf(image, clWhite).isEmpty());
    EXPECT_FALSE(boxOf(image, clGray).isEmpty());
}

TEST(ShadowLabel, AboutBoxVersionLineShowsInTwelvePixels) {
    TShadowLabel version(QStringLiteral("Version 0.02"));
    version.setFont(crispFont(12));
    version.SetFontColor(clBlack);
    // The default shadow colour is clSilver as well, so the shadow disappears into this face.
    version.SetColor(clSilver);
    version.SetAlignment(TAlignment::taCenter);
    version.SetLayout(TTextLayout::tlCenter);
    version.resize(265, 12);
    const QRect text = boxOf(render(version), clBlack);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_NEAR(text.left(), 264 - text.right(), 4);
    // The label is only as high as the font's pixel size, so a taller text line gets cut by the
    // centring; more than six rows of ink must be left.
    EXPECT_GT(text.height(), 6);
}
