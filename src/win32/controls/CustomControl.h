#pragma once

#include "win32/controls/WinControl.h"

// A windowed control that draws the whole of its client area itself, through Paint, with no
// background erased first. A double-buffered one composes each paint off screen and copies it
// in one step, for a control that repaints often and must not flicker. Its font is set with
// SetFont or WM_SETFONT.
class TCustomControl : public TWinControl {
public:
    HFONT Font() const { return FFont; }
    // The font is the caller's; it must live as long as the control draws with it. A change
    // repaints the control.
    virtual void SetFont(HFONT value);

protected:
    explicit TCustomControl(bool doubleBuffered = false, HFONT font = nullptr)
        : FFont(font), FDoubleBuffered(doubleBuffered) {}

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Draws the whole client area `client` (origin top left) onto `canvas`.
    virtual void Paint(HDC canvas, const RECT& client) = 0;

private:
    void PaintDirect();
    void PaintBuffered();

    HFONT FFont;
    bool FDoubleBuffered;
};
