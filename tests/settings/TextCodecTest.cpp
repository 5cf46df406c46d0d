/*
 * Checks the conversion between raw bytes and UTF-16 text in both directions. A table of byte
 * strings goes through decode, which must report the right encoding along with the text. Further
 * tests encode and decode back, and fix what stands in for characters an encoding cannot hold.
 */
#include "core/settings/TextCodec.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::u16string text;
};

class Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, PicksTheEncodingAndText) {
    const DecodedText decoded = TextCodec::decode(GetParam().bytes);
    EXPECT_EQ(decoded.encoding, GetParam().encoding);
    EXPECT_EQ(decoded.text, GetParam().text);
}

using namespace std::string_literals;

// The s suffix keeps embedded zero bytes: "\xFF\xFE\x42\x66=\0"s is six bytes, and without it the
// string would end before the zero. Damaged input gives U+FFFD and decoding goes on: in 85 40 7A
// only the lead byte is replaced, so 40 is read again as @.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Decode,
    testing::Values(
        DecodeCase{"Empty", "", TextEncoding::Utf8, u""},
        DecodeCase{"Ascii", "a=1", TextEncoding::Utf8, u"a=1"},
        DecodeCase{"Utf8", "\xE6\x99\x82\xF0\x9F\x98\x80", TextEncoding::Utf8, u"時😀"},
        DecodeCase{"Utf8Bom", "\xEF\xBB\xBF\xE6\x99\x82", TextEncoding::Utf8Bom, u"時"},
        DecodeCase{"Utf16Le", "\xFF\xFE\x42\x66=\0"s, TextEncoding::Utf16LeBom, u"時="},
        DecodeCase{"Utf16Be", "\xFE\xFF\x66\x42\0="s, TextEncoding::Utf16BeBom, u"時="},
        DecodeCase{"ShiftJis", "\x8E\x9E\x8Cv \xB6\xC5", TextEncoding::ShiftJis, u"時計 ｶﾅ"},
        // An overlong form is not UTF-8, so the bytes are read as Shift-JIS.
        DecodeCase{"OverlongIsNotUtf8", "\xC0\xAF", TextEncoding::ShiftJis, u"\uFF80\uFF6F"},
        DecodeCase{"BadUtf8AfterBom",
                   "\xEF\xBB\xBF"
                   "a\xFF",
                   TextEncoding::Utf8Bom, u"a\uFFFD"},
        DecodeCase{"OddUtf16Length",
                   "\xFF\xFE"
                   "a\0b"s,
                   TextEncoding::Utf16LeBom, u"a\uFFFD"},
        DecodeCase{"CutShiftJis", "\x8E\x9E\x8C", TextEncoding::ShiftJis, u"時\uFFFD"},
        DecodeCase{"UnmappedShiftJis", "\x85\x40z", TextEncoding::ShiftJis, u"\uFFFD@z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextCodec, EveryEncodingGivesBackWhatItWrote) {
    // Neither plain UTF-8 nor Shift-JIS has a mark, so decode must tell them apart by the bytes.
    // Pure ASCII would come back as Utf8 for both, hence the Japanese text.
    const std::u16string text = u"[表示]\r\nRMV0001=ﾒﾓ帳 abc\r\n";
    for (const TextEncoding encoding :
         {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Utf16LeBom,
          TextEncoding::Utf16BeBom, TextEncoding::ShiftJis}) {
        const EncodedText encoded = TextCodec::encode(text, encoding);
        EXPECT_TRUE(encoded.lossless);
        const DecodedText decoded = TextCodec::decode(encoded.bytes);
        EXPECT_EQ(decoded.encoding, encoding);
        EXPECT_EQ(decoded.text, text);
    }
}

TEST(TextCodec, MarksWhatAnEncodingCannotHold) {
    // The emoji is two UTF-16 units but one character, so it gives one question mark, and é gives
    // the other.
    const EncodedText shiftJis = TextCodec::encode(u"a😀é時", TextEncoding::ShiftJis);
    EXPECT_FALSE(shiftJis.lossless);
    EXPECT_EQ(shiftJis.bytes, "a??\x8E\x9E");

    const EncodedText loneSurrogate = TextCodec::encode(u"a\xD800z", TextEncoding::Utf8);
    EXPECT_FALSE(loneSurrogate.lossless);
    EXPECT_EQ(loneSurrogate.bytes, "a\xEF\xBF\xBDz");
}

TEST(TextCodec, PathsSurviveTheRoundTrip) {
    const std::u16string text = u"/tmp/時計/Hovra.INI";
    EXPECT_EQ(TextCodec::fromPath(TextCodec::toPath(text)), text);
    // The round trip alone would pass if both directions made the same mistake.
    EXPECT_EQ(TextCodec::toPath(text), std::filesystem::path(u8"/tmp/時計/Hovra.INI"));
}

TEST(TextCodec, NewFilesAreUtf8WithoutMark) {
    EXPECT_EQ(TextCodec::newFileEncoding(), TextEncoding::Utf8);
}

} // namespace
