/*
 * Wraps a system edit control and a child button in one bordered window and keeps the three sized
 * together. Messages to the outer window arrive in WndProc; the inner edit's are diverted through
 * EditProc to EditMessage, which deals with Enter, Escape and first-letter capitals before the
 * edit's former procedure sees the rest. Font and scale determine the height through
 * GetEditHeight, and a change to either ends in UpdateButtonLayout. A mouse click and Ctrl+Enter
 * both go through the button's Click to ButtonClick, which raises OnButtonClick.
 */
#include "win32/controls/EllipsEd.h"

#include "win32/controls/ControlAccessible.h"
#include "win32/controls/DialogKeys.h"
#include "win32/controls/DpiScale.h"
#include "win32/controls/EllipsesButton.h"
#include "win32/controls/GdiColor.h"
#include "win32/controls/SystemBeep.h"

#include <oleacc.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int EditId = 1;

RECT clientOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

bool keyDown(int key) {
    // The high bit means down. GetKeyState answers for the moment of the message being handled, so
    // it matches the key press even when the queue lags.
    return (GetKeyState(key) & 0x8000) != 0;
}

// Exactly Ctrl: no Shift, no Alt, no mouse button held.
bool onlyControlHeld() {
    return keyDown(VK_CONTROL) && !keyDown(VK_SHIFT) && !keyDown(VK_MENU) && !keyDown(VK_LBUTTON) &&
           !keyDown(VK_RBUTTON) && !keyDown(VK_MBUTTON);
}

} // namespace

