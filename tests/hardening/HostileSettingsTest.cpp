// Settings files no person would write: each loads without a crash or a hang, gives what it
// could read, and a save of what was loaded keeps every loaded value. Limits: a file is read
// up to SettingsFile::MaxFileBytes (larger files are read that far, reported, and never
// saved over); there is no limit on lines or entries below that size.
#include "core/settings/IniDocument.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/TextCodec.h"

#include "support/FileFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

std::string u8(std::u16string_view text) {
    return TextCodec::toUtf8(text);
}

class HostileSettings : public testing::Test {
protected:
    TempFolder temp;
    const fs::path file = temp / "Hovra.INI";

    LoadedSettings load(const std::string& bytes) {
        writeBytes(file, bytes);
        return SettingsFile::read(file);
    }

    // Saves what was loaded and reads it again: nothing loaded may change.
    void expectSaveKeeps(const LoadedSettings& loaded) {
        ASSERT_EQ(SettingsFile::save(file, loaded.settings, loaded.digitalFile), u"");
        const LoadedSettings again = SettingsFile::read(file);
        EXPECT_EQ(again.error, u"");
        EXPECT_EQ(again.settings, loaded.settings);
        EXPECT_EQ(again.digitalFile, loaded.digitalFile);
    }
};

std::string randomBytes(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i + 8 <= count; i += 8) {
        const std::uint64_t word = random();
        for (std::size_t b = 0; b < 8; ++b)
            bytes[i + b] = static_cast<char>(word >> (8 * b));
    }
    return bytes;
}

std::string numbered(std::string_view prefix, std::size_t n) {
    std::string digits = std::to_string(n);
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), '0');
    return std::string(prefix) + digits;
}

TEST_F(HostileSettings, FiftyMegabytesOfRandomBytesAreReadUpToTheLimitAndNeverSavedOver) {
    const std::string bytes = randomBytes(50 * 1024 * 1024, 1);
    const LoadedSettings loaded = load(bytes);
    EXPECT_THAT(u8(loaded.error), HasSubstr("only its beginning was read"));

    EXPECT_THAT(u8(SettingsFile::save(file, loaded.settings, loaded.digitalFile)),
                HasSubstr("Cannot save"));
    EXPECT_EQ(fs::file_size(file), bytes.size());
}

TEST_F(HostileSettings, RandomBytesBelowTheLimitLoadAndSaveAsRead) {
    for (std::uint64_t seed = 2; seed < 6; ++seed) {
        std::string bytes = randomBytes(256 * 1024, seed);
        // Some structure among the noise, so that sections and keys are found.
        bytes.insert(bytes.size() / 2, "\r\n[RmvList]\r\nRMV0001=found\r\n");
        const LoadedSettings loaded = load(bytes);
        EXPECT_EQ(loaded.error, u"");
        expectSaveKeeps(loaded);
    }
}

TEST_F(HostileSettings, AMillionLinesAreAllKept) {
    constexpr std::size_t Lines = 1'000'000;
    std::string text = "[Other]\r\n";
    for (std::size_t n = 0; n < Lines; ++n)
        text.append("k").append(std::to_string(n)).append("=v\r\n");
    text += "[Display]\r\nSec=0\r\n";
    const LoadedSettings loaded = load(text);
    EXPECT_EQ(loaded.error, u"");
    EXPECT_FALSE(loaded.settings.SecDisp);

    expectSaveKeeps(loaded);
    const std::string saved = readBytes(file);
    EXPECT_EQ(saved.find("[Other]\r\nk0=v\r\nk1=v\r\n"), 0u);
    EXPECT_THAT(saved, HasSubstr("\r\nk999999=v\r\n\r\n[Display]\r\n"));
    // [Other], its lines and an empty line; [Display], its six keys and an empty line.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1 + Lines + 1 + 1 + 6 + 1);
}

TEST_F(HostileSettings, AHundredThousandExclusionEntriesLoadInOrderAndSaveWhole) {
    constexpr std::size_t Entries = 100'000;
    std::string text = "[RmvList]\r\n";
    for (std::size_t n = 1; n <= Entries; ++n)
        text += numbered("RMV", n) + "=window title " + std::to_string(n) + "\r\n";
    const LoadedSettings loaded = load(text);
    EXPECT_EQ(loaded.error, u"");
    ASSERT_EQ(loaded.settings.RmvList.size(), Entries);
    EXPECT_EQ(loaded.settings.RmvList.front(), u"window title 1");
    EXPECT_EQ(loaded.settings.RmvList.back(), u"window title 100000");

    expectSaveKeeps(loaded);
    EXPECT_THAT(readBytes(file), HasSubstr("RMV100000=window title 100000\r\n"));
}

