#pragma once

#include "core/controls/SaNumEditHost.h"
#include "core/controls/SaNumEditTypes.h"

#include <functional>
#include <string>

class TSaNumEditModel;
using TModelChangeEvent = std::function<void(TSaNumEditModel& sender)>;

// The calculator-style numeric edit without its window: the value text the user builds, the
// display text shown for it, the all-or-nothing selection, one level of undo, the input rules
// and the layout of what is drawn. Typed characters always go to the end and Backspace always
// takes the last one away. Everything that needs a window is asked of the host. A front end's
// control holds one, implements its host, and hands the window's events to a
// TSaNumEditController over it.
//
// The virtual operations are declared in a fixed order and are always called virtually, so a
// descendant that overrides one (FormatNumber, say) changes every place that uses it.
class TSaNumEditModel {
    // The controller turns keys, mouse, focus and font changes into the protected operations.
    friend class TSaNumEditController;

public:
    explicit TSaNumEditModel(TSaNumEditHost& host);
    virtual ~TSaNumEditModel() = default;
    TSaNumEditModel(const TSaNumEditModel&) = delete;
    TSaNumEditModel& operator=(const TSaNumEditModel&) = delete;

    // The value text: written through the filter, never refused.
    virtual void SetText(const std::u16string& value);
    virtual std::u16string GetText() const;

protected:
    virtual void CreateEditCaret();
    virtual void UpdateCaretPos();
    virtual void DestroyEditCaret();
    virtual void AdjustHeight();
    virtual void AdjustWidth();
    virtual void DeleteLastChar();
    virtual void InputNumber(char16_t& key);
    virtual void InputPoint(char16_t& key);
    virtual void InputMinus(char16_t& key);
    virtual bool IsWithinWidth(const std::u16string& value);
    virtual int GetDisplayWidth(const std::u16string& value);
    virtual int GetInputWidth();
    virtual std::u16string FormatValText(const std::u16string& value) const;
    virtual std::u16string FormatNumber(const std::u16string& value) const;
    virtual int GetTextAreaWidth();
    virtual void ExchangeUndo();
    virtual void SaveUndo();
    virtual std::u16string FilterInput(const std::u16string& text) const;
    virtual std::u16string TrimLeadingZeros(const std::u16string& text) const;
    virtual void SplitNumber(const std::u16string& value, std::u16string& sign,
                             std::u16string& integerPart, std::u16string& point,
                             std::u16string& decimalPart) const;
    virtual std::u16string JoinNumber(const std::u16string& sign, const std::u16string& integerPart,
                                      const std::u16string& point,
                                      const std::u16string& decimalPart) const;
    virtual std::u16string InsertComma(const std::u16string& digits) const;
    virtual int GetFieldWidth();
    virtual std::u16string GetFieldTemplate() const;
    virtual std::u16string GetMaxTemplate() const;
    virtual int GetTextWidth(const std::u16string& text);
    virtual TRect GetLeftMarkRect();
    virtual TRect GetFieldRect();
    virtual TRect GetTextRect();
    virtual TRect GetRightMarkRect();
    virtual TPoint GetCaretPoint();

public:
    // Edit operations.
    void Clear();
    void ClearSelect();
    void ClearSelection();
    void ClearUndo();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void SelectAll();
    void Undo();

