/*
 * Draws a check box and turns mouse, keyboard and screen reader actions into toggles. All three
 * end in UserToggle, which flips FChecked, shows the new tick and then calls OnClick, while
 * SetChecked stops at showing it. FPressed lasts from the button going down until it is released
 * or the mouse capture is lost, and only draws the box pushed in and decides whether a release
 * counts as a click.
 */
#include "win32/dialogs/ClickCheckBox.h"

#include "win32/controls/ControlAccessible.h"
#include "win32/controls/DpiScale.h"
#include "win32/controls/WideText.h"

#include <oleacc.h>
#include <windowsx.h>

#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr int BoxSize = 13;
constexpr int CaptionGap = 4;
// What a screen reader says the default action does.
constexpr std::u16string_view CheckAction = u"チェックする";
constexpr std::u16string_view UncheckAction = u"チェックを外す";

} // namespace

TClickCheckBox::TClickCheckBox(HWND parent, const RECT& bounds, std::wstring_view caption,
                               int tabId)
    : FCaption(caption) {
    CreateHandle(ClassName, CS_DBLCLKS, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP, parent, bounds,
                 FCaption.c_str());
    // CreateHandle takes no control id, so it is set once the window exists.
    SetWindowLongPtrW(Handle(), GWLP_ID, tabId);
    // A screen reader reads a check box named by its caption, ticked or not.
    TControlAccessible::Description box;
    box.Role = ROLE_SYSTEM_CHECKBUTTON;
    // These functions read the fields whenever they are asked, so the answers follow later
    // changes. They hold `this`, which the deleted copy operations keep from moving.
    box.Name = [this] { return fromWide(FCaption); };
    box.State = [this] { return FChecked ? long{STATE_SYSTEM_CHECKED} : 0L; };
    box.Leaf = true;
    // Its default action ticks or unticks it, as a click does.
    box.DefaultAction = [this] { return std::u16string(FChecked ? UncheckAction : CheckAction); };
    box.DoDefaultAction = [this] {
        if (Enabled()) {
            UserToggle();
        }
    };
    TControlAccessible::Attach(Handle(), std::move(box));
}

void TClickCheckBox::SetChecked(bool value) {
    // An unchanged tick causes no repaint and no event for screen readers.
    if (value == FChecked) {
        return;
    }
    FChecked = value;
    TickChanged();
}

void TClickCheckBox::TickChanged() {
    InvalidateRect(Handle(), nullptr, TRUE);
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

bool TClickCheckBox::Enabled() const {
    return IsWindowEnabled(Handle()) != FALSE;
}

void TClickCheckBox::SetEnabled(bool value) {
    if (value == Enabled()) {
        return;
    }
    EnableWindow(Handle(), value ? TRUE : FALSE);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TClickCheckBox::SetScreenDpi(int dpi) {
    if (dpi == FDpi) {
        return;
    }
    FDpi = dpi;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TClickCheckBox::UserToggle() {
    if (!Enabled()) {
        return;
    }
    FChecked = !FChecked;
    TickChanged();
    // Paints the new tick at once, so it is on the screen even while OnClick runs for long.
    UpdateWindow(Handle());
    if (OnClick) {
        OnClick();
    }
}

bool TClickCheckBox::Inside(LPARAM position) const {
    RECT client{};
    GetClientRect(Handle(), &client);
    // The macros keep the sign: during capture the mouse may be left of the box, where a low word
    // of 0xFFFB means -5.
    const POINT point{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    return PtInRect(&client, point) != FALSE;
}

void TClickCheckBox::Paint(HDC canvas, const RECT& client) {
    FillRect(canvas, &client, GetSysColorBrush(COLOR_BTNFACE));
    const bool enabled = Enabled();
    const int boxSize = DpiScale::scaled(BoxSize, FDpi);
    // Centres the box: in a client area 17 high, a box of 13 starts at 2 and ends at 15.
    const int top = (client.bottom - boxSize) / 2;
    RECT box{0, top, boxSize, top + boxSize};
    UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
    state |= FChecked ? DFCS_CHECKED : 0;
    state |= enabled ? 0 : DFCS_INACTIVE;
    state |= FPressed ? DFCS_PUSHED : 0;
    DrawFrameControl(canvas, &box, DFC_BUTTON, state);

    RECT text{boxSize + DpiScale::scaled(CaptionGap, FDpi), 0, client.right, client.bottom};
    const HGDIOBJ oldFont = Font() != nullptr ? SelectObject(canvas, Font()) : nullptr;
    SetBkMode(canvas, TRANSPARENT);
    SetTextColor(canvas, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    DrawTextW(canvas, FCaption.c_str(), static_cast<int>(FCaption.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (GetFocus() == Handle()) {
        RECT focus = text;
        // Measures the caption alone, so the focus frame hugs the text and not the whole row. The
        // measured box starts at the top and is then centred: 12 high in 17, it runs from 2 to 14,
        // and from 1 to 15 once inflated.
        DrawTextW(canvas, FCaption.c_str(), static_cast<int>(FCaption.size()), &focus,
                  DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        const int height = focus.bottom - focus.top;
        OffsetRect(&focus, 0, (client.bottom - height) / 2 - focus.top);
        InflateRect(&focus, 1, 1);
        DrawFocusRect(canvas, &focus);
    }
    if (oldFont != nullptr) {
        SelectObject(canvas, oldFont);
    }
}

LRESULT TClickCheckBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_BUTTON;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(Handle(), nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick presses arrives as a double click. Taking it as a
    // press lets two fast clicks toggle twice.
    case WM_LBUTTONDBLCLK:
        SetFocus(Handle());
        // With the capture, the release comes here even when the mouse has left the box.
        SetCapture(Handle());
        FPressed = true;
        InvalidateRect(Handle(), nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP: {
        // Read before the capture goes, because ReleaseCapture sends WM_CAPTURECHANGED at once and
        // that clears FPressed.
        const bool wasPressed = FPressed;
        if (GetCapture() == Handle()) {
            ReleaseCapture(); // clears FPressed through WM_CAPTURECHANGED
        }
        FPressed = false;
        // A press released off the box is no click.
        if (wasPressed && Inside(lParam)) {
            UserToggle();
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture to another window cancels the press, so a later release toggles
        // nothing.
        FPressed = false;
        InvalidateRect(Handle(), nullptr, TRUE);
        return 0;
    // Toggling on release keeps a held space bar, which repeats its key-down message, from
    // flipping the tick over and over.
    case WM_KEYUP:
        if (wParam == VK_SPACE) {
            UserToggle();
            return 0;
        }
        break;
    default:
        break;
    }
    return TCustomControl::WndProc(message, wParam, lParam);
}
