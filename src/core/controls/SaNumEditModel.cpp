#include "core/controls/SaNumEditModel.h"

namespace {

constexpr char16_t NoKey = 0;

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool contains(const std::u16string& text, char16_t c) {
    return text.find(c) != std::u16string::npos;
}

} // namespace

char16_t FoldFullWidth(char16_t c) {
    if (c >= u'\uFF10' && c <= u'\uFF19') {
        return static_cast<char16_t>(u'0' + (c - u'\uFF10'));
    }
    if (c == u'\uFF0D') {
        return u'-';
    }
    if (c == u'\uFF0E') {
        return u'.';
    }
    return c;
}

TSaNumEditModel::TSaNumEditModel(TSaNumEditHost& host) : FHost(host) {}

// --- value text ---------------------------------------------------------------------------

void TSaNumEditModel::SetText(const std::u16string& value) {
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
    SaveUndo();
    StoreValue(value);
    Repaint();
    UpdateCaretPos();
    key = NoKey;
    FModified = true;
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
    if (!shorter.empty() && shorter.back() == u'.') {
        shorter.pop_back();
    }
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
    const int point = found == std::u16string::npos ? 0 : static_cast<int>(found) + 1;
    const int integerDigits = (point > 0 ? point - 1 : length) - (contains(FText, u'-') ? 1 : 0);
    const int decimals = length - point;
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
    if (FDecimalLength == 0) {
        Refuse(key);
        return;
    }
    if (FSelLength != 0) {
        Clear();
    }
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

// --- widths -------------------------------------------------------------------------------

bool TSaNumEditModel::IsWithinWidth(const std::u16string& value) {
    return GetDisplayWidth(value) <= GetTextAreaWidth();
}

int TSaNumEditModel::GetDisplayWidth(const std::u16string& value) {
    return GetTextWidth(FormatValText(value));
}

int TSaNumEditModel::GetInputWidth() {
    std::u16string sign, integerPart, point, decimalPart;
    SplitNumber(FText, sign, integerPart, point, decimalPart);
    if (FComma) {
        integerPart = InsertComma(integerPart);
    }
    if (FixedField() && integerPart.empty()) {
        integerPart = u"0";
    }
    return GetTextWidth(sign + integerPart + point + decimalPart);
}

int TSaNumEditModel::GetTextWidth(const std::u16string& text) {
    return text.empty() ? 0 : FHost.TextExtent(text) + 1;
}

// --- formatting ---------------------------------------------------------------------------

std::u16string TSaNumEditModel::FormatValText(const std::u16string& value) const {
    const std::u16string number = FormatNumber(value);
    return number.empty() ? number : FLeftMark + number + FRightMark;
}

std::u16string TSaNumEditModel::FormatNumber(const std::u16string& value) const {
    std::u16string sign, integerPart, point, decimalPart;
    SplitNumber(value, sign, integerPart, point, decimalPart);
    if (FComma) {
        integerPart = InsertComma(integerPart);
    }
    if (FDecimalFixed) {
        decimalPart.resize(static_cast<std::size_t>(FDecimalLength), u'0');
        if (FDecimalLength > 0) {
            point = u".";
        }
    }
    if (FixedField() && integerPart.empty()) {
        integerPart = u"0";
    }
    return JoinNumber(sign, integerPart, point, decimalPart);
}

std::u16string TSaNumEditModel::GetFieldTemplate() const {
    std::u16string sign, integerPart, point, decimalPart;
    SplitNumber(FText, sign, integerPart, point, decimalPart);
    if (FIntegerFixed) {
        integerPart.assign(static_cast<std::size_t>(FIntegerLength), u'0');
        if (FMinus) {
            sign = u"-";
        }
    }
    if (FixedField() && integerPart.empty()) {
        integerPart = u"0";
    }
    if (FDecimalFixed) {
        point = u".";
        decimalPart.assign(static_cast<std::size_t>(FDecimalLength), u'0');
    }
    if (FComma) {
        integerPart = InsertComma(integerPart);
    }
    return JoinNumber(sign, integerPart, point, decimalPart);
}

std::u16string TSaNumEditModel::GetMaxTemplate() const {
    std::u16string integerPart(static_cast<std::size_t>(FIntegerLength), u'0');
    if (FComma) {
        integerPart = InsertComma(integerPart);
    }
    return (FMinus ? u"-" : u"") + integerPart + u'.' +
           std::u16string(static_cast<std::size_t>(FDecimalLength), u'0');
}

void TSaNumEditModel::SplitNumber(const std::u16string& value, std::u16string& sign,
                                  std::u16string& integerPart, std::u16string& point,
                                  std::u16string& decimalPart) const {
    sign.clear();
    integerPart.clear();
    point.clear();
    decimalPart.clear();
    std::u16string rest = value;
    if (!rest.empty() && rest.front() == u'-') {
        sign = u"-";
        rest.erase(0, 1);
    }
    if (const std::size_t found = rest.find(u'.'); found != std::u16string::npos) {
        integerPart = rest.substr(0, found);
        point = u".";
        decimalPart = rest.substr(found + 1);
    } else {
        integerPart = rest;
    }
}

std::u16string TSaNumEditModel::JoinNumber(const std::u16string& sign,
                                           const std::u16string& integerPart,
                                           const std::u16string& point,
                                           const std::u16string& decimalPart) const {
    return sign + integerPart + point + decimalPart;
}

std::u16string TSaNumEditModel::InsertComma(const std::u16string& digits) const {
    std::u16string grouped;
    int copied = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        grouped.insert(grouped.begin(), digits[i]);
        ++copied;
        if (copied % 3 == 0 && i != 0) {
            grouped.insert(grouped.begin(), u',');
        }
    }
    return grouped;
}

