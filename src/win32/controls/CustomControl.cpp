/*
 * Answers the font and paint messages of a self-drawing control and leaves the others to
 * TWinControl; WM_PAINT takes one of two routes fixed at construction, and both call the derived
 * Paint between BeginPaint and EndPaint.
 */
#include "win32/controls/CustomControl.h"

#include <algorithm>

void TCustomControl::SetFont(HFONT value) {
    if (value == FFont) {
        return;
    }
    FFont = value;
    // Before the window exists the font is only stored, and the first paint uses it.
    if (Handle() != nullptr) {
        InvalidateRect(Handle(), nullptr, FALSE);
    }
}

LRESULT TCustomControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFONT:
        SetFont(reinterpret_cast<HFONT>(wParam));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(FFont);
    case WM_ERASEBKGND:
        return 1; // the paint covers the whole client area
    case WM_PAINT:
        if (FDoubleBuffered) {
            PaintBuffered();
        } else {
            PaintDirect();
        }
        return 0;
    default:
        return TWinControl::WndProc(message, wParam, lParam);
    }
}

void TCustomControl::PaintDirect() {
    PAINTSTRUCT paint;
    const HDC canvas = BeginPaint(Handle(), &paint);
    RECT client{};
    GetClientRect(Handle(), &client);
    Paint(canvas, client);
    EndPaint(Handle(), &paint);
}

void TCustomControl::PaintBuffered() {
    PAINTSTRUCT paint;
    const HDC window = BeginPaint(Handle(), &paint);
    RECT client{};
    GetClientRect(Handle(), &client);
    const HDC canvas = CreateCompatibleDC(window);
    // Made from the window's DC, since a new memory DC would give a monochrome bitmap. An empty
    // client area still gets 1 by 1 pixel.
    const HBITMAP image = CreateCompatibleBitmap(window, std::max<LONG>(client.right, 1),
                                                 std::max<LONG>(client.bottom, 1));
    const HGDIOBJ old = SelectObject(canvas, image);
    Paint(canvas, client);
    BitBlt(window, 0, 0, client.right, client.bottom, canvas, 0, 0, SRCCOPY);
    // DeleteObject fails on a bitmap that is still selected, so the old one goes back first.
    SelectObject(canvas, old);
    DeleteObject(image);
    DeleteDC(canvas);
    EndPaint(Handle(), &paint);
}
