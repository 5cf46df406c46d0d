/*
 * Holds an editable copy of the clock settings between the one read in the constructor and the
 * saves. The title editor has two modes: loadEntry switches to changing, and the actions that end
 * in finishEntry switch back to adding. Callers pass the selection with each call, and entryAt
 * checks it before it indexes the list, so a stale row is never used.
 */
#include "core/dialogs/SettingModel.h"

#include "core/settings/SettingsFile.h"

#include <utility>

SettingModel::SettingModel(std::filesystem::path settingsFile)
    : FSettingsFile(std::move(settingsFile)) {
    // The parameter has been moved from by now, so the read has to go through the member.
    LoadedSettings loaded = SettingsFile::read(FSettingsFile);
    FSettings = std::move(loaded.settings);
    FDigitalFile = std::move(loaded.digitalFile);
    FLoadError = std::move(loaded.error);
}

bool SettingModel::isOn(DisplaySwitch which) const {
    switch (which) {
    case DisplaySwitch::Year:
        return FSettings.YYYYDisp;
    case DisplaySwitch::Date:
        return FSettings.MMDDDisp;
    case DisplaySwitch::Weekday:
        return FSettings.WeekDisp;
    case DisplaySwitch::Seconds:
        return FSettings.SecDisp;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

void SettingModel::setSwitch(DisplaySwitch which, bool on) {
    switch (which) {
    case DisplaySwitch::Year:
        FSettings.YYYYDisp = on;
        break;
    case DisplaySwitch::Date:
        FSettings.MMDDDisp = on;
        break;
    case DisplaySwitch::Weekday:
        FSettings.WeekDisp = on;
        break;
    case DisplaySwitch::Seconds:
        FSettings.SecDisp = on;
        break;
    }
}

std::u16string_view SettingModel::addButtonCaption() const {
    return FChangingEntry ? ChangeCaption : AddCaption;
}

std::optional<std::size_t> SettingModel::entryAt(TitleSelection selected) const {
    // A selection the list no longer has counts as none.
    if (!selected || *selected >= titles().size()) {
        return std::nullopt;
    }
    return selected;
}

TitleResult SettingModel::loadEntry(TitleSelection selected) {
    const std::optional<std::size_t> row = entryAt(selected);
    if (!row) {
        return {};
    }
    FChangingEntry = true;
    return {TitleAction::Loaded, *row, titles()[*row]};
}

TitleResult SettingModel::addOrChange(std::u16string_view title, TitleSelection selected) {
    if (title.empty()) {
        return {TitleAction::RefusedEmptyTitle, 0, std::nullopt};
    }
    if (!FChangingEntry) {
        FSettings.RmvList.emplace_back(title);
        // titles() is the same vector and already counts the new entry: with two titles before,
        // the row is 3 - 1 = 2.
        return finishEntry(TitleAction::Appended, titles().size() - 1);
    }
    const std::optional<std::size_t> row = entryAt(selected);
    if (!row) {
        // Keep the typed title and the mode, so the user can select the entry and try again.
        return {TitleAction::RefusedNoSelection, 0, std::nullopt};
    }
    FSettings.RmvList[*row] = title;
    return finishEntry(TitleAction::Replaced, *row);
}

TitleResult SettingModel::cancelEntry() {
    return finishEntry(TitleAction::Cancelled, 0);
}

TitleResult SettingModel::deleteEntry(TitleSelection selected) {
    if (!FChangingEntry) {
        return {}; // the delete button is not usable while adding
    }
    const std::optional<std::size_t> row = entryAt(selected);
    if (!row) {
        return {TitleAction::RefusedNoSelection, 0, std::nullopt};
    }
    FSettings.RmvList.erase(FSettings.RmvList.begin() + static_cast<std::ptrdiff_t>(*row));
    // The later entries have moved up one, so this row now belongs to the next entry, or lies just
    // past the end when the last was deleted.
    return finishEntry(TitleAction::Removed, *row);
}

TitleResult SettingModel::finishEntry(TitleAction action, std::size_t row) {
    FChangingEntry = false;
    // The empty string is a present value, so the edit gets cleared; the refusals return nullopt
    // instead and leave the typed text alone.
    return {action, row, std::u16string()};
}

ClockSettings SettingModel::settingsToSave() const {
    ClockSettings settings = FSettings;
    // Only the copy changes: with year on and date off the file gets year off, while isOn(Year)
    // stays true.
    settings.YYYYDisp = FSettings.YYYYDisp && FSettings.MMDDDisp;
    return settings;
}

std::u16string SettingModel::save() const {
    return SettingsFile::save(FSettingsFile, settingsToSave(), FDigitalFile);
}