// --- filtering ----------------------------------------------------------------------------

std::u16string TSaNumEditModel::FilterInput(const std::u16string& text) const {
    std::u16string folded;
    for (char16_t c : text) {
        if (c != u'\uFF0C') {
            folded += FoldFullWidth(c);
        }
    }

    std::u16string value;
    bool pointTaken = false;
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const char16_t c = folded[i];
        if (c == u',') {
            continue;
        }
        if (c == u'.') {
            if (FDecimalLength == 0 || pointTaken) {
                break;
            }
            pointTaken = true;
        } else if (c == u'-') {
            // Only the very first character of the text may be a sign; a skipped comma counts.
            if (!FMinus || i > 0) {
                break;
            }
        } else if (!isDigit(c)) {
            break;
        }
        value += c;
    }
    if (value.empty()) {
        return value;
    }

    const int minus = contains(value, u'-') ? 1 : 0;
    const std::size_t found = value.find(u'.');
    if (found != std::u16string::npos &&
        value.size() - found - 1 > static_cast<std::size_t>(FDecimalLength)) {
        value.resize(found + 1 + static_cast<std::size_t>(FDecimalLength));
    }
    const int integerDigits =
        (found != std::u16string::npos ? static_cast<int>(found) : static_cast<int>(value.size())) -
        minus;
    if (integerDigits > FIntegerLength) {
        value.clear();
    }
    return value;
}

std::u16string TSaNumEditModel::TrimLeadingZeros(const std::u16string& text) const {
    std::u16string rest = text;
    const bool negative = !rest.empty() && rest.front() == u'-';
    if (negative) {
        rest.erase(0, 1);
    }
    std::size_t zeros = 0;
    while (zeros < rest.size() && rest[zeros] == u'0') {
        ++zeros;
    }
    rest.erase(0, zeros);
    if (rest.empty() && zeros != 0) {
        rest = u"0";
    }
    if (!rest.empty() && rest.front() == u'.') {
        rest.insert(rest.begin(), u'0');
    }
    return negative ? u'-' + rest : rest;
}

// --- edit operations ----------------------------------------------------------------------

void TSaNumEditModel::Clear() {
    SaveUndo();
    StoreValue(u"");
    ClearSelect();
    Repaint();
    UpdateCaretPos();
    FModified = false;
}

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
    FSelLength = static_cast<int>(ValText().size());
    Repaint();
}

void TSaNumEditModel::SaveUndo() {
    FUndoBuffer = FText;
    FCanUndo = true;
}

void TSaNumEditModel::ExchangeUndo() {
    std::swap(FText, FUndoBuffer);
    FCanUndo = true;
}

void TSaNumEditModel::Undo() {
    if (!FCanUndo) {
        return;
    }
    ExchangeUndo();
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
    CopyToClipboard();
    Clear();
    FireChange();
}

void TSaNumEditModel::PasteFromClipboard() {
    if (!FHost.ClipboardHasText()) {
        return;
    }
    const std::u16string pasted = FHost.ClipboardText();
    SaveUndo();
    const std::u16string filtered = FilterInput(FSelLength != 0 ? pasted : FText + pasted);
    StoreValue(TrimLeadingZeros(filtered));
    ClearSelect();
    Repaint();
    UpdateCaretPos();
    FireChange();
}

void TSaNumEditModel::LeaveControl() {
    if (FText == u"-" && !FOptions.Contains(eoMinusOnly)) {
        StoreValue(u"");
        Repaint();
    }
}

// --- property writes ----------------------------------------------------------------------

void TSaNumEditModel::RecheckValue() {
    FText = FilterInput(FText);
    RecomputeValText();
    AdjustWidth();
    Repaint();
    UpdateCaretPos();
}

void TSaNumEditModel::FormatChanged() {
    RecomputeValText();
    AdjustWidth();
    Repaint();
    UpdateCaretPos();
}

void TSaNumEditModel::SetIntegerLength(int value) {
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
