// Any text and any run of edits through the numeric edit's model: the value it keeps is
// always a number its settings allow, and filtering a filtered text changes nothing.
#include "core/controls/SaNumEditModel.h"

#include "../controls/FakeNumEditHost.h"
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "numeric edit: %s\n", what);
        std::abort();
    }
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Digits with at most one point and a leading minus, within the lengths the edit allows.
void checkNumber(const TSaNumEditModel& edit, const std::u16string& value) {
    std::size_t at = 0;
    if (!value.empty() && value[0] == u'-') {
        check(edit.Minus(), "a minus sign where none is allowed");
        ++at;
    }
    int integerDigits = 0, decimalDigits = 0;
    bool point = false;
    for (; at < value.size(); ++at) {
        if (value[at] == u'.') {
            check(!point, "two points");
            point = true;
        } else {
            check(isDigit(value[at]), "a character that is not a digit");
            ++(point ? decimalDigits : integerDigits);
        }
    }
    check(!point || edit.DecimalLength() > 0, "a point where no decimals are allowed");
    // A point typed into an empty value gives "0." even where no integer digit is allowed.
    const bool loneZero = integerDigits == 1 && value[value[0] == u'-' ? 1 : 0] == u'0';
    check(integerDigits <= edit.IntegerLength() || loneZero, "more integer digits than allowed");
    check(decimalDigits <= edit.DecimalLength(), "more decimal digits than allowed");
}

class FuzzedEdit : public TestNumEdit {
public:
    using TestNumEdit::TestNumEdit;

    // The properties are set once, as a form designer sets them; the user only edits.
    void design(FuzzInput& in, FakeNumEditHost& host) {
        SetIntegerLength(in.byte() % 24);
        SetDecimalLength(in.byte() % 12);
        SetMinus(in.byte() % 2 == 0);
        SetComma(in.byte() % 2 == 0);
        SetIntegerFixed(in.byte() % 2 == 0);
        SetDecimalFixed(in.byte() % 2 == 0);
        host.clientWidth = in.byte();
        SetLeftMark(in.text(4));
        SetRightMark(in.text(4));
    }

    void step(FuzzInput& in, FakeNumEditHost& host) {
        char16_t key = 0;
        switch (in.byte() % 10) {
        case 0: {
            const std::u16string text = in.text(40);
            const std::u16string filtered = FilterInput(text);
            checkNumber(*this, filtered);
            check(FilterInput(filtered) == filtered, "filtering twice changes the text");
            SetText(text);
            break;
        }
        case 1:
            key = static_cast<char16_t>(u'0' + in.byte() % 10);
            InputNumber(key);
            break;
        case 2:
            key = u'.';
            InputPoint(key);
            break;
        case 3:
            key = u'-';
            InputMinus(key);
            break;
        case 4:
            DeleteLastChar();
            break;
        case 5:
            host.clipboard = in.text(40);
            PasteFromClipboard();
            break;
        case 6:
            CutToClipboard();
            break;
        case 7:
            Undo();
            break;
        case 8:
            SelectAll();
            break;
        default:
            LeaveControl();
            break;
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    FakeNumEditHost host;
    host.focused = in.byte() % 2 == 0;
    FuzzedEdit edit(host);
    edit.SetFontHeight(8 + in.byte() % 8);
    if (in.byte() % 2 == 0)
        edit.design(in, host);
    for (int steps = 0; steps < 64 && in.remaining() > 0; ++steps) {
        edit.step(in, host);
        checkNumber(edit, edit.GetText());
        edit.FormatValText(edit.GetText());
        edit.PlanPaint(in.byte() % 2 == 0);
    }
    return 0;
}
