#pragma once

#include "core/controls/ShadowLabelProperties.h"
#include "win32/controls/CustomControl.h"

#include <windows.h>

#include <string>

// A text label drawn with a shadow, a highlight and optional gradients, as a Win32 child window
// of the class "TShadowLabel", made by Create. The caption is the window text; the window goes
// with the object or with its parent, whichever goes first.
class TShadowLabel : public TCustomControl, public TShadowLabelProperties<TShadowLabel> {
    friend class TShadowLabelProperties<TShadowLabel>;

public:
    static constexpr const wchar_t* ClassName = L"TShadowLabel";

    TShadowLabel();
    ~TShadowLabel() override;

    // Makes the child window at (left, top) of `parent`'s client area.
    HWND Create(HWND parent, int left, int top, int width, int height);

    std::wstring Caption() const { return FCaption; }
    void SetCaption(const std::wstring& value);
    bool Enabled() const;

    // Draws the whole label (background, shadow, highlight, text) on `dc` over (0, 0, width,
    // height). The window's own painting composes it off screen with this.
    void PaintTo(HDC dc, int width, int height) const;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC canvas, const RECT& client) override;

private:
    void Repaint() const;

    void PaintBackground(HDC dc, const RECT& r) const;
    void PaintGradientText(HDC dc, RECT r, UINT format, const std::u16string& text) const;

    std::wstring FCaption;
};
