/*
 * Stands in for the window around a numeric edit, so that the model can be driven and examined
 * without a screen. The model calls the host for measuring, caret, clipboard and focus; the host
 * answers from public fields or records the call in counters and lists. Tests set those fields
 * first, send keys through the opened model, then read the records back. The bracketing template
 * checks that a descendant's number format takes effect on either model class.
 */
#pragma once

#include "core/controls/SaNumEditModel.h"

#include <optional>
#include <string>
#include <vector>

// A host with a fixed-width font, a recorded beep and an in-memory clipboard.
class FakeNumEditHost : public TSaNumEditHost {
public:
    static constexpr int CharWidth = 6;

    // Width depends on length alone, so expected positions can be worked out by hand: u"12.5"
    // gives 6 * 4 = 24. Each call is counted, which lets a test see repeated measuring.
    int TextExtent(const std::u16string& text) override {
        ++measured;
        return CharWidth * static_cast<int>(text.size());
    }
    int ClientWidth() const override { return clientWidth; }
    int ClientHeight() const override { return clientHeight; }
    // Just stores the value; no resize notice goes back to the model from here.
    void SetClientWidth(int width) override { clientWidth = width; }
    void SetClientHeight(int height) override { clientHeight = height; }
    void FrameChanged() override { ++frameChanges; }
    void Invalidate() override { ++invalidations; }
    bool Focused() const override { return focused; }
    bool Designing() const override { return designing; }
    void CreateCaret(int width, int height) override {
        caretWidth = width;
        caretHeight = height;
        caretExists = true;
    }
    // Appends even when no caret exists, so the list holds the full order of moves and its last
    // entry is the newest position.
    void ShowCaretAt(TPoint point) override { caretPositions.push_back(point); }
    void DestroyCaret() override { caretExists = false; }
    void Beep() override { ++beeps; }
    // An empty string that has been set still counts as text; only an unset clipboard answers
    // false.
    bool ClipboardHasText() override { return clipboard.has_value(); }
    std::u16string ClipboardText() override { return clipboard.value_or(u""); }
    void SetClipboardText(const std::u16string& text) override { clipboard = text; }
    bool MoveFocus(bool next) override {
        // The request is recorded before the answer, so it can be checked even when hasForm is
        // false and the move is refused.
        focusMoves.push_back(next);
        return hasForm;
    }
    void Changed() override { ++changes; }

    int clientWidth = 117;
    int clientHeight = 16;
    bool focused = false;
    bool designing = false;
    int measured = 0;
    int frameChanges = 0;
    int invalidations = 0;
    int beeps = 0;
    int changes = 0;
    bool caretExists = false;
    int caretWidth = 0;
    int caretHeight = 0;
    std::vector<TPoint> caretPositions;
    std::optional<std::u16string> clipboard;
    bool hasForm = true;
    std::vector<bool> focusMoves; // true: to the next control
};

// The model with its protected operations opened for tests.
class TestNumEdit : public TSaNumEditModel {
public:
    explicit TestNumEdit(TSaNumEditHost& host) : TSaNumEditModel(host) {}

    using TSaNumEditModel::AdjustHeight;
    using TSaNumEditModel::AdjustWidth;
    using TSaNumEditModel::CreateEditCaret;
    using TSaNumEditModel::DeleteLastChar;
    using TSaNumEditModel::FilterInput;
    using TSaNumEditModel::FormatNumber;
    using TSaNumEditModel::FormatValText;
    using TSaNumEditModel::GetCaretPoint;
    using TSaNumEditModel::GetFieldRect;
    using TSaNumEditModel::GetFieldTemplate;
    using TSaNumEditModel::GetInputWidth;
    using TSaNumEditModel::GetLeftMarkRect;
    using TSaNumEditModel::GetMaxTemplate;
    using TSaNumEditModel::GetRightMarkRect;
    using TSaNumEditModel::GetTextAreaWidth;
    using TSaNumEditModel::GetTextRect;
    using TSaNumEditModel::GetTextWidth;
    using TSaNumEditModel::InputMinus;
    using TSaNumEditModel::InputNumber;
    using TSaNumEditModel::InputPoint;
    using TSaNumEditModel::InsertComma;
    using TSaNumEditModel::LeaveControl;
    using TSaNumEditModel::PlanPaint;
    using TSaNumEditModel::SetFontHeight;
    using TSaNumEditModel::SplitNumber;
    using TSaNumEditModel::TrimLeadingZeros;
    using TSaNumEditModel::UpdateCaretPos;

    // Types keys as the keyboard does: digits, "." and "-" go to the input operations, "<"
    // is Backspace. Returns whether every key was consumed.
    bool Type(const std::u16string& keys) {
        // Stays true for an empty string, and one refused key makes it false for good, though the
        // keys after it are still sent.
        bool consumed = true;
        for (char16_t c : keys) {
            // The operations get a copy they can change; a copy that reads 0 afterwards marks the
            // key as consumed.
            char16_t key = c;
            if (c == u'<') {
                DeleteLastChar();
                // Backspace has no key to zero, so it skips the check below and leaves the result
                // alone.
                continue;
            }
            if (c == u'.') {
                InputPoint(key);
            } else if (c == u'-') {
                InputMinus(key);
            } else {
                // Anything else lands here, letters included, so a test can also send characters
                // that are not digits.
                InputNumber(key);
            }
            consumed = consumed && key == 0;
        }
        return consumed;
    }
};

// A descendant that shows every number in brackets, built on the model or on a test model.
template <class TModel> class Bracketed : public TModel {
public:
    using TModel::TModel;

protected:
    // Names TSaNumEditModel directly, so the plain format is the same whichever TModel is chosen.
    // Empty text stays empty: "12" formatted as "12" becomes "[12]", but "" does not become "[]".
    std::u16string FormatNumber(const std::u16string& value) const override {
        const std::u16string plain = TSaNumEditModel::FormatNumber(value);
        return plain.empty() ? plain : u"[" + plain + u"]";
    }
};
