/*
 * Serves the edit menu as plain functions over an item index, with no state of its own. The
 * caption table, the enabled flags and the command switch share that index, so moving an item
 * means changing the table and the Item tags together. EnabledItems only reads the model, while
 * Run hands the chosen command to it.
 */
#include "core/controls/SaNumEditMenu.h"

namespace SaNumEditMenu {

namespace {

constexpr std::array<std::u16string_view, ItemCount> Captions = {
    u"元に戻す(&U)", u"-", u"切り取り(&T)",  u"コピー(&C)", u"貼り付け(&P)",
    u"削除(&D)",     u"-", u"すべて選択(&A)"};

} // namespace

std::u16string_view Caption(int index) {
    // An index of -1 or 8 gives an empty view, which IsSeparator reports as false.
    return index >= 0 && index < ItemCount ? Captions[static_cast<std::size_t>(index)]
                                           : std::u16string_view();
}

bool IsSeparator(int index) {
    return Caption(index) == u"-";
}

std::array<bool, ItemCount> EnabledItems(const TSaNumEditModel& edit, bool clipboardHasText) {
    const bool selected = edit.SelLength() != 0;
    const bool editable = !edit.ReadOnly();
    std::array<bool, ItemCount> enabled{};
    enabled.fill(true);
    enabled[miUndo] = edit.CanUndo() && editable;
    enabled[miCut] = selected && editable;
    enabled[miCopy] = selected;
    enabled[miPaste] = clipboardHasText && editable;
    // Delete empties a selected value, as Backspace over a selection does.
    enabled[miDelete] = selected && editable;
    // A selection covers the whole value, so there is nothing more to select once one exists.
    enabled[miSelectAll] = !selected && !edit.GetText().empty();
    return enabled;
}

void Run(TSaNumEditModel& edit, int tag) {
    switch (tag) {
    case miUndo:
        edit.Undo();
        break;
    case miCut:
        edit.CutToClipboard();
        break;
    case miCopy:
        edit.CopyToClipboard();
        break;
    case miPaste:
        edit.PasteFromClipboard();
        break;
    case miDelete:
        edit.Clear();
        break;
    case miSelectAll:
        edit.SelectAll();
        break;
    default:
        break;
    }
}

} // namespace SaNumEditMenu
