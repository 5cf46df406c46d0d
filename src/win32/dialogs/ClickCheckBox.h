#pragma once

#include "win32/controls/CustomControl.h"

#include <functional>
#include <string>
#include <string_view>

// The dialogs' check box, drawn by itself: a box with a tick on the left and the caption to
// its right. A user's click or space bar toggles the tick first and then raises OnClick; a
// tick set in code (SetChecked) raises nothing. Disabled, it shows a greyed box and caption
// and takes no input, keeping its tick. Screen readers read it as a check button named by its
// caption.
class TClickCheckBox : public TCustomControl {
public:
    static constexpr const wchar_t* ClassName = L"TClickCheckBox";

    TClickCheckBox(HWND parent, const RECT& bounds, std::wstring_view caption, int tabId);

    const std::wstring& Caption() const { return FCaption; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    bool Enabled() const;
    void SetEnabled(bool value);
    // The box and the gap before the caption grow with the scale (96 is 1x).
    void SetScreenDpi(int dpi);

    std::function<void()> OnClick;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC canvas, const RECT& client) override;

private:
    void UserToggle();
    // Repaints the box and tells screen readers of its new tick.
    void TickChanged();
    bool Inside(LPARAM position) const;

    std::wstring FCaption;
    bool FChecked = false;
    bool FPressed = false;
    int FDpi = 96;
};