    bool CanUndo() const { return FCanUndo; }
    int SelLength() const { return FSelLength; }
    int SelStart() const { return FSelStart; }
    const std::u16string& ValText() const;
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }

    // Value properties.
    int IntegerLength() const { return FIntegerLength; }
    void SetIntegerLength(int value);
    int DecimalLength() const { return FDecimalLength; }
    void SetDecimalLength(int value);
    bool Minus() const { return FMinus; }
    void SetMinus(bool value);
    bool Comma() const { return FComma; }
    void SetComma(bool value);
    bool IntegerFixed() const { return FIntegerFixed; }
    void SetIntegerFixed(bool value);
    bool DecimalFixed() const { return FDecimalFixed; }
    void SetDecimalFixed(bool value);
    const std::u16string& LeftMark() const { return FLeftMark; }
    void SetLeftMark(const std::u16string& value);
    const std::u16string& RightMark() const { return FRightMark; }
    void SetRightMark(const std::u16string& value);
    TSaNumEditOptions Options() const { return FOptions; }
    void SetOptions(TSaNumEditOptions value) { FOptions = value; }
    bool ErrorBeep() const { return FErrorBeep; }
    void SetErrorBeep(bool value) { FErrorBeep = value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    bool ImageCopy() const { return FImageCopy; }
    void SetImageCopy(bool value) { FImageCopy = value; }
    const TModelChangeEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TModelChangeEvent handler) { FOnChange = std::move(handler); }

    // Layout properties.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TVertAlignment VertAlignment() const { return FVertAlignment; }
    void SetVertAlignment(TVertAlignment value);
    int TopMargin() const { return FTopMargin; }
    void SetTopMargin(int value);
    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int value);
    int BottomMargin() const { return FBottomMargin; }
    void SetBottomMargin(int value);
    int RightMargin() const { return FRightMargin; }
    void SetRightMargin(int value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);

    // Frame properties.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool value);

    // Height of the letter "M" in the control's font; 0 until the control has a parent.
    int FontHeight() const { return FFontHeight; }
    // The text rectangle of the last paint; all zeros before the first.
    TRect DrawRect() const { return FDrawRect; }
    // Computes what a paint draws and keeps its text rectangle as DrawRect.
    TSaNumEditPaintPlan PlanPaint(bool enabled);

protected:
    // Leaving the control: a lone minus sign is emptied unless eoMinusOnly is set.
    void LeaveControl();

    void SetFontHeight(int value) { FFontHeight = value; }
    int CaretWidth() const { return FCaretWidth; }
    void SetCaretWidth(int value) { FCaretWidth = value; }
    TSaNumEditHost& Host() const { return FHost; }

private:
    void RecomputeValText();
    void StoreValue(const std::u16string& value);
    void Repaint();
    void Refuse(char16_t& key);
    void AcceptEdit(const std::u16string& value, char16_t& key);
    void FireChange();
    void RecheckValue();
    void FormatChanged();
    void MarginChanged(bool vertical);
    bool FixedField() const { return FIntegerFixed || FDecimalFixed; }

    // Widths of the drawn group: left mark, value field, number as drawn, right mark.
    struct TGroupWidths {
        int L = 0;
        int F = 0;
        int W = 0;
        int R = 0;
    };
    TGroupWidths MeasureGroup();
    int CentredGroupLeft(const TGroupWidths& widths) const;
    int LayoutTop() const;
    TRect LayoutRect(int left, int width) const;

    TSaNumEditHost& FHost;
    TModelChangeEvent FOnChange;
    int FTopMargin = 2;
    int FLeftMargin = 2;
    int FBottomMargin = 2;
    int FRightMargin = 2;
    TAlignment FAlignment = taRightJustify;
    TVertAlignment FVertAlignment = taVCenter;
    bool FMinus = true;
    int FIntegerLength = 9;
    int FDecimalLength = 3;
    // The display text; formatted on first use after construction, when a descendant's
    // overrides are in place.
    mutable std::u16string FValText;
    mutable bool FValTextPending = true;
    bool FErrorBeep = true;
    bool FComma = true;
    bool FImageCopy = false;
    std::u16string FLeftMark;
    bool FDecimalFixed = false;
    std::u16string FRightMark;
    TSaNumEditOptions FOptions{eoArrowUp, eoArrowDown};
    bool FIntegerFixed = false;
    bool FAutoSize = true;
    TBorderStyle FBorderStyle = bsSingle;
    bool FCtl3D = true;
    bool FReadOnly = false;
    std::u16string FText;
    bool FModified = false;
    int FSelLength = 0;
    int FSelStart = 0;
    int FFontHeight = 0;
    std::u16string FUndoBuffer;
    bool FCanUndo = false;
    int FCaretWidth = 1;
    TRect FDrawRect;
};

// The input method's full-width digits, minus and full stop as their ASCII forms; any other
// character unchanged.
char16_t FoldFullWidth(char16_t c);
