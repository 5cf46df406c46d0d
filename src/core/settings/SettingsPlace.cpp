/*
 * Picks one folder from facts gathered beforehand by testing them in a fixed order, where the
 * first match wins. Creating folders, copying the old file and showing the notice are left to
 * whoever receives the result.
 */
#include "core/settings/SettingsPlace.h"

#include "core/settings/SettingsFile.h"
#include "core/settings/TextCodec.h"

namespace fs = std::filesystem;

namespace {

std::u16string shown(fs::path path) {
    return TextCodec::fromPath(path.make_preferred());
}

std::u16string movedNotice(const SettingsPlaceFacts& facts) {
    return u"プログラムのフォルダーには設定を書き込めないため、設定は次のフォルダーに保存します。"
           u"\n" +
           shown(facts.userFolder) + u"\n(書き込めないフォルダー: " + shown(facts.besideFolder) +
           u")";
}

SettingsPlace in(const fs::path& folder) {
    SettingsPlace place;
    place.folder = folder;
    return place;
}

} // namespace

SettingsPlace chooseSettingsPlace(const SettingsPlaceFacts& facts) {
    // Tested first, because the branches below would hand out an empty path, even for an installed
    // copy.
    if (facts.userFolder.empty())
        return in(facts.besideFolder);
    if (facts.installed)
        return in(facts.userFolder);
    if (facts.besideWritable)
        return in(facts.besideFolder);
    SettingsPlace place = in(facts.userFolder);
    if (!facts.userFolderExists) {
        place.notice = movedNotice(facts);
        if (facts.besideHasFile)
            place.copyFrom = facts.besideFolder / TextCodec::toPath(SettingsFile::FileName);
    }
    return place;
}
