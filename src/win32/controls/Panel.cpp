/*
 * Paints a coloured panel with an optional bevel and the windowless controls registered on it, and
 * hands mouse presses to them. Setters store a value and request a repaint; Paint then lays down
 * colour, bevel and controls in that order. Painting and hit testing share one list of controls,
 * painted from its start and searched from its end, so the control drawn on top also gets the
 * press.
 */
#include "win32/controls/Panel.h"

#include "win32/controls/GraphicControl.h"

#include <windowsx.h>

#include <algorithm>

namespace {

constexpr wchar_t ClassName[] = L"TPanel";

void FillSolid(HDC canvas, const RECT& area, COLORREF color) {
    const HBRUSH brush = CreateSolidBrush(color);
    FillRect(canvas, &area, brush);
    DeleteObject(brush);
}

} // namespace

// Double-buffered: the strip repaints each second and must not flicker.
TPanel::TPanel(HWND parent, const RECT& bounds) : TCustomControl(true), FColor(clBtnFace) {
    CreateHandle(ClassName, CS_DBLCLKS, 0, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, parent, bounds);
}

TPanel::~TPanel() = default;

void TPanel::SetColor(TColor value) {
    if (value == FColor) {
        return;
    }
    FColor = value;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TPanel::SetBevelInner(TBevel value) {
    if (value == FBevelInner) {
        return;
    }
    FBevelInner = value;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TPanel::SetBevelWidth(int value) {
    // A width of 0 or less becomes 1; only bvNone hides the bevel.
    value = std::max(1, value);
    if (value == FBevelWidth) {
        return;
    }
    FBevelWidth = value;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TPanel::SetBounds(const RECT& bounds) {
    SetWindowPos(Handle(), nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TPanel::AddGraphicControl(TGraphicControl& control) {
    // Only the address is kept, and Paint and ControlAt dereference it, so a control must be
    // removed before it is destroyed.
    FControls.push_back(&control);
}

void TPanel::RemoveGraphicControl(TGraphicControl& control) {
    std::erase(FControls, &control);
}

void TPanel::InvalidateArea(const RECT& area, bool) {
    // Every paint composes the whole panel off screen, background first, so a control's
    // request to erase what lies beneath it needs nothing more here.
    InvalidateRect(Handle(), &area, FALSE);
}

LRESULT TPanel::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        MouseDown(MouseButton::Left, lParam, false);
        return 0;
    case WM_RBUTTONDOWN:
        MouseDown(MouseButton::Right, lParam, false);
        return 0;
    case WM_MBUTTONDOWN:
        MouseDown(MouseButton::Middle, lParam, false);
        return 0;
    case WM_LBUTTONDBLCLK:
        MouseDown(MouseButton::Left, lParam, true);
        return 0;
    case WM_RBUTTONDBLCLK:
        // With CS_DBLCLKS the second quick press arrives as this message instead of
        // WM_RBUTTONDOWN, so it is passed on as a plain press; only the left button reports double
        // clicks.
        MouseDown(MouseButton::Right, lParam, false);
        return 0;
    case WM_MBUTTONDBLCLK:
        MouseDown(MouseButton::Middle, lParam, false);
        return 0;
    default:
        return TCustomControl::WndProc(message, wParam, lParam);
    }
}

void TPanel::Paint(HDC canvas, const RECT& client) {
    FillSolid(canvas, client, ColorToRGB(FColor));
    PaintBevel(canvas, client);
    for (TGraphicControl* control : FControls) {
        if (!control->Visible()) {
            continue;
        }
        control->TakeEraseRequest();
        const RECT& bounds = control->BoundsRect();
        const int saved = SaveDC(canvas);
        // The clip is set while coordinates are still the panel's; moving the origin first would
        // shift it. With bounds starting at (10, 5), the control's own (0, 0) then lands on the
        // panel's (10, 5).
        IntersectClipRect(canvas, bounds.left, bounds.top, bounds.right, bounds.bottom);
        SetViewportOrgEx(canvas, bounds.left, bounds.top, nullptr);
        control->Paint(canvas);
        // Undoes clip and origin together; otherwise the next control would be clipped to this
        // one's area as well.
        RestoreDC(canvas, saved);
    }
}

void TPanel::PaintBevel(HDC canvas, const RECT& client) const {
    if (FBevelInner == TBevel::bvNone) {
        return;
    }
    const UINT edge = FBevelInner == TBevel::bvLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER;
    // One pixel's edge, drawn again inside itself for a wider bevel.
    RECT frame = client;
    // Stops once the frame is under 2 pixels either way: at height 5 and bevel width 4, the
    // heights run 5, 3, 1, so two rings are drawn.
    for (int ring = 0;
         ring < FBevelWidth && frame.right - frame.left >= 2 && frame.bottom - frame.top >= 2;
         ++ring) {
        DrawEdge(canvas, &frame, edge, BF_RECT);
        InflateRect(&frame, -1, -1);
    }
}

void TPanel::MouseDown(MouseButton button, LPARAM position, bool doubleClick) {
    TGraphicControl* control = ControlAt(POINT{GET_X_LPARAM(position), GET_Y_LPARAM(position)});
    const auto& down = control != nullptr ? control->OnMouseDown : OnMouseDown;
    const auto& doubled = control != nullptr ? control->OnDblClick : OnDblClick;
    if (down) {
        down(button);
    }
    // The press handler has already run, so a double click reports its second press first.
    if (doubleClick && doubled) {
        doubled();
    }
}

TGraphicControl* TPanel::ControlAt(POINT point) const {
    // PtInRect leaves out the right and bottom edges, so of two controls meeting at x = 10 only
    // the right-hand one claims that column.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        if ((*it)->Visible() && PtInRect(&(*it)->BoundsRect(), point)) {
            return *it;
        }
    }
    return nullptr;
}
