// Where the settings live, decided from what the platform found.
#include "core/settings/SettingsPlace.h"
#include "core/settings/TextCodec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path Beside = fs::path("Tools") / "Hovra" / "INI";
const fs::path User = fs::path("AppData") / "Roaming" / "Hovra" / "INI";

struct PlaceCase {
    const char* name;
    SettingsPlaceFacts facts;
    fs::path folder;
    fs::path copyFrom;
    bool notice;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

SettingsPlaceFacts facts(bool writable, bool installed, bool userExists, bool besideHasFile = false,
                         fs::path user = User) {
    return {.besideFolder = Beside,
            .besideWritable = writable,
            .besideHasFile = besideHasFile,
            .installed = installed,
            .userFolder = std::move(user),
            .userFolderExists = userExists};
}

class SettingsPlaceTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(SettingsPlaceTest, ChoosesTheFolderAndSaysSoOnlyTheFirstTimeItMoves) {
    const PlaceCase& c = GetParam();
    const SettingsPlace place = chooseSettingsPlace(c.facts);
    EXPECT_EQ(place.folder, c.folder);
    EXPECT_EQ(place.copyFrom, c.copyFrom);
    EXPECT_EQ(!place.notice.empty(), c.notice);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPlaceTest,
    testing::Values(
        // A portable copy keeps its settings beside itself, even when the user has a folder.
        PlaceCase{"PortableWritable", facts(true, false, false), Beside, {}, false},
        PlaceCase{"PortableWritableUserFolderExists", facts(true, false, true), Beside, {}, false},
        // Installed: the user's folder from the start, with nothing to say.
        PlaceCase{"Installed", facts(true, true, false), User, {}, false},
        PlaceCase{"InstalledReadOnly", facts(false, true, true), User, {}, false},
        // Cannot be written: the user's folder, said the first time, the old file taken along.
        PlaceCase{"ReadOnlyFirstTime", facts(false, false, false), User, {}, true},
        PlaceCase{"ReadOnlyFirstTimeWithFile", facts(false, false, false, true), User,
                  Beside / "Hovra.INI", true},
        PlaceCase{"ReadOnlyLater", facts(false, false, true, true), User, {}, false},
        // No user's folder: beside the program, whose save then says why it failed.
        PlaceCase{"NoUserFolder", facts(false, true, false, false, {}), Beside, {}, false}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(SettingsPlace, TheNoticeNamesBothFolders) {
    const SettingsPlace place = chooseSettingsPlace(facts(false, false, false));
    const std::u16string user = TextCodec::fromPath(fs::path(User).make_preferred());
    const std::u16string beside = TextCodec::fromPath(fs::path(Beside).make_preferred());
    EXPECT_NE(place.notice.find(user), std::u16string::npos);
    EXPECT_NE(place.notice.find(beside), std::u16string::npos);
    EXPECT_NE(place.notice.find(u"書き込めない"), std::u16string::npos);
}

} // namespace
