#pragma once

#include "core/controls/ShadowLabelProperties.h"

#include <windows.h>

#include <string>

// A text label drawn with a shadow, a highlight and optional gradients, as a Win32 child window
// of the class "TShadowLabel". The caption is the window text. The object owns its window's
// state; it must outlive the window (the dialog that holds it destroys both together).
class TShadowLabel : public TShadowLabelProperties<TShadowLabel> {
    friend class TShadowLabelProperties<TShadowLabel>;

public:
    static constexpr const wchar_t* ClassName = L"TShadowLabel";

    TShadowLabel();
    TShadowLabel(const TShadowLabel&) = delete;
    TShadowLabel& operator=(const TShadowLabel&) = delete;
    ~TShadowLabel();

    // Makes the child window at (left, top) of `parent`'s client area.
    HWND Create(HWND parent, int left, int top, int width, int height);
    HWND Handle() const { return FHandle; }

    std::wstring Caption() const { return FCaption; }
    void SetCaption(const std::wstring& value);
    // The font is the caller's; it must live as long as the label draws with it.
    void SetFont(HFONT value);
    bool Enabled() const;

    // Draws the whole label (background, shadow, highlight, text) on `dc` over (0, 0, width,
    // height). The window's own painting composes it off screen with this.
    void PaintTo(HDC dc, int width, int height) const;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void RegisterClassOnce();
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void Repaint() const;

    void PaintBackground(HDC dc, const RECT& r) const;
    void PaintGradientText(HDC dc, RECT r, UINT format, const std::u16string& text) const;

    HWND FHandle = nullptr;
    std::wstring FCaption;
    HFONT FFont = nullptr;
};
