// TSaNumEdit's window messages: painting, keyboard, input method, focus, mouse, the built-in
// menu and the window text. Each one is translated into the controller's terms; what the
// control then does is decided there.
#include "win32/controls/SaNumEdit.h"

#include "core/controls/SaNumEditMenu.h"
#include "win32/controls/DialogKeys.h"
#include "win32/controls/GdiColor.h"

#include <windowsx.h>

#include <algorithm>

namespace {

void fillSolid(HDC canvas, const RECT& area, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(canvas, &area, brush);
    DeleteObject(brush);
}

RECT toRect(const TRect& rect) {
    return RECT{rect.Left, rect.Top, rect.Right, rect.Bottom};
}

} // namespace

LRESULT TSaNumEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PRINTCLIENT: {
        RECT client{};
        GetClientRect(Handle(), &client);
        Paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_SIZE:
        TCustomControl::WndProc(message, wParam, lParam);
        Invalidate();
        UpdateWindow(Handle());
        FController.Resized();
        return 0;
    case WM_ENABLE:
        Invalidate();
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
            return TRUE;
        }
        break;
    case WM_GETDLGCODE:
        return GetDlgCode(reinterpret_cast<const MSG*>(lParam));
    case WM_KEYDOWN:
        KeyDown(wParam);
        return 0;
    case WM_CHAR: {
        char16_t typed = static_cast<char16_t>(wParam);
        FController.KeyPress(typed);
        return 0;
    }
    case WM_IME_CHAR: {
        // Delivered here rather than as a WM_CHAR, folded to ASCII on the way.
        char16_t typed = static_cast<char16_t>(wParam);
        FController.ImeChar(typed);
        return 0;
    }
    case WM_SETFOCUS:
        TCustomControl::WndProc(message, wParam, lParam);
        FocusIn(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_KILLFOCUS:
        TCustomControl::WndProc(message, wParam, lParam);
        FocusOut(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ButtonDown(true, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        ButtonDown(false, false);
        return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: {
        // A press on the frame focuses the control too.
        const LRESULT result = TCustomControl::WndProc(message, wParam, lParam);
        if (!Focused()) {
            ::SetFocus(Handle());
        }
        return result;
    }
    case WM_MOUSEMOVE:
        FController.MouseMove((wParam & MK_LBUTTON) != 0, GET_X_LPARAM(lParam));
        return 0;
    case WM_CONTEXTMENU:
        ContextMenu(lParam);
        return 0;
    case WM_GETTEXT:
        return CopyText(wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(GetText().size());
    case WM_SETTEXT: {
        const LRESULT result = TCustomControl::WndProc(message, wParam, lParam);
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        FModel->SetText(text != nullptr ? std::u16string(text) : std::u16string());
        return result;
    }
    case MsgMoveFocus:
        MoveFocusNow(wParam != 0);
        return 0;
    default:
        break;
    }
    return TCustomControl::WndProc(message, wParam, lParam);
}

// --- painting -----------------------------------------------------------------------------

void TSaNumEdit::Paint(HDC canvas, const RECT& client) {
    const int saved = SaveDC(canvas); // a WM_PRINTCLIENT caller gets its DC back as it was
    fillSolid(canvas, client, ColorToRGB(FColor));
    const TSaNumEditPaintPlan plan = FModel->PlanPaint(IsWindowEnabled(Handle()) != FALSE);
    TColor fill = FColor;
    TColor ink = FFontColor;
    if (plan.Colors == TSaNumEditColors::Selected) {
        fill = clHighlight;
        ink = clHighlightText;
    } else if (plan.Colors == TSaNumEditColors::Disabled) {
        ink = FDisabledColor;
    }
    if (plan.Fill.Width() > 0) {
        fillSolid(canvas, toRect(plan.Fill), ColorToRGB(fill));
    }
    SelectObject(canvas, Font());
    SetBkMode(canvas, TRANSPARENT);
    SetTextColor(canvas, ColorToRGB(ink));
    DrawString(canvas, plan.LeftMark, plan.LeftMarkRect);
    DrawString(canvas, plan.Number, plan.TextRect);
    DrawString(canvas, plan.RightMark, plan.RightMarkRect);
    RestoreDC(canvas, saved);
}

void TSaNumEdit::DrawString(HDC canvas, const std::u16string& text, const TRect& rect) const {
    if (text.empty()) {
        return;
    }
    RECT area = toRect(rect);
    std::wstring wide(text.begin(), text.end());
    // One line at the top left, clipped to the rectangle, an ampersand as a mnemonic prefix.
    DrawTextW(canvas, wide.data(), static_cast<int>(wide.size()), &area, DT_SINGLELINE);
}

// --- keyboard -----------------------------------------------------------------------------

LRESULT TSaNumEdit::GetDlgCode(const MSG* message) const {
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Enter and Escape go to the dialog's buttons only as the controller says (plain keys, and
    // not when Enter moves the focus); the control takes the others and refuses what it does
    // not use. Tab is the dialog's either way.
    if (message != nullptr && message->message == WM_KEYDOWN &&
        (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE) &&
        !FormTakesKey(message->wParam)) {
        code |= DLGC_WANTALLKEYS;
    }
    return code;
}

bool TSaNumEdit::FormTakesKey(WPARAM key) const {
    const Win32DialogKeys::FormButtons buttons = Win32DialogKeys::formButtons(Handle());
    return FController.FormTakesKey(static_cast<TSaNumEditKey>(key),
                                    Win32DialogKeys::heldShiftState(), buttons.hasDefault,
                                    buttons.hasCancel);
}

void TSaNumEdit::KeyDown(WPARAM key) {
    // The controller's keys carry the virtual-key numbers; any other number matches nothing.
    const auto virtualKey = static_cast<TSaNumEditKey>(key <= 0xFF ? key : 0);
    FController.KeyDown(virtualKey, Win32DialogKeys::heldShiftState());
}

// --- focus --------------------------------------------------------------------------------

bool TSaNumEdit::WithinForm(HWND window) const {
    const HWND form = GetAncestor(Handle(), GA_ROOT);
    return window != nullptr && form != Handle() && GetAncestor(window, GA_ROOT) == form;
}

void TSaNumEdit::FocusIn(HWND /*previous*/) {
    if (!FActive) {
        FActive = true;
        FController.DoEnter();
    }
    FController.FocusGained();
    ApplyImeMode();
}

void TSaNumEdit::FocusOut(HWND next) {
    FController.FocusLost();
    // Another program, a menu or nothing at all taking the focus leaves the control its
    // form's active control; another control of the form takes that over.
    if (next == nullptr || !WithinForm(next)) {
        return;
    }
    FActive = false;
    FController.DoExit();
}

// --- mouse and menu -----------------------------------------------------------------------

void TSaNumEdit::ButtonDown(bool leftButton, bool doubleClick) {
    // Any button focuses the control before anything else happens.
    if (!Focused()) {
        ::SetFocus(Handle());
    }
    if (doubleClick) {
        FController.DblClick();
    }
    FController.MouseDown(leftButton);
}

void TSaNumEdit::ContextMenu(LPARAM screenPoint) {
    if (!Focused()) {
        ::SetFocus(Handle());
    }
    POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    if (screenPoint == -1) {
        // From the keyboard: at the caret.
        GetCaretPos(&at);
        ClientToScreen(Handle(), &at);
    }
    const HMENU menu = CreatePopupMenu();
    const auto enabled = SaNumEditMenu::EnabledItems(*FModel, ClipboardHasText());
    for (int index = 0; index < SaNumEditMenu::ItemCount; ++index) {
        if (SaNumEditMenu::IsSeparator(index)) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const std::u16string_view caption = SaNumEditMenu::Caption(index);
        const std::wstring text(caption.begin(), caption.end());
        const UINT state = enabled[static_cast<std::size_t>(index)] ? MF_ENABLED : MF_GRAYED;
        // Command identifiers are the items' indexes plus one: zero means none was chosen.
        AppendMenuW(menu, MF_STRING | state, static_cast<UINT_PTR>(index + 1), text.c_str());
    }
    const int chosen = static_cast<int>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, Handle(), nullptr));
    DestroyMenu(menu);
    if (chosen > 0) {
        SaNumEditMenu::Run(*FModel, chosen - 1);
    }
}

// --- window text --------------------------------------------------------------------------

LRESULT TSaNumEdit::CopyText(WPARAM capacity, LPARAM buffer) const {
    auto* target = reinterpret_cast<char16_t*>(buffer);
    if (capacity == 0 || target == nullptr) {
        return 0;
    }
    const std::u16string text = GetText();
    const std::size_t count = std::min<std::size_t>(text.size(), capacity - 1);
    std::copy_n(text.begin(), count, target);
    target[count] = u'\0';
    return static_cast<LRESULT>(count);
}
