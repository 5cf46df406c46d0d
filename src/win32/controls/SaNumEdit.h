#pragma once

#include "core/controls/SaNumEditController.h"
#include "core/controls/SaNumEditHost.h"
#include "core/controls/SaNumEditModel.h"
#include "core/controls/SaNumEditProperties.h"
#include "core/controls/SaNumEditTypes.h"
#include "core/controls/TColor.h"
#include "win32/controls/CustomControl.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// A one-line numeric edit that takes input like a pocket calculator, as a Win32 child window of
// the class "TSaNumEdit": typed characters go to the end, Backspace and Delete take the last one
// away, the selection is all or nothing, and the value is shown grouped, padded and between
// marks as its properties say.
//
// The control holds its window-free model (value rules, edits, layout) and a controller that
// decides what keys, mouse, focus and font changes do; it is their host, and adds only what
// needs Win32: the frame, the GDI painting, the system caret, the input method, the clipboard,
// the built-in menu and the translation of window messages. The window text is the value text
// (WM_GETTEXT, WM_SETTEXT). The published methods and properties that the model and the
// controller carry come from TSaNumEditProperties.
class TSaNumEdit : public TCustomControl,
                   public TSaNumEditProperties<TSaNumEdit>,
                   protected TSaNumEditHost {
    friend class TSaNumEditProperties<TSaNumEdit>;

public:
    static constexpr const wchar_t* ClassName = L"TSaNumEdit";

    // A visible child window of `parent` at `bounds` (in the parent's client coordinates). With
    // AutoSize on, its height then follows the font.
    TSaNumEdit(HWND parent, const RECT& bounds);
    ~TSaNumEdit() override;

    // The value text (not the display text); written through the value rules, never refused.
    std::u16string Text() const { return GetText(); }
    void SetText(std::u16string_view value);

    // The font is the caller's; it must live as long as the control draws with it. WM_SETFONT
    // sets it too.
    // No font (null) means the default GUI font.
    void SetFont(HFONT value) override;

    TImeMode ImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode value);

    bool TabStop() const;
    void SetTabStop(bool value);

    // Gives the control the keyboard focus.
    void SetFocus();

    // Background and fill behind unselected text.
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // Text colour while enabled and unselected.
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor value);
    TColor DisabledColor() const { return FDisabledColor; }
    void SetDisabledColor(TColor value);

    // The control's own drawn pixels (the caret's width) at this scale (96 is 1x); margins and
    // font are its properties.
    void SetScreenDpi(int dpi) { FDpi = dpi; }

    // What a screen reader calls the control: what its label says it holds.
    const std::u16string& AccessibleName() const { return FAccessibleName; }
    void SetAccessibleName(std::u16string name) { FAccessibleName = std::move(name); }

    // Called when the user changed the value.
    std::function<void()> OnChange;

protected:
    TSaNumEditModel& Model() { return *FModel; }
    const TSaNumEditModel& Model() const { return *FModel; }
    TSaNumEditController& Controller() { return FController; }
    const TSaNumEditController& Controller() const { return FController; }

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Host services.
    int TextExtent(const std::u16string& text) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int width) override;
    void SetClientHeight(int height) override;
    void FrameChanged() override;
    void Invalidate() override;
    bool Focused() const override;
    void CreateCaret(int width, int height) override;
    void ShowCaretAt(TPoint point) override;
    void DestroyCaret() override;
    void Beep() override;
    bool ClipboardHasText() override;
    std::u16string ClipboardText() override;
    void SetClipboardText(const std::u16string& text) override;
    bool MoveFocus(bool next) override;
    void Changed() override;

private:
    // Posted to itself: move the focus on (wParam 0) or back (wParam 1) after the current key.
    static constexpr UINT MsgMoveFocus = WM_USER + 1;

    static DWORD FrameStyle(TBorderStyle border, bool ctl3D);
    static DWORD FrameExStyle(TBorderStyle border, bool ctl3D);
    int MeasureFontHeight() const;
    bool FontIsBold() const;
    void ApplyImeMode();
    void PlaceComposition(TPoint point);
    void DescribeToScreenReaders();
    void AnnounceValue();

    // Message handlers.
    void Paint(HDC canvas, const RECT& client) override;
    void DrawString(HDC canvas, const std::u16string& text, const TRect& rect) const;
    LRESULT GetDlgCode(const MSG* message) const;
    // Whether the dialog takes this Enter or Escape for its buttons (the controller's rule).
    bool FormTakesKey(WPARAM key) const;
    void KeyDown(WPARAM key);
    void FocusIn(HWND previous);
    void FocusOut(HWND next);
    bool WithinForm(HWND window) const;
    void ButtonDown(bool leftButton, bool doubleClick);
    void ContextMenu(LPARAM screenPoint);
    LRESULT CopyText(WPARAM capacity, LPARAM buffer) const;
    void MoveFocusNow(bool previous);

    std::unique_ptr<TSaNumEditModel> FModel;
    TSaNumEditController FController;
    TImeMode FImeMode = imDontCare;
    TColor FColor = clWindow;
    TColor FFontColor = clWindowText;
    TColor FDisabledColor = clGrayText;
    // Whether the control is its form's active control: it keeps that through the focus
    // leaving the form (another program, a menu) and loses it to another control of the form.
    bool FActive = false;
    int FDpi = 96;
    std::u16string FAccessibleName;
    std::u16string FAnnouncedValue; // the value screen readers were last told of
};
