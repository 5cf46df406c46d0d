#pragma once

#include "core/settings/ClockSettings.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The four display switches of the settings dialog, one per check box.
enum class DisplaySwitch : std::uint8_t { Year, Date, Weekday, Seconds };

// The row selected in the dialog's title list, if any.
using TitleSelection = std::optional<std::size_t>;

// What an action of the title editor did, and what a front end then shows.
enum class TitleAction : std::uint8_t {
    Ignored,            // nothing changed
    Loaded,             // the entry at `row` is in the title edit for changing; focus the edit
    Appended,           // the title was added as the entry at `row`, the last one
    Replaced,           // the entry at `row` took the title
    Removed,            // the entry at `row` was deleted
    Cancelled,          // back in adding mode, the list unchanged
    RefusedEmptyTitle,  // nothing changed: show EmptyTitleMessage, keep the dialog on top of
                        // other windows from then on, focus the title edit
    RefusedNoSelection, // nothing changed, no entry is selected to change or delete: beep
};

struct TitleResult {
    TitleAction action = TitleAction::Ignored;
    std::size_t row = 0;
    // The title edit's new text, when the action sets it.
    std::optional<std::u16string> titleText;

    bool operator==(const TitleResult&) const = default;
};

// The settings dialog without its window: it reads the settings file, holds what the dialog
// edits, decides the title editor's modes and list changes, and writes the file. A front end
// shows what the model holds, forwards the user's input (check box clicks, the shift text
// before saving, a chosen bitmap, the list's selection with each editor button), and after
// each title-editor action shows the TitleResult and the mode.
class SettingModel {
public:
    static constexpr std::u16string_view AddCaption = u"追加";
    static constexpr std::u16string_view ChangeCaption = u"変更";
    static constexpr std::u16string_view EmptyTitleMessage =
        u"ウインドウタイトルを入力して下さい。";
    // What screen readers call the shift edit: its two labels say it in one sentence around it.
    static constexpr std::u16string_view ShiftEditName = u"表示領域を左にずらすドット数";

    // Reads `settingsFile`. A missing file gives the defaults; one that cannot be read gives
    // the defaults and loadError().
    explicit SettingModel(std::filesystem::path settingsFile);

    // --- what the dialog shows -------------------------------------------------------------
    bool isOn(DisplaySwitch which) const;
    // The year box can be used exactly while the date is shown; its tick stays either way.
    bool yearEnabled() const { return FSettings.MMDDDisp; }
    const std::u16string& zureText() const { return FSettings.ZureText; }
    const std::u16string& digitalFile() const { return FDigitalFile; }
    const std::vector<std::u16string>& titles() const { return FSettings.RmvList; }
    // Why the file could not be read; empty when it was read or does not exist.
    const std::u16string& loadError() const { return FLoadError; }

    // True while the title editor changes an entry rather than adding one: the cancel and
    // delete buttons are usable and the add button reads ChangeCaption.
    bool isChangingEntry() const { return FChangingEntry; }
    std::u16string_view addButtonCaption() const;

    // --- the user's input ------------------------------------------------------------------
    void setSwitch(DisplaySwitch which, bool on);
    void setZureText(std::u16string text) { FSettings.ZureText = std::move(text); }
    void setDigitalFile(std::u16string file) { FDigitalFile = std::move(file); }

    // A double click in the list: loads the selected entry for changing, in either mode.
    TitleResult loadEntry(TitleSelection selected);
    // The add button: appends the title, or in changing mode replaces the entry selected now
    // (not necessarily the one loaded). The title is taken as it is; only an empty one is
    // refused.
    TitleResult addOrChange(std::u16string_view title, TitleSelection selected);
    // The cancel button: back to adding mode with an empty title edit.
    TitleResult cancelEntry();
    // The delete button (changing mode only): deletes the entry selected now.
    TitleResult deleteEntry(TitleSelection selected);

    // --- saving ----------------------------------------------------------------------------
    // What a save writes: the year is never saved as shown without the date.
    ClockSettings settingsToSave() const;
    // Writes the settings file, keeping what the dialog does not edit. Returns an empty text
    // when saved; otherwise the reason, nothing was written and the model is as it was.
    std::u16string save() const;

private:
    std::optional<std::size_t> entryAt(TitleSelection selected) const;
    TitleResult finishEntry(TitleAction action, std::size_t row);

    std::filesystem::path FSettingsFile;
    ClockSettings FSettings;
    std::u16string FDigitalFile;
    std::u16string FLoadError;
    bool FChangingEntry = false;
};
