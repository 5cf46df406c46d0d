// The numeric edit's value and edits: the value text, typed keys, selection, undo, clipboard
// and the property writes that re-check or re-format the value.
#include "core/controls/SaNumEditModel.h"

namespace {

// Written back through the by-reference key to mark it as used up, for accepted and refused keys
// alike.
constexpr char16_t NoKey = 0;

bool contains(const std::u16string& text, char16_t c) {
    return text.find(c) != std::u16string::npos;
}

} // namespace

TSaNumEditModel::TSaNumEditModel(TSaNumEditHost& host) : FHost(host) {}

// --- value text ---------------------------------------------------------------------------

void TSaNumEditModel::SetText(const std::u16string& value) {
    // Compares with the stored, already filtered text. Assigning from code saves no undo state and
    // raises no change event.
    if (value == FText) {
        return;
    }
    FText = TrimLeadingZeros(FilterInput(value));
    RecomputeValText();
    Repaint();
    UpdateCaretPos();
}

std::u16string TSaNumEditModel::GetText() const {
    return FText;
}

const std::u16string& TSaNumEditModel::ValText() const {
    // Only the first read can find this flag set; nothing here sets it again, since every later
    // change formats at once through RecomputeValText.
    if (FValTextPending) {
        FValText = FormatValText(FText);
        FValTextPending = false;
    }
    return FValText;
}

void TSaNumEditModel::RecomputeValText() {
    FValText = FormatValText(FText);
    FValTextPending = false;
}

void TSaNumEditModel::StoreValue(const std::u16string& value) {
    FText = value;
    RecomputeValText();
}

void TSaNumEditModel::Repaint() {
    FHost.Invalidate();
}

void TSaNumEditModel::FireChange() {
    // The handler runs before the host is told, and either may be the first to read the new value.
    if (FOnChange) {
        FOnChange(*this);
    }
    FHost.Changed();
}

// --- caret --------------------------------------------------------------------------------

void TSaNumEditModel::CreateEditCaret() {
    if (FHost.Designing()) {
        return;
    }
    FHost.CreateCaret(FCaretWidth, FFontHeight);
    UpdateCaretPos();
}

void TSaNumEditModel::UpdateCaretPos() {
    // Edits made from code while the control lacks the focus stop here, so the host is not asked
    // to show a caret.
    if (FHost.Designing() || !FHost.Focused()) {
        return;
    }
    FHost.ShowCaretAt(GetCaretPoint());
}

void TSaNumEditModel::DestroyEditCaret() {
    if (FHost.Designing()) {
        return;
    }
    FHost.DestroyCaret();
}

// --- typed input --------------------------------------------------------------------------

void TSaNumEditModel::Refuse(char16_t& key) {
    if (FErrorBeep) {
        FHost.Beep();
    }
    key = NoKey;
}

void TSaNumEditModel::AcceptEdit(const std::u16string& value, char16_t& key) {
    // Must come before StoreValue, because it copies the FText that is about to be replaced.
    SaveUndo();
    StoreValue(value);
    Repaint();
    UpdateCaretPos();
    key = NoKey;
    FModified = true;
    // Comes last, so a handler sees the new value, its display text and Modified already set.
    FireChange();
}

void TSaNumEditModel::DeleteLastChar() {
    if (FReadOnly || FText.empty()) {
        return;
    }
    if (FSelLength != 0) {
        Clear();
        return;
    }
    std::u16string shorter = FText.substr(0, FText.size() - 1);
    // A point left at the end goes with the digit: "12.5" becomes "12", while "1.25" becomes
    // "1.2".
    if (!shorter.empty() && shorter.back() == u'.') {
        shorter.pop_back();
    }
    // AcceptEdit needs a key to clear, and Backspace brings none to this method.
    char16_t unused = NoKey;
    AcceptEdit(shorter, unused);
}

