/*
 * Draws a push button with dots and turns mouse messages into clicks. FDownFlag links the two
 * halves: WndProc sets it on a press and clears it on release or loss of capture, SetDownFlag
 * repaints at once, and Paint chooses the look from it. The shapes come from EllipsesModel as
 * rectangles, which fillRuns fills in one colour.
 */
#include "win32/controls/EllipsesButton.h"

#include "core/controls/EllipsesModel.h"
#include "core/controls/TColor.h"
#include "win32/controls/GdiColor.h"

#include <windowsx.h>

namespace {

void fillRuns(HDC canvas, const std::vector<EllipsesModel::Bounds>& runs, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    for (const EllipsesModel::Bounds& run : runs) {
        const RECT r{run.left, run.top, run.right(), run.bottom()};
        FillRect(canvas, &r, brush);
    }
    DeleteObject(brush);
}

} // namespace

// Starts with no size; the owner gives it one through SetBounds.
TEllipsesButton::TEllipsesButton(HWND parent) {
    CreateHandle(ClassName, 0, 0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent,
                 RECT{0, 0, 0, 0});
}

void TEllipsesButton::SetDownFlag(bool value) {
    FDownFlag = value;
    InvalidateRect(Handle(), nullptr, FALSE);
    // Paints before returning, so the new look shows even if the caller then blocks.
    UpdateWindow(Handle());
}

void TEllipsesButton::SetBounds(const RECT& bounds) {
    SetWindowPos(Handle(), nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TEllipsesButton::Width() const {
    RECT r{};
    GetWindowRect(Handle(), &r);
    return r.right - r.left;
}

void TEllipsesButton::Click() {
    if (OnClick) {
        OnClick();
    }
}

void TEllipsesButton::Paint(HDC canvas, const RECT& client) {
    const int width = client.right;
    const int height = client.bottom;
    RECT frame = client;
    DrawFrameControl(canvas, &frame, DFC_BUTTON, DFCS_BUTTONPUSH);
    const COLORREF face = ColorToRGB(clBtnFace);
    if (FDownFlag) {
        FillRect(canvas, &client, GetSysColorBrush(COLOR_BTNFACE));
        fillRuns(canvas, EllipsesModel::pressedOutline(width, height), ColorToRGB(clBtnShadow));
    } else {
        const EllipsesModel::ReleasedEdges edges = EllipsesModel::releasedEdges(width, height);
        fillRuns(canvas, edges.face, face);
        fillRuns(canvas, edges.white, ColorToRGB(clWhite));
    }
    for (const EllipsesModel::Bounds& dot : EllipsesModel::dotBounds(width, height)) {
        fillRuns(canvas, EllipsesModel::ellipseRuns(dot), ColorToRGB(clBlack));
    }
}

LRESULT TEllipsesButton::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair can arrive as a double-click; taken as a press, it is not
    // lost.
    case WM_LBUTTONDBLCLK:
        SetCapture(Handle());
        SetDownFlag(true);
        return 0;
    case WM_LBUTTONUP: {
        // Read before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, which
        // clears the flag, and the click would be missed.
        const bool pressed = FDownFlag;
        if (GetCapture() == Handle()) {
            ReleaseCapture();
        }
        RECT client{};
        GetClientRect(Handle(), &client);
        // With the mouse captured, the point can lie left of or above the button, so the
        // coordinates must be read as signed.
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        SetDownFlag(false);
        if (pressed && PtInRect(&client, point)) {
            Click();
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Capture taken away in mid-press releases the button without a click.
        if (FDownFlag) {
            SetDownFlag(false);
        }
        return 0;
    default:
        break;
    }
    return TCustomControl::WndProc(message, wParam, lParam);
}
