/*
 * Gives the numeric edit's model and controller their Win32 side: window, frame, text measuring,
 * caret, clipboard, input method and focus moves. They reach the window through the host methods
 * here, while the setters work the other way, storing a value or passing it on to them. Invalidate
 * ties the two together: it queues a repaint and tells screen readers when the value text differs
 * from the one last announced. Model, controller and window are created in that order, because the
 * controller refers to the model and the window's messages are handled by both.
 */
#include "win32/controls/SaNumEdit.h"

#include "win32/controls/Clipboard.h"
#include "win32/controls/ControlAccessible.h"
#include "win32/controls/DpiScale.h"
#include "win32/controls/SystemBeep.h"

#include <algorithm>

#include <imm.h>
#include <oleacc.h>

namespace {

constexpr int DefaultWidth = 121;
constexpr int DefaultHeight = 20;

int width(const RECT& r) {
    return r.right - r.left;
}

int height(const RECT& r) {
    return r.bottom - r.top;
}

} // namespace

TSaNumEdit::TSaNumEdit(HWND parent, const RECT& bounds)
    // Composed off screen, so typing never flickers.
    : TCustomControl(true, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))),
      FModel(std::make_unique<TSaNumEditModel>(static_cast<TSaNumEditHost&>(*this))),
      FController(*FModel, *this) {
    RECT place = bounds;
    // Any rectangle without width or height keeps its top left corner and gets the default size:
    // (10, 10, 10, 10) becomes (10, 10, 131, 30).
    if (IsRectEmpty(&place)) {
        place.right = place.left + DefaultWidth;
        place.bottom = place.top + DefaultHeight;
    }
    // No CS_HREDRAW or CS_VREDRAW: WM_SIZE repaints.
    CreateHandle(ClassName, CS_DBLCLKS, FrameExStyle(BorderStyle(), Ctl3D()),
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | FrameStyle(BorderStyle(), Ctl3D()), parent,
                 place);
    // The font is measured on the window's own device context, so this has to wait until the
    // window exists.
    if (Handle() != nullptr && parent != nullptr) {
        FController.ParentAssigned(MeasureFontHeight());
    }
    if (Handle() != nullptr) {
        DescribeToScreenReaders();
    }
}

TSaNumEdit::~TSaNumEdit() = default;

// --- properties ---------------------------------------------------------------------------

void TSaNumEdit::SetText(std::u16string_view value) {
    FModel->SetText(std::u16string(value));
}

void TSaNumEdit::SetFont(HFONT value) {
    if (value == nullptr) {
        value = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    // Handles are compared, not the fonts they describe, so an equal font under another handle is
    // still taken up.
    if (value == Font()) {
        return;
    }
    // The base class must hold the new font first: both measurements below read it back through
    // Font().
    TCustomControl::SetFont(value);
    FController.FontChanged(MeasureFontHeight(), FontIsBold());
    Invalidate();
}

void TSaNumEdit::SetImeMode(TImeMode value) {
    // Stored even when it cannot be applied yet; gaining the focus applies it again.
    FImeMode = value;
    ApplyImeMode();
}

bool TSaNumEdit::TabStop() const {
    return (GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_TABSTOP) != 0;
}

void TSaNumEdit::SetTabStop(bool value) {
    LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
    style = value ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    SetWindowLongPtrW(Handle(), GWL_STYLE, style);
}

void TSaNumEdit::SetFocus() {
    ::SetFocus(Handle());
}

void TSaNumEdit::SetColor(TColor value) {
    if (value != FColor) {
        FColor = value;
        Invalidate();
    }
}

void TSaNumEdit::SetFontColor(TColor value) {
    if (value != FFontColor) {
        FFontColor = value;
        Invalidate();
    }
}

void TSaNumEdit::SetDisabledColor(TColor value) {
    if (value != FDisabledColor) {
        FDisabledColor = value;
        Invalidate();
    }
}

// --- font ---------------------------------------------------------------------------------

int TSaNumEdit::MeasureFontHeight() const {
    const HDC dc = GetDC(Handle());
    // A fresh device context has the system font selected, so the control's own goes in for the
    // measurement, and the old one returns before the release.
    const HGDIOBJ old = SelectObject(dc, Font());
    SIZE size{};
    // The height is that of the font's whole character cell, so the letter chosen makes no
    // difference to it.
    GetTextExtentPoint32W(dc, L"M", 1, &size);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    return size.cy;
}

bool TSaNumEdit::FontIsBold() const {
    LOGFONTW font{};
    // FW_BOLD is 700, so a semibold font of 600 does not count; nor does a font whose description
    // cannot be read.
    return GetObjectW(Font(), sizeof font, &font) != 0 && font.lfWeight >= FW_BOLD;
}

// --- frame --------------------------------------------------------------------------------

DWORD TSaNumEdit::FrameStyle(TBorderStyle border, bool ctl3D) {
    // A single border shows as exactly one of two styles: WS_BORDER when flat, the client edge
    // from FrameExStyle when 3D.
    return border == bsSingle && !ctl3D ? WS_BORDER : 0;
}

DWORD TSaNumEdit::FrameExStyle(TBorderStyle border, bool ctl3D) {
    return border == bsSingle && ctl3D ? WS_EX_CLIENTEDGE : 0;
}

void TSaNumEdit::FrameChanged() {
    // The window keeps its handle: only its frame styles change, and the frame is recomputed.
    LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE) & ~static_cast<LONG_PTR>(WS_BORDER);
    LONG_PTR exStyle =
        GetWindowLongPtrW(Handle(), GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE);
    // Both frame bits were cleared above, so switching from 3D to flat cannot leave the two frames
    // on together.
    style |= FrameStyle(BorderStyle(), Ctl3D());
    exStyle |= FrameExStyle(BorderStyle(), Ctl3D());
    SetWindowLongPtrW(Handle(), GWL_STYLE, style);
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, exStyle);
    // Windows keeps using the old frame size after a style change until SWP_FRAMECHANGED makes it
    // recalculate the client area.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // RDW_FRAME includes the border itself, which Invalidate, covering the client area alone,
    // would leave as it was.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// --- host services ------------------------------------------------------------------------