void TSaNumEditModel::InputNumber(char16_t& key) {
    if (FReadOnly) {
        key = NoKey;
        return;
    }
    if (FSelLength != 0) {
        Clear();
    }
    const int length = static_cast<int>(FText.size());
    const std::size_t found = FText.find(u'.');
    // One past the point, or 0 when there is none. For "-12.34" the length is 6 and point is 4,
    // giving 2 integer digits without the sign and 2 decimals.
    const int point = found == std::u16string::npos ? 0 : static_cast<int>(found) + 1;
    const int integerDigits = (point > 0 ? point - 1 : length) - (contains(FText, u'-') ? 1 : 0);
    const int decimals = length - point;
    // Typing only appends, so just the part that would grow is checked. With the default lengths,
    // "-123456789" takes no tenth digit and "1.234" no fourth decimal.
    if ((point == 0 && integerDigits >= FIntegerLength) ||
        (point > 0 && decimals >= FDecimalLength)) {
        Refuse(key);
        return;
    }
    const std::u16string typed = TrimLeadingZeros(FText + key);
    if (FOptions.Contains(eoORInputStop) && !IsWithinWidth(typed)) {
        Refuse(key);
        return;
    }
    AcceptEdit(typed, key);
}

void TSaNumEditModel::InputPoint(char16_t& key) {
    if (FReadOnly) {
        key = NoKey;
        return;
    }
    // Tested before the selection is cleared, so a point refused here leaves the value and
    // selection intact.
    if (FDecimalLength == 0) {
        Refuse(key);
        return;
    }
    if (FSelLength != 0) {
        Clear();
    }
    // With a selection the text is empty by now, so a point typed over a selected "1.5" is not
    // refused as a second one.
    if (contains(FText, u'.')) {
        Refuse(key);
        return;
    }
    const std::u16string typed = FText + u'.';
    if (FOptions.Contains(eoORInputStop) && !IsWithinWidth(typed)) {
        Refuse(key);
        return;
    }
    AcceptEdit(TrimLeadingZeros(typed), key);
}

void TSaNumEditModel::InputMinus(char16_t& key) {
    if (FReadOnly) {
        key = NoKey;
        return;
    }
    if (!FMinus) {
        Refuse(key);
        return;
    }
    if (FSelLength != 0) {
        Clear();
    }
    // The key toggles the sign: "-12" becomes "12" and the next press restores "-12". Taking the
    // sign away shortens the value, so no width check is made.
    if (const std::size_t minus = FText.find(u'-'); minus != std::u16string::npos) {
        std::u16string positive = FText;
        positive.erase(minus, 1);
        AcceptEdit(positive, key);
        return;
    }
    const std::u16string negative = u'-' + FText;
    if (FOptions.Contains(eoORInputStop) && !IsWithinWidth(negative)) {
        Refuse(key);
        return;
    }
    AcceptEdit(negative, key);
}

// --- edit operations ----------------------------------------------------------------------

void TSaNumEditModel::Clear() {
    // Saves even an empty value, replacing whatever the single undo level held.
    SaveUndo();
    StoreValue(u"");
    ClearSelect();
    Repaint();
    UpdateCaretPos();
    // No change event is raised here; CutToClipboard fires it after calling this.
    FModified = false;
}

// Only drops the selection; ClearSelection is the one that empties the value.
void TSaNumEditModel::ClearSelect() {
    FSelStart = 0;
    FSelLength = 0;
    Repaint();
}

void TSaNumEditModel::ClearSelection() {
    if (FSelLength != 0) {
        Clear();
    }
}

void TSaNumEditModel::SelectAll() {
    FSelStart = 0;
    // Counted in display text, so it can differ from the length of FText. An empty display text
    // gives 0, which means no selection.
    FSelLength = static_cast<int>(ValText().size());
    Repaint();
}

void TSaNumEditModel::SaveUndo() {
    FUndoBuffer = FText;
    FCanUndo = true;
}

void TSaNumEditModel::ExchangeUndo() {
    // Swapping keeps the replaced text, so a second Undo acts as redo: "1" with "12" in the buffer
    // becomes "12" with "1" in it.
    std::swap(FText, FUndoBuffer);
    FCanUndo = true;
}

