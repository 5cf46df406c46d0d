/*
 * Gives a control its public interface by passing calls straight on to the objects it holds. Text,
 * editing, value, layout and frame calls go to the model, while focus and keyboard settings go to
 * the controller. Both are reached by casting this object to the derived control at compile time,
 * so the forwarding needs no virtual call or stored pointer. Filtering, repainting and change
 * events are therefore decided in the model, and a rule added here would be missed by code that
 * calls the model directly.
 */
#pragma once

#include "core/controls/SaNumEditController.h"
#include "core/controls/SaNumEditModel.h"
#include "core/controls/SaNumEditTypes.h"

#include <string>

// The numeric edit's published methods and properties that its model and controller carry,
// written once for every front end's control. A control derives from it with its own class
// as TControl and lets it reach its `Model()` and `Controller()`, each with a const and a
// non-const overload (a friend declaration does). It holds no state.
template <class TControl> class TSaNumEditProperties {
public:
    // The value text (not the display text).
    std::u16string GetText() const { return model().GetText(); }
    // The text is filtered and leading zeros are trimmed, so GetText may return something other
    // than what was written. OnChange is not raised.
    void SetText(const std::u16string& value) { model().SetText(value); }

    // Edit operations and their state.
    void Clear() { model().Clear(); }
    // Unselects and keeps the value.
    void ClearSelect() { model().ClearSelect(); }
    // Empties the value, but only when it is selected.
    void ClearSelection() { model().ClearSelection(); }
    // Useful after loading a new value, since SetText leaves the older undo text in place.
    void ClearUndo() { model().ClearUndo(); }
    // Does nothing without a selection; ImageCopy decides between the display text and the value
    // text.
    void CopyToClipboard() { model().CopyToClipboard(); }
    void CutToClipboard() { model().CutToClipboard(); }
    void PasteFromClipboard() { model().PasteFromClipboard(); }
    void SelectAll() { model().SelectAll(); }
    // Calling it twice brings back the text from before the first call.
    void Undo() { model().Undo(); }
    bool CanUndo() const { return model().CanUndo(); }
    // Counts characters of the display text, not of GetText.
    int SelLength() const { return model().SelLength(); }
    int SelStart() const { return model().SelStart(); }
    // Refers to the model's own string, which changes with the next edit or format change; copy it
    // to keep the old text.
    const std::u16string& ValText() const { return model().ValText(); }
    bool Modified() const { return model().Modified(); }
    // Just stores the flag. An accepted keystroke sets it again, and Clear resets it.
    void SetModified(bool value) { model().SetModified(value); }

    // Value properties.
    int IntegerLength() const { return model().IntegerLength(); }
    // Negative values are ignored. A new limit is applied to the current value at once, not only
    // to later typing.
    void SetIntegerLength(int value) { model().SetIntegerLength(value); }
    int DecimalLength() const { return model().DecimalLength(); }
    void SetDecimalLength(int value) { model().SetDecimalLength(value); }
    bool Minus() const { return model().Minus(); }
    void SetMinus(bool value) { model().SetMinus(value); }
    bool Comma() const { return model().Comma(); }
    // Changes the display text only; GetText returns the same value before and after.
    void SetComma(bool value) { model().SetComma(value); }
    bool IntegerFixed() const { return model().IntegerFixed(); }
    void SetIntegerFixed(bool value) { model().SetIntegerFixed(value); }
    bool DecimalFixed() const { return model().DecimalFixed(); }
    void SetDecimalFixed(bool value) { model().SetDecimalFixed(value); }
    const std::u16string& LeftMark() const { return model().LeftMark(); }
    void SetLeftMark(const std::u16string& value) { model().SetLeftMark(value); }
    const std::u16string& RightMark() const { return model().RightMark(); }
    void SetRightMark(const std::u16string& value) { model().SetRightMark(value); }
    TSaNumEditOptions Options() const { return model().Options(); }
    // Stored without rechecking the value, so eoORInputStop takes effect from the next typed key.
    void SetOptions(TSaNumEditOptions value) { model().SetOptions(value); }
    bool ErrorBeep() const { return model().ErrorBeep(); }
    void SetErrorBeep(bool value) { model().SetErrorBeep(value); }
    bool ReadOnly() const { return model().ReadOnly(); }
    // Typed digits, point, minus and Backspace are then ignored without a beep, while SetText
    // still writes the value.
    void SetReadOnly(bool value) { model().SetReadOnly(value); }
    bool ImageCopy() const { return model().ImageCopy(); }
    void SetImageCopy(bool value) { model().SetImageCopy(value); }

    // Layout and frame properties.
    TAlignment Alignment() const { return model().Alignment(); }
    void SetAlignment(TAlignment value) { model().SetAlignment(value); }
    TVertAlignment VertAlignment() const { return model().VertAlignment(); }
    void SetVertAlignment(TVertAlignment value) { model().SetVertAlignment(value); }
    int TopMargin() const { return model().TopMargin(); }
    void SetTopMargin(int value) { model().SetTopMargin(value); }
    int LeftMargin() const { return model().LeftMargin(); }
    void SetLeftMargin(int value) { model().SetLeftMargin(value); }
    int BottomMargin() const { return model().BottomMargin(); }
    void SetBottomMargin(int value) { model().SetBottomMargin(value); }
    int RightMargin() const { return model().RightMargin(); }
    void SetRightMargin(int value) { model().SetRightMargin(value); }
    bool AutoSize() const { return model().AutoSize(); }
    void SetAutoSize(bool value) { model().SetAutoSize(value); }
    TBorderStyle BorderStyle() const { return model().BorderStyle(); }
    void SetBorderStyle(TBorderStyle value) { model().SetBorderStyle(value); }
    bool Ctl3D() const { return model().Ctl3D(); }
    void SetCtl3D(bool value) { model().SetCtl3D(value); }
    // Height of the letter "M" in the font; 0 until the control has a parent.
    int FontHeight() const { return model().FontHeight(); }
    // The number's rectangle at the last paint, in client coordinates.
    TRect DrawRect() const { return model().DrawRect(); }

    // Focus and keyboard properties.
    bool AutoSelect() const { return controller().AutoSelect(); }
    void SetAutoSelect(bool value) { controller().SetAutoSelect(value); }
    bool HideSelection() const { return controller().HideSelection(); }
    void SetHideSelection(bool value) { controller().SetHideSelection(value); }
    bool EnterFocusMove() const { return controller().EnterFocusMove(); }
    void SetEnterFocusMove(bool value) { controller().SetEnterFocusMove(value); }
    bool ArrowFocusMove() const { return controller().ArrowFocusMove(); }
    // Works together with eoArrowUp and eoArrowDown in Options, both of which the model sets by
    // default.
    void SetArrowFocusMove(bool value) { controller().SetArrowFocusMove(value); }

protected:
    // Protected so that the class can exist only as the base of a control.
    TSaNumEditProperties() = default;
    // Not virtual, and protected so that outside code cannot delete a control through this base.
    ~TSaNumEditProperties() = default;

private:
    // The cast is valid only if TControl is the very class that derives from this one; naming
    // another class would give undefined behaviour. It sits inside a member function because
    // TControl is still incomplete while its base is being instantiated.
    TSaNumEditModel& model() { return static_cast<TControl&>(*this).Model(); }
    // Casting to a const control picks the const Model overload, so getters cannot change the
    // model by accident.
    const TSaNumEditModel& model() const { return static_cast<const TControl&>(*this).Model(); }
    TSaNumEditController& controller() { return static_cast<TControl&>(*this).Controller(); }
    const TSaNumEditController& controller() const {
        // Keeps the same constness rule for the controller's getters.
        return static_cast<const TControl&>(*this).Controller();
    }
};
