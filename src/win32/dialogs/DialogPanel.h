#pragma once

#include "win32/controls/CustomControl.h"

#include <string>
#include <string_view>

// A dialog's container of controls in clBtnFace: a group box (an etched frame with its
// caption set into the top line) or a panel with a raised inner and a lowered outer bevel.
// The controls' notifications and colour requests go on to the container's parent, so the
// dialog hears its controls wherever they sit; Tab moves through the controls inside it.
class TDialogPanel : public TCustomControl {
public:
    enum class TFrame { GroupBox, Bevel };
    static constexpr const wchar_t* ClassName = L"TDialogPanel";

    TDialogPanel(HWND parent, const RECT& bounds, TFrame frame, std::wstring_view caption = {});

    // The caption's indent grows with the scale (96 is 1x).
    void SetScreenDpi(int dpi);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC canvas, const RECT& client) override;

private:
    TFrame FFrame;
    std::wstring FCaption;
    int FDpi = 96;
};