void TSaNumEditModel::Undo() {
    if (!FCanUndo) {
        return;
    }
    ExchangeUndo();
    // The swap touched only FText. SelectAll measures the display text, so it has to be rebuilt
    // first.
    RecomputeValText();
    SelectAll();
    Repaint();
    UpdateCaretPos();
    FireChange();
}

void TSaNumEditModel::ClearUndo() {
    FUndoBuffer.clear();
    FCanUndo = false;
}

void TSaNumEditModel::CopyToClipboard() {
    if (FSelLength != 0) {
        FHost.SetClipboardText(FImageCopy ? ValText() : FText);
    }
}

void TSaNumEditModel::CutToClipboard() {
    if (FSelLength == 0) {
        return;
    }
    // Has to precede Clear, which zeroes the selection length and would leave nothing to copy.
    CopyToClipboard();
    Clear();
    FireChange();
}

void TSaNumEditModel::PasteFromClipboard() {
    // Leaves before SaveUndo, so a paste without text costs neither the value nor the undo state.
    if (!FHost.ClipboardHasText()) {
        return;
    }
    const std::u16string pasted = FHost.ClipboardText();
    SaveUndo();
    // A selected value is replaced; otherwise the text is appended, "12" and "34" giving "1234".
    // Filtering the joined text judges the whole value, not just the pasted piece.
    const std::u16string filtered = FilterInput(FSelLength != 0 ? pasted : FText + pasted);
    StoreValue(TrimLeadingZeros(filtered));
    ClearSelect();
    Repaint();
    UpdateCaretPos();
    FireChange();
}

void TSaNumEditModel::LeaveControl() {
    // Matches a lone minus only; the value is emptied without an undo step or change event.
    if (FText == u"-" && !FOptions.Contains(eoMinusOnly)) {
        StoreValue(u"");
        Repaint();
    }
}

// --- property writes ----------------------------------------------------------------------

void TSaNumEditModel::RecheckValue() {
    // For settings that decide which text is allowed: the stored value itself is filtered again
    // and may change, without a change event.
    FText = FilterInput(FText);
    RecomputeValText();
    AdjustWidth();
    Repaint();
    UpdateCaretPos();
}

void TSaNumEditModel::FormatChanged() {
    // For settings that affect only the display: FText stays as it is and just its formatted form
    // is rebuilt.
    RecomputeValText();
    AdjustWidth();
    Repaint();
    UpdateCaretPos();
}

void TSaNumEditModel::SetIntegerLength(int value) {
    // Zero is accepted, and InputNumber then refuses every digit typed while there is no point.
    if (value == FIntegerLength || value < 0) {
        return;
    }
    FIntegerLength = value;
    RecheckValue();
}

void TSaNumEditModel::SetDecimalLength(int value) {
    if (value == FDecimalLength || value < 0) {
        return;
    }
    // Stored before the recheck so that the value is filtered under the new limit. With 0,
    // InputPoint refuses the point.
    FDecimalLength = value;
    RecheckValue();
}

void TSaNumEditModel::SetMinus(bool value) {
    if (value == FMinus) {
        return;
    }
    FMinus = value;
    RecheckValue();
}

void TSaNumEditModel::SetComma(bool value) {
    if (value != FComma) {
        FComma = value;
        FormatChanged();
    }
}

void TSaNumEditModel::SetIntegerFixed(bool value) {
    if (value != FIntegerFixed) {
        FIntegerFixed = value;
        FormatChanged();
    }
}

void TSaNumEditModel::SetDecimalFixed(bool value) {
    if (value != FDecimalFixed) {
        FDecimalFixed = value;
        FormatChanged();
    }
}

void TSaNumEditModel::SetLeftMark(const std::u16string& value) {
    // Skipping an equal value avoids a needless reformat, width adjustment and repaint.
    if (value != FLeftMark) {
        FLeftMark = value;
        FormatChanged();
    }
}

void TSaNumEditModel::SetRightMark(const std::u16string& value) {
    if (value != FRightMark) {
        FRightMark = value;
        FormatChanged();
    }
}
