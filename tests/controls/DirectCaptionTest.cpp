// A bitmap label's caption straight to the screen, from plain data: the label's model and what
// its toolkit's thread published of its place.
#include "core/controls/DirectCaption.h"
#include "support/ReferenceGlyphs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Picture {
    std::int32_t left = 0;
    std::int32_t top = 0;
    PixelRect part;
    RgbImage picture;
    bool afterToolkit = false;
};

// What the built-in font must show for `caption`, from the tests' own glyph table.
RgbImage strip(std::u16string_view caption) {
    return ReferenceGlyphs::caption(caption);
}

// The clock's label: "09:17:29", 48 x 9 at (3, 4) of its window, shown whole.
class DirectCaptionTest : public testing::Test {
protected:
    DirectCaptionTest() {
        model.setBaseBitmap(GlyphStrip::builtin());
        model.setBitmapString(GlyphStrip::BuiltinBitmapString);
        model.setCaption(u"09:17:29");
        direct.publish(placement());
        direct.setScreenWriter([this](std::int32_t left, std::int32_t top, const RgbImage& image,
                                      const PixelRect& part, bool afterToolkit) {
            pictures.push_back({left, top, part, image, afterToolkit});
            return writerDraws;
        });
    }

    static LabelPlacement placement() {
        LabelPlacement p;
        p.shown = true;
        p.size = {48, 9};
        p.left = 3;
        p.top = 4;
        p.unclipped = {0, 0, 48, 9};
        return p;
    }

    std::u16string caption() const { return std::u16string(model.caption()); }

    BitmapLabelModel model;
    DirectCaption direct{model};
    std::vector<Picture> pictures;
    bool writerDraws = true;
};

TEST_F(DirectCaptionTest, ANewSecondSendsItsCellAtTheLabelsPlace) {
    EXPECT_TRUE(direct.write(u"09:17:30"));
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].left, 3 + 36);
    EXPECT_EQ(pictures[0].top, 4);
    EXPECT_EQ(pictures[0].part, (PixelRect{36, 0, 48, 9})) << "the last two cells";
    EXPECT_EQ(pictures[0].picture, strip(u"09:17:30"));
    EXPECT_EQ(caption(), u"09:17:30");
    EXPECT_TRUE(direct.screenAhead()) << "the toolkit's copy is older now";

    EXPECT_TRUE(direct.write(u"09:17:30")) << "nothing new";
    EXPECT_EQ(pictures.size(), 1u);
}

// Whatever refuses, the caption and its drawing stay as they were, for the toolkit to paint.
TEST_F(DirectCaptionTest, ACaptionThatCannotGoStraightToTheScreenIsNotTaken) {
    const struct {
        const char* what;
        std::function<void(LabelPlacement&)> place;
        std::u16string caption;
        bool writerDraws;
        std::size_t pictures;
    } cases[] = {
        {"the writer cannot", [](LabelPlacement&) {}, u"09:17:30", false, 1},
        {"hidden", [](LabelPlacement& p) { p.shown = false; }, u"09:17:30", true, 0},
        {"the label would change its size", [](LabelPlacement&) {}, u"09:17:30 B", true, 0},
        {"its next paint erases first", [](LabelPlacement& p) { p.eraseDue = true; }, u"09:17:30",
         true, 0},
        {"stretched to another size",
         [](LabelPlacement& p) {
             p.size = {60, 9};
         },
         u"09:17:30", true, 0},
        {"the changed cell is clipped by a parent",
         [](LabelPlacement& p) {
             p.unclipped = {0, 0, 40, 9};
         },
         u"09:17:30", true, 0},
    };
    for (const auto& c : cases) {
        model.setCaption(u"09:17:29");
        LabelPlacement changed = placement();
        c.place(changed);
        direct.publish(changed);
        writerDraws = c.writerDraws;
        pictures.clear();
        EXPECT_FALSE(direct.write(c.caption)) << c.what;
        EXPECT_EQ(pictures.size(), c.pictures) << c.what;
        EXPECT_EQ(caption(), u"09:17:29") << c.what;
        EXPECT_EQ(model.captionImage(), strip(u"09:17:29")) << c.what;
    }
    direct.setScreenWriter({});
    direct.publish(placement());
    EXPECT_FALSE(direct.write(u"09:17:30")) << "no writer";
}

// The toolkit's painting and these pictures may reach the screen by different ways: a paint
// that lands after a newer cell would leave an old digit until that cell changes again.
TEST_F(DirectCaptionTest, TheFirstPictureAfterAToolkitPaintIsOrderedAfterIt) {
    ASSERT_TRUE(direct.write(u"09:17:30"));
    direct.toolkitPainted(false);
    ASSERT_TRUE(direct.write(u"09:17:31"));
    ASSERT_TRUE(direct.write(u"09:17:32"));
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_FALSE(pictures[0].afterToolkit);
    EXPECT_TRUE(pictures[1].afterToolkit);
    EXPECT_FALSE(pictures[2].afterToolkit);
}

// A picture refused after others went straight to the screen: those may be lost with it (the
// window was made anew, the server refused them), so the toolkit paints the label whole first.
TEST_F(DirectCaptionTest, ARefusalAfterPicturesThatWentOnAsksTheToolkitForTheWholeLabel) {
    EXPECT_FALSE(direct.repaintDue());
    writerDraws = false;
    EXPECT_FALSE(direct.write(u"09:17:30"));
    EXPECT_FALSE(direct.repaintDue()) << "nothing went past the toolkit yet";

    writerDraws = true;
    ASSERT_TRUE(direct.write(u"09:17:30"));
    writerDraws = false;
    EXPECT_FALSE(direct.write(u"09:17:31"));
    EXPECT_TRUE(direct.repaintDue());
    writerDraws = true;
    const std::size_t sent = pictures.size();
    EXPECT_FALSE(direct.write(u"09:17:31")) << "not until the toolkit painted the label whole";
    EXPECT_EQ(pictures.size(), sent);
    direct.toolkitPainted(false);
    EXPECT_TRUE(direct.repaintDue()) << "a part is not enough";

    direct.toolkitPainted(true);
    EXPECT_FALSE(direct.repaintDue());
    EXPECT_FALSE(direct.screenAhead());
    EXPECT_TRUE(direct.write(u"09:17:31"));
}

} // namespace