TEllipsesEdit::TEllipsesEdit(HWND parent, const RECT& bounds) {
    CreateHandle(ClassName, 0, WS_EX_CONTROLPARENT | WS_EX_CLIENTEDGE,
                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, parent, bounds);
    const RECT client = clientOf(Handle());
    FEdit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0,
                            0, client.right, client.bottom, Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(EditId)),
                            GetModuleHandleW(nullptr), nullptr);
    // Before the edit's own subclass, which the destructor takes off again.
    DescribeToScreenReaders();
    // The pointer goes in before the procedure is swapped, so EditProc finds its object from the
    // first message it gets.
    SetWindowLongPtrW(FEdit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    FEditDefault = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(FEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
    FButton = std::make_unique<TEllipsesButton>(Handle());
    FButton->OnClick = [this] { ButtonClick(); };
    // Text of any length: file names may be long.
    SendMessageW(FEdit, EM_SETLIMITTEXT, 0, 0);
    // Only the width of `bounds` counts; the height is replaced by the one the font asks for.
    SetWindowPos(Handle(), nullptr, 0, 0, bounds.right - bounds.left, GetEditHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // SetWindowPos sends no WM_SIZE when the size is already right, so the first layout cannot be
    // left to it.
    UpdateButtonLayout();
}

TEllipsesEdit::~TEllipsesEdit() {
    // The edit may already have been destroyed along with its parent window. The old procedure
    // goes back before the pointer is cleared; the other way round, a message in between would
    // reach DefWindowProcW instead of the edit's own code.
    if (FEdit != nullptr && IsWindow(FEdit)) {
        SetWindowLongPtrW(FEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FEditDefault));
        SetWindowLongPtrW(FEdit, GWLP_USERDATA, 0);
    }
    FButton.reset();
    // ColorBrush made this brush and it belongs to the control. FFont is only borrowed and is not
    // deleted.
    if (FBrush != nullptr) {
        DeleteObject(FBrush);
    }
}

// The control and the edit inside, which takes the focus, read as one edit: the name the form
// gives, the text as the value.
void TEllipsesEdit::DescribeToScreenReaders() {
    TControlAccessible::Description edit;
    edit.Role = ROLE_SYSTEM_TEXT;
    // Both lambdas read when they are called, so a later name or text needs no new Attach.
    edit.Name = [this] { return FAccessibleName; };
    edit.Value = [this] { return std::optional<std::u16string>(Text()); };
    TControlAccessible::Attach(Handle(), edit);
    TControlAccessible::Attach(FEdit, edit);
}

std::u16string TEllipsesEdit::Text() const {
    const int length = GetWindowTextLengthW(FEdit);
    // One element more than the text, for the terminating null that GetWindowTextW writes: "ab"
    // needs three, and the result takes the first two.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(FEdit, buffer.data(), length + 1);
    return {buffer.begin(), buffer.begin() + length};
}

void TEllipsesEdit::SetText(std::u16string_view text) {
    // Setting equal text again would reset the caret and the selection, so it stops here.
    if (Text() == text) {
        return;
    }
    // SetWindowTextW needs a terminating null, which a string_view does not promise.
    const std::wstring wide(text.begin(), text.end());
    SetWindowTextW(FEdit, wide.c_str());
}

void TEllipsesEdit::SetFont(HFONT font) {
    // Stored first because GetEditHeight measures it. Only the handle is kept, so the caller must
    // keep the font alive while the control uses it.
    FFont = font;
    SendMessageW(FEdit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    RECT r{};
    GetWindowRect(Handle(), &r);
    SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, GetEditHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateButtonLayout();
}

void TEllipsesEdit::SetVisible(bool visible) {
    ShowWindow(Handle(), visible ? SW_SHOWNA : SW_HIDE);
}

void TEllipsesEdit::SetScreenDpi(int dpi) {
    if (dpi == FDpi) {
        return;
    }
    FDpi = dpi;
    RECT r{};
    GetWindowRect(Handle(), &r);
    SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, GetEditHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateButtonLayout();
}

// Measures the current font, or the stock GUI font until SetFont is called, on a screen DC. Gives
// 0 when no DC can be had.
int TEllipsesEdit::GetEditHeight() const {
    HDC dc = GetDC(nullptr);
    if (dc == nullptr) {
        return 0;
    }
    TEXTMETRICW own{};
    const HGDIOBJ old = SelectObject(dc, FFont != nullptr ? static_cast<HGDIOBJ>(FFont)
                                                          : GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetricsW(dc, &own);
    // The font must be out of the DC before the DC is released.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return EllipsesModel::editHeight(own.tmHeight, DpiScale::systemFontHeight(FDpi), bsSingle, true,
                                     DpiScale::metric(SM_CYBORDER, FDpi));
}

// Places the button first, because the text area is computed from the width the button then really
// has. The sizes come from the windows themselves, so it can be called again at any time.
void TEllipsesEdit::UpdateButtonLayout() {
    RECT outer{};
    GetWindowRect(Handle(), &outer);
    const RECT client = clientOf(Handle());
    const bool shown = IsButtonShown();
    if (shown) {
        const EllipsesModel::Bounds b = EllipsesModel::buttonBounds(
            bsSingle, true, outer.right - outer.left, outer.bottom - outer.top,
            DpiScale::metric(SM_CXHSCROLL, FDpi));
        FButton->SetBounds(RECT{b.left, b.top, b.right(), b.bottom()});
    } else {
        // A hidden button is squeezed to zero width at its present left edge, so Width() below
        // gives 0 and the text area loses nothing to it. Its rectangle comes in screen coordinates
        // and has to be mapped to this window's first.
        RECT r{};
        GetWindowRect(FButton->Handle(), &r);
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
        FButton->SetBounds(RECT{r.left, r.top, r.left, r.bottom});
    }
    // The text's area: the edit window ends where the formatting rectangle does.
    const EllipsesModel::Bounds text =
        EllipsesModel::formattingRect(client.right, client.bottom, shown, FButton->Width());
    // A control narrower than its button would give a negative width; it is held at 0.
    SetWindowPos(FEdit, nullptr, 0, 0, std::max(0, text.right()), client.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TEllipsesEdit::ApplyColor() {
    // Repainting makes the edit send WM_CTLCOLOREDIT again, and WndProc answers that with the
    // current colour.
    InvalidateRect(FEdit, nullptr, TRUE);
}

void TEllipsesEdit::SelectAll() {
    SendMessageW(FEdit, EM_SETSEL, 0, -1);
}

void TEllipsesEdit::ButtonClick() {
    // Ensures the button is drawn released before the handler runs, however long that takes.
    FButton->SetDownFlag(false);
    if (OnButtonClick) {
        OnButtonClick(*this);
    }
}

void TEllipsesEdit::KeyEnter() {
    // Enter never changes the text; it selects all of it.
    SelectAll();
    if (IsButtonShown() && onlyControlHeld()) {
        FButton->Click();
    }
}

HBRUSH TEllipsesEdit::ColorBrush() {
    const COLORREF color = ColorToRGB(Color());
    // The resolved colour is compared, so a changed system colour also renews the brush. The null
    // test is needed because FBrushColor starts at 0, which is black as well. The handle returned
    // stays valid until a call finds another colour.
    if (FBrush == nullptr || FBrushColor != color) {
        if (FBrush != nullptr) {
            DeleteObject(FBrush);
        }
        FBrush = CreateSolidBrush(color);
        FBrushColor = color;
    }
    return FBrush;
}

LRESULT TEllipsesEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: {
        RECT r{};
        GetWindowRect(Handle(), &r);
        const int h = GetEditHeight();
        // If something sizes the window to 40 while the font asks for 21, the SetWindowPos sends a
        // nested WM_SIZE; there the heights agree and the layout runs, so the recursion ends after
        // one step.
        if (r.bottom - r.top != h) {
            // Comes back here with the right height, then lays out.
            SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, h,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            UpdateButtonLayout();
        }
        return 0;
    }
    case WM_SETFOCUS:
        // The outer window does not keep the focus. The edit's EN_SETFOCUS then comes back as
        // WM_COMMAND and runs DoEnter.
        SetFocus(FEdit);
        return 0;
    case WM_CTLCOLOREDIT:
    // A read-only or disabled edit sends this message in place of WM_CTLCOLOREDIT.
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == FEdit) {
            SetBkColor(reinterpret_cast<HDC>(wParam), ColorToRGB(Color()));
            return reinterpret_cast<LRESULT>(ColorBrush());
        }
        break;
    case WM_ERASEBKGND: {
        RECT client = clientOf(Handle());
        // Uses the edit's own background colour, so space the children leave uncovered blends in
        // with it.
        FillRect(reinterpret_cast<HDC>(wParam), &client, ColorBrush());
        return 1;
    }
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == FEdit) {
            if (HIWORD(wParam) == EN_SETFOCUS) {
                DoEnter();
            } else if (HIWORD(wParam) == EN_KILLFOCUS) {
                DoExit();
            }
            // The edit's other notifications, such as EN_CHANGE, end here too and do not reach the
            // base class.
            return 0;
        }
        break;
    default:
        break;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

LRESULT CALLBACK TEllipsesEdit::EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TEllipsesEdit*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Null once the destructor has cleared it.
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->EditMessage(message, wParam, lParam);
}

LRESULT TEllipsesEdit::EditMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE: {
        // The edit's own answer is kept and flags are only added to it. lParam is null when the
        // dialog asks in general rather than about one message.
        LRESULT code = CallWindowProcW(FEditDefault, FEdit, message, wParam, lParam);
        // In the ellipsis styles the edit claims Enter for itself, as a multi-line edit does;
        // a plain one leaves it to the dialog's default button.
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        // VK_RETURN and the carriage return character are both 13, so one comparison serves
        // WM_KEYDOWN and WM_CHAR; the line feed is what Ctrl+Enter types.
        if (EditStyle() != TEditStyle::esNormal && msg != nullptr &&
            (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
            (msg->wParam == VK_RETURN || msg->wParam == L'\n')) {
            code |= DLGC_WANTMESSAGE;
        } else if (msg != nullptr && msg->message == WM_KEYDOWN &&
                   (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) &&
                   !Win32DialogKeys::formTakes(FEdit, msg->wParam)) {
            // What the dialog does not take stays here: Enter selects all, Esc is refused.
            code |= DLGC_WANTALLKEYS;
        }
        return code;
    }
    case WM_KEYDOWN:
        // TranslateMessage still posts a WM_CHAR for this key, so the case below has to drop that
        // as well.
        if (wParam == VK_RETURN) {
            KeyEnter();
            return 0;
        }
        break;
    case WM_CHAR:
        // Enter (Ctrl+Enter types a line feed) leaves no character behind.
        if (wParam == L'\r' || wParam == L'\n') {
            return 0;
        }
        if (wParam == 0x1B) {
            SystemBeep::play();
            return 0;
        }
        // The range check keeps the cast to char16_t from cutting the value.
        if (FirstCharUpper() && wParam <= 0xFFFF) {
            DWORD from = 0;
            DWORD to = 0;
            // The positions are fetched through pointers because the packed return value holds
            // only 16 bits each, and the text may be longer than that.
            SendMessageW(FEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                         reinterpret_cast<LPARAM>(&to));
            // The model gets the start and length of the selection: one from 2 to 5 is passed as 2
            // and 3. The character it returns goes on to the edit in place of the typed one.
            wParam = EllipsesModel::typedCharacter(
                static_cast<char16_t>(wParam), true, GetWindowTextLengthW(FEdit),
                static_cast<std::int32_t>(from), static_cast<std::int32_t>(to - from));
        }
        break;
    default:
        break;
    }
    return CallWindowProcW(FEditDefault, FEdit, message, wParam, lParam);
}
