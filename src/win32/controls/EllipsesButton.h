#pragma once

#include "win32/controls/CustomControl.h"

#include <functional>

// The ellipsis edit's button: a push-button face with three black dots. It looks pressed
// exactly while DownFlag is set: from the left button going down on it until the button is
// released. Released over itself it raises OnClick; released elsewhere, nothing. It never
// takes the focus from the edit.
class TEllipsesButton : public TCustomControl {
public:
    static constexpr const wchar_t* ClassName = L"TEllipsesButton";

    explicit TEllipsesButton(HWND parent);

    bool DownFlag() const { return FDownFlag; }
    // Sets the pressed look and repaints at once.
    void SetDownFlag(bool value);
    void SetBounds(const RECT& bounds);
    int Width() const;
    // Clicks the button as the mouse would.
    void Click();

    std::function<void()> OnClick;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC canvas, const RECT& client) override;

private:
    bool FDownFlag = false;
};
