/*
 * Runs one table of texts through each reader of integers: IntegerText::parse and toInt directly,
 * then IniDocument::readBool and readShift. The table gives a value or none for each text, and the
 * second test derives from it what a switch and a shift must answer, so the readers cannot drift
 * apart unnoticed.
 */
#include "core/settings/IntegerText.h"

#include "core/app/Tick.h"
#include "core/settings/IniDocument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

struct IntegerCase {
    std::u16string text;
    std::optional<std::int32_t> value;
};

constexpr std::int32_t Min = INT32_MIN;
constexpr std::int32_t Max = INT32_MAX;

// Decimal text must fit the signed range. Hexadecimal text fills 32 bits that are then read as
// signed, and a minus is applied afterwards: $FFFFFFFF is -1, so -$FFFFFFFF is 1. Leading zeros do
// not count towards the 32 bits.
const IntegerCase Cases[] = {
    {u"0", 0},
    {u"12", 12},
    {u"+5", 5},
    {u"-20", -20},
    {u"2147483647", Max},
    {u"-2147483648", Min},
    {u"2147483648", std::nullopt},
    {u"-2147483649", std::nullopt},
    {u"4294967296", std::nullopt},
    {u"99999999999999999999", std::nullopt},
    {u"$14", 20},
    {u"0x14", 20},
    {u"0X1e", 30},
    {u"-$A", -10},
    {u"$7FFFFFFF", Max},
    {u"$80000000", Min},
    {u"$FFFFFFFF", -1},
    {u"0xfffffff6", -10},
    {u"-$FFFFFFFF", 1},
    {u"$00000000FFFFFFFF", -1},
    {u"$100000000", std::nullopt},
    {u"", std::nullopt},
    {u"-", std::nullopt},
    {u"$", std::nullopt},
    {u"0x", std::nullopt},
    {u"$G", std::nullopt},
    {u"12a", std::nullopt},
    {u"1.0", std::nullopt},
    {u" 10", std::nullopt},
    {u"10 ", std::nullopt},
    {u"--1", std::nullopt},
    {u"x14", std::nullopt},
    {u"１２", std::nullopt}, // full-width digits are not digits here
};

// Narrows each unit for failure messages only; the full-width digits do not survive it.
std::string shown(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

TEST(IntegerText, ReadsDecimalAndThe32BitsOfHexadecimal) {
    for (const IntegerCase& c : Cases) {
        EXPECT_EQ(IntegerText::parse(c.text), c.value) << shown(c.text);
        // No row has the value 77, so getting it proves that the fallback was used.
        EXPECT_EQ(IntegerText::toInt(c.text, 77), c.value.value_or(77)) << shown(c.text);
    }
}

// The switches of the settings file and the strip's shift read the same text the same way.
TEST(IntegerText, SwitchesAndShiftGiveOneAnswer) {
    for (const IntegerCase& c : Cases) {
        if (c.text.starts_with(u' ') || c.text.ends_with(u' '))
            continue; // a value in the file never has blanks at its ends
        const IniDocument ini = IniDocument::parse(u"[S]\r\nk=" + c.text + u"\r\n");
        for (const bool fallback : {false, true}) {
            const bool expected = c.value ? *c.value != 0 : fallback;
            EXPECT_EQ(ini.readBool(u"S", u"k", fallback), expected) << shown(c.text);
        }
        // A shift that cannot be read counts as 0.
        EXPECT_EQ(readShift(c.text), c.value.value_or(0)) << shown(c.text);
    }
}

} // namespace