// A byte that is not UTF-8 makes the whole file Shift-JIS: its UTF-8 entries read as other
// characters, and saving keeps them exactly as they were read.
TEST_F(HostileSettings, InvalidUtf8ReadsAsShiftJisAndSavesAsRead) {
    const LoadedSettings loaded =
        load("[RmvList]\r\nRMV0001=\xE3\x83\xA1\xE3\x83\xA2\r\nRMV0002=bad \xFF byte\r\n"
             "RMV0003=\xC0\xAF overlong\r\nRMV0004=cut \xE3\x83\r\n");
    EXPECT_EQ(loaded.error, u"");
    ASSERT_EQ(loaded.settings.RmvList.size(), 4u);
    EXPECT_EQ(loaded.settings.RmvList[1], u"bad \uFFFD byte");
    expectSaveKeeps(loaded);
}

// Found by the settings fuzzer: the only bytes that were not UTF-8 stood on a line the save
// drops, so the saved Shift-JIS bytes were valid UTF-8 and read back as other characters.
TEST_F(HostileSettings, ShiftJisWhoseSavedBytesLookLikeUtf8KeepsItsEntries) {
    const LoadedSettings loaded =
        load("[RmvList]\r\nRMV0001=\xC3\xA9 ok\r\nline without a key \xA0\r\n");
    ASSERT_EQ(loaded.settings.RmvList.size(), 2u);
    EXPECT_EQ(loaded.settings.RmvList[0], u"ﾃｩ ok");
    expectSaveKeeps(loaded);
    EXPECT_THAT(readBytes(file), testing::StartsWith("\xEF\xBB\xBF"));
}

TEST_F(HostileSettings, InvalidUtf16KeepsItsUnitsThroughASave) {
    for (const bool bigEndian : {false, true}) {
        std::u16string text = u"[RmvList]\r\nRMV0001=lone ";
        text += char16_t{0xD800};
        text += u" and ";
        text += char16_t{0xDC00};
        text += u"\r\nRMV0002=reversed ";
        text += char16_t{0xDC01};
        text += char16_t{0xD801};
        text += u"\r\n";
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t unit : text) {
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        bytes += 'x'; // half a unit: a last line of U+FFFD without "=", an empty entry
        const LoadedSettings loaded = load(bytes);
        ASSERT_EQ(loaded.settings.RmvList.size(), 3u);
        EXPECT_EQ(loaded.settings.RmvList[2], u"");
        EXPECT_EQ(loaded.settings.RmvList[0].size(), 12u);
        EXPECT_EQ(loaded.settings.RmvList[0][5], char16_t{0xD800});
        expectSaveKeeps(loaded);
        EXPECT_EQ(readBytes(file).substr(0, 2), bytes.substr(0, 2));
    }
}

TEST_F(HostileSettings, AByteOrderMarkAloneGivesTheDefaultsAndKeepsItsEncoding) {
    for (const std::string mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
        const LoadedSettings loaded = load(mark);
        EXPECT_EQ(loaded.error, u"");
        EXPECT_EQ(loaded.settings, ClockSettings{});
        EXPECT_EQ(loaded.digitalFile, u"");
        expectSaveKeeps(loaded);
        EXPECT_EQ(readBytes(file).substr(0, mark.size()), mark);
    }
}

// A NUL ends the text: what stands before it is read, what follows it never was.
TEST_F(HostileSettings, NulInTheMiddleEndsTheText) {
    const LoadedSettings loaded =
        load(std::string("[Display]\r\nSec=0\r\n[RmvList]\r\nRMV0001=before\0\r\n"
                         "RMV0002=after\r\n",
                         58));
    EXPECT_EQ(loaded.error, u"");
    EXPECT_FALSE(loaded.settings.SecDisp);
    EXPECT_EQ(loaded.settings.RmvList, std::vector<std::u16string>{u"before"});
    expectSaveKeeps(loaded);
}

TEST_F(HostileSettings, OneLineOfTenMegabytesIsOneEntry) {
    const std::string title(10 * 1024 * 1024, 'x');
    const LoadedSettings loaded = load("[RmvList]\r\nRMV0001=" + title);
    ASSERT_EQ(loaded.settings.RmvList.size(), 1u);
    EXPECT_EQ(loaded.settings.RmvList[0].size(), title.size());
    expectSaveKeeps(loaded);
}

} // namespace
