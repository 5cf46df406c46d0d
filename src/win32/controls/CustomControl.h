#pragma once

#include "win32/controls/WinControl.h"

// A windowed control that draws the whole of its client area itself, through Paint, with no
// background erased first. A double-buffered one composes each paint off screen and copies it
// in one step, for a control that repaints often and must not flicker.
class TCustomControl : public TWinControl {
protected:
    explicit TCustomControl(bool doubleBuffered = false) : FDoubleBuffered(doubleBuffered) {}

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Draws the whole client area `client` (origin top left) onto `canvas`.
    virtual void Paint(HDC canvas, const RECT& client) = 0;

private:
    void PaintDirect();
    void PaintBuffered();

    bool FDoubleBuffered;
};