int TSaNumEdit::TextExtent(const std::u16string& text) {
    const HDC dc = GetDC(Handle());
    const HGDIOBJ old = SelectObject(dc, Font());
    RECT extent{0, 0, 0, 0};
    // Both character types are 16 bits wide on Windows, so copying unit by unit keeps surrogate
    // pairs intact.
    std::wstring wide(text.begin(), text.end());
    // Measured with the flags it is drawn with: one line, an ampersand as a mnemonic prefix.
    DrawTextW(dc, wide.data(), static_cast<int>(wide.size()), &extent, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    return extent.right - extent.left;
}

int TSaNumEdit::ClientWidth() const {
    RECT client{};
    GetClientRect(Handle(), &client);
    // A client rectangle starts at (0, 0), so its right edge is its width.
    return client.right;
}

int TSaNumEdit::ClientHeight() const {
    RECT client{};
    GetClientRect(Handle(), &client);
    return client.bottom;
}

void TSaNumEdit::SetClientWidth(int newWidth) {
    RECT window{};
    GetWindowRect(Handle(), &window);
    // The frame's share is whatever the window has beyond its client area: with a window of 125
    // and a client of 121 it is 4, so asking for 200 sets the window to 204.
    const int frame = width(window) - ClientWidth();
    SetWindowPos(Handle(), nullptr, 0, 0, newWidth + frame, height(window),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TSaNumEdit::SetClientHeight(int newHeight) {
    RECT window{};
    GetWindowRect(Handle(), &window);
    const int frame = height(window) - ClientHeight();
    SetWindowPos(Handle(), nullptr, 0, 0, width(window), newHeight + frame,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TSaNumEdit::Invalidate() {
    if (Handle() != nullptr) { // a null window would stand for every window on the screen
        InvalidateRect(Handle(), nullptr, FALSE);
        // Colour and font changes come through here too; the comparison in AnnounceValue keeps
        // them silent.
        AnnounceValue();
    }
}

// A screen reader reads the value text as the number, under the name the form gives.
void TSaNumEdit::DescribeToScreenReaders() {
    // The starting text counts as already told, so the first repaint does not announce it as a
    // change.
    FAnnouncedValue = Text();
    TControlAccessible::Attach(
        Handle(), {.Role = ROLE_SYSTEM_TEXT,
                   .Name = [this] { return FAccessibleName; },
                   .Value = [this] { return std::optional<std::u16string>(Text()); },
                   .State = [this] { return ReadOnly() ? long{STATE_SYSTEM_READONLY} : 0L; },
                   .StateRemoved = 0,
                   .Leaf = true,
                   .DefaultAction = {},
                   .DoDefaultAction = {}});
}

// Tells screen readers of a new value, once for each change.
void TSaNumEdit::AnnounceValue() {
    if (FAnnouncedValue == Model().GetText()) {
        return;
    }
    // Recorded before the event goes out, so an Invalidate during its delivery does not announce
    // the same value twice.
    FAnnouncedValue = Model().GetText();
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

bool TSaNumEdit::Focused() const {
    // GetFocus returns null when no window of this thread has the focus, which would match a
    // control without a window.
    return Handle() != nullptr && GetFocus() == Handle();
}

// The caret never gets thinner than asked, even at scales below 96; its height is passed on
// unscaled.
void TSaNumEdit::CreateCaret(int caretWidth, int caretHeight) {
    ::CreateCaret(Handle(), nullptr, std::max(caretWidth, DpiScale::scaled(caretWidth, FDpi)),
                  caretHeight);
}

void TSaNumEdit::ShowCaretAt(TPoint point) {
    ::ShowCaret(Handle());
    ::SetCaretPos(point.X, point.Y);
    // The input method's composition window follows the caret, so composed text appears where
    // typing continues.
    PlaceComposition(point);
}

void TSaNumEdit::DestroyCaret() {
    ::HideCaret(Handle());
    ::DestroyCaret();
}

void TSaNumEdit::Beep() {
    SystemBeep::play();
}

bool TSaNumEdit::ClipboardHasText() {
    return Clipboard::HasText();
}

std::u16string TSaNumEdit::ClipboardText() {
    return Clipboard::Text();
}

void TSaNumEdit::SetClipboardText(const std::u16string& text) {
    Clipboard::SetText(Handle(), text);
}

bool TSaNumEdit::MoveFocus(bool next) {
    if (GetAncestor(Handle(), GA_ROOT) == Handle()) {
        return false; // no form to move within
    }
    PostMessageW(Handle(), MsgMoveFocus, next ? 0 : 1, 0);
    // True means that the move is queued, not that another control has taken the focus.
    return true;
}

void TSaNumEdit::MoveFocusNow(bool previous) {
    // Looked up afresh, because this runs later, from the message queue.
    const HWND form = GetAncestor(Handle(), GA_ROOT);
    if (form == nullptr || form == Handle()) {
        return;
    }
    wchar_t className[16] = {};
    GetClassNameW(form, className, 16);
    // "#32770" is the system's class name for dialogs. A longer name is cut to 15 characters and
    // still cannot match.
    if (lstrcmpW(className, L"#32770") == 0) {
        // A dialog moves its focus itself, default button and all.
        SendMessageW(form, WM_NEXTDLGCTL, previous ? 1 : 0, 0);
        return;
    }
    const HWND target = GetNextDlgTabItem(form, Handle(), previous ? TRUE : FALSE);
    if (target != nullptr) {
        ::SetFocus(target);
    }
}

void TSaNumEdit::Changed() {
    // Calling an empty std::function throws, so a control without a handler has to skip it.
    if (OnChange) {
        OnChange();
    }
}

// --- input method -------------------------------------------------------------------------

void TSaNumEdit::ApplyImeMode() {
    if (Handle() == nullptr) {
        return;
    }
    if (FImeMode == imDisable) {
        ImmAssociateContextEx(Handle(), nullptr, 0); // no input context at all
        return;
    }
    // Brings back the default input context, which an earlier imDisable took away.
    ImmAssociateContextEx(Handle(), nullptr, IACE_DEFAULT);
    // The input method is opened or closed only while the control has the focus; FocusIn calls
    // this again for a mode set earlier. Other modes leave its state alone.
    if (!Focused() || (FImeMode != imOpen && FImeMode != imClose)) {
        return;
    }
    const HIMC context = ImmGetContext(Handle());
    if (context != nullptr) {
        ImmSetOpenStatus(context, FImeMode == imOpen ? TRUE : FALSE);
        ImmReleaseContext(Handle(), context);
    }
}

void TSaNumEdit::PlaceComposition(TPoint point) {
    const HIMC context = ImmGetContext(Handle());
    // There is no context after imDisable, and then nothing to place.
    if (context == nullptr) {
        return;
    }
    COMPOSITIONFORM place{};
    place.dwStyle = CFS_POINT;
    // The point is in client coordinates, the same one the caret was given.
    place.ptCurrentPos = POINT{point.X, point.Y};
    ImmSetCompositionWindow(context, &place);
    LOGFONTW font{};
    if (GetObjectW(Font(), sizeof font, &font) != 0) {
        ImmSetCompositionFontW(context, &font);
    }
    ImmReleaseContext(Handle(), context);
}
