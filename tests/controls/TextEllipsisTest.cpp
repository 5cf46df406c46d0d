#include "core/controls/TextEllipsis.h"

#include <gtest/gtest.h>

namespace {

// Every unit is 10 pixels wide, so widths are easy to read.
std::int32_t tenEach(std::u16string_view text) {
    return static_cast<std::int32_t>(text.size()) * 10;
}

} // namespace

TEST(EndEllipsis, KeepsTheLongestStartThatFits) {
    EXPECT_EQ(TextEllipsis::endEllipsis(u"abcdef", 60, tenEach), u"abcdef");
    EXPECT_EQ(TextEllipsis::endEllipsis(u"abcdefgh", 60, tenEach), u"abc...");
    EXPECT_EQ(TextEllipsis::endEllipsis(u"abcdefgh", 20, tenEach), u"...");
}

TEST(EndEllipsis, NeverCutsASurrogatePair) {
    // "a" + pair + "bcde" is 7 units; 59 pixels would hold "a" + half the pair + "...".
    EXPECT_EQ(TextEllipsis::endEllipsis(u"a\U0001F600bcde", 60, tenEach), u"a\U0001F600...");
    EXPECT_EQ(TextEllipsis::endEllipsis(u"a\U0001F600bcde", 59, tenEach), u"a...");
}

TEST(PathEllipsis, KeepsTheFileName) {
    EXPECT_EQ(TextEllipsis::pathEllipsis(u"C:\\Tools\\Hovra\\digital.bmp", 1000, tenEach),
              u"C:\\Tools\\Hovra\\digital.bmp");
    EXPECT_EQ(TextEllipsis::pathEllipsis(u"C:\\Tools\\Hovra\\digital.bmp", 200, tenEach),
              u"C:\\To...\\digital.bmp");
    EXPECT_EQ(TextEllipsis::pathEllipsis(u"/usr/share/hovra/digital.bmp", 150, tenEach),
              u".../digital.bmp");
    // Too narrow even for the name: it stays whole behind the dots and is cut at the edge.
    EXPECT_EQ(TextEllipsis::pathEllipsis(u"/usr/share/digital.bmp", 50, tenEach),
              u".../digital.bmp");
}

TEST(PathEllipsis, WithoutSeparatorKeepsBothEnds) {
    EXPECT_EQ(TextEllipsis::pathEllipsis(u"abcdefghij", 80, tenEach), u"ab...hij");
    EXPECT_EQ(TextEllipsis::pathEllipsis(u"abcdefghij", 20, tenEach), u"...");
}

TEST(ApplyEllipsis, LineByLineOrWordByWord) {
    EXPECT_EQ(TextEllipsis::apply(u"abcdefgh\nxy", TEllipsis::elNone, false, 50, tenEach),
              u"abcdefgh\nxy");
    EXPECT_EQ(TextEllipsis::apply(u"abcdefgh\nxy", TEllipsis::elEnd, false, 50, tenEach),
              u"ab...\nxy");
    EXPECT_EQ(TextEllipsis::apply(u"ab cdefghij kl", TEllipsis::elEnd, true, 60, tenEach),
              u"ab cde... kl");
}
