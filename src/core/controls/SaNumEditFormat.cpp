// The numeric edit's string operations: splitting, grouping, formatting and filtering value
// texts. Pure functions of a text and the value properties; nothing here is measured or drawn.
#include "core/controls/SaNumEditModel.h"

namespace {

// Accepts ASCII digits only; full-width ones must go through FoldFullWidth first.
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool contains(const std::u16string& text, char16_t c) {
    return text.find(c) != std::u16string::npos;
}

} // namespace

// The full-width digits are consecutive, so the distance from U+FF10 is the digit's value: U+FF17
// becomes '7'. Anything else comes back unchanged, including the full-width comma, which
// FilterInput removes itself.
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

// --- formatting ---------------------------------------------------------------------------

std::u16string TSaNumEditModel::FormatValText(const std::u16string& value) const {
    const std::u16string number = FormatNumber(value);
    // An empty number stays empty instead of turning into a bare pair of marks.
    return number.empty() ? number : FLeftMark + number + FRightMark;
}

std::u16string TSaNumEditModel::FormatNumber(const std::u16string& value) const {
    std::u16string sign, integerPart, point, decimalPart;
    SplitNumber(value, sign, integerPart, point, decimalPart);
    if (FComma) {
        integerPart = InsertComma(integerPart);
    }
    if (FDecimalFixed) {
        // The resize both pads and cuts, without rounding: with two decimals "5" becomes "50" and
        // "239" becomes "23". The point is then supplied even if the value had none, so "12" is
        // shown as "12.00".
        decimalPart.resize(static_cast<std::size_t>(FDecimalLength), u'0');
        if (FDecimalLength > 0) {
            point = u".";
        }
    }
    // In a fixed field an empty value still shows a zero, so FormatValText puts the marks around
    // it too.
    if (FixedField() && integerPart.empty()) {
        integerPart = u"0";
    }
    return JoinNumber(sign, integerPart, point, decimalPart);
}

std::u16string TSaNumEditModel::GetFieldTemplate() const {
    std::u16string sign, integerPart, point, decimalPart;
    SplitNumber(FText, sign, integerPart, point, decimalPart);
    // Fixed parts are replaced by zeros at their full length, while the others keep the current
    // text. The sign's room is reserved whenever a minus is allowed, even if the present value is
    // positive.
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
    // Grouping has to follow the filling with zeros, so that the reserved width includes the
    // commas: five digits give "00,000".
    if (FComma) {
        integerPart = InsertComma(integerPart);
    }
    return JoinNumber(sign, integerPart, point, decimalPart);
}

std::u16string TSaNumEditModel::GetMaxTemplate() const {
    // Every part is at its longest: five integer digits, two decimals, commas and a minus give
    // "-00,000.00". AdjustWidth measures this text.
    std::u16string integerPart(static_cast<std::size_t>(FIntegerLength), u'0');
    if (FComma) {
        integerPart = InsertComma(integerPart);
    }
    return (FMinus ? u"-" : u"") + integerPart + u'.' +
           std::u16string(static_cast<std::size_t>(FDecimalLength), u'0');
}

// Splits "-12.50" into "-", "12", "." and "50". The point is returned separately so that "5."
// keeps its point when joined again. The outputs are cleared before `value` is read, so none of
// them may be the same string as `value`.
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
        // Digits are taken from the right, and the test for the first digit prevents a leading
        // comma: "123456" becomes "123,456". The input must be digits alone, since each character
        // counts towards a group.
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
        // Full-width commas are dropped before positions are counted, whereas ASCII commas stay
        // until the loop below and count in its test for the sign.
        if (c != u'\uFF0C') {
            folded += FoldFullWidth(c);
        }
    }

    std::u16string value;
    bool pointTaken = false;
    // Keeps the acceptable beginning and stops at the first character that does not fit: "12a3"
    // gives "12", "1.2.3" gives "1.2", and with no decimals allowed "12.5" gives "12".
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
    // Surplus decimals are cut off, not rounded: with two allowed, "1.239" becomes "1.23".
    if (found != std::u16string::npos &&
        value.size() - found - 1 > static_cast<std::size_t>(FDecimalLength)) {
        value.resize(found + 1 + static_cast<std::size_t>(FDecimalLength));
    }
    // The point's index is the length of everything before it, sign included: for "-123.4" that is
    // 4 - 1 = 3 digits.
    const int integerDigits =
        (found != std::u16string::npos ? static_cast<int>(found) : static_cast<int>(value.size())) -
        minus;
    // Too many integer digits reject the whole text, because a shortened integer part would be a
    // different number. Leading zeros count as digits here.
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
    // "007" becomes "7", "000" becomes "0" and "-00.5" becomes "-0.5". One zero is put back when
    // nothing else is left or a point would come first; an empty text stays empty.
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
