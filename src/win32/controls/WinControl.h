#pragma once

#include <windows.h>

// A window with a handle, owned by this object: its messages come to WndProc. The window is
// destroyed with the object.
class TWinControl {
public:
    virtual ~TWinControl();
    TWinControl(const TWinControl&) = delete;
    TWinControl& operator=(const TWinControl&) = delete;

    HWND Handle() const { return FHandle; }

protected:
    TWinControl() = default;

    // Registers `className` once per process (with the given class style, cursor arrow and
    // background brush, none by default) and creates the window.
    void CreateHandle(const wchar_t* className, UINT classStyle, DWORD exStyle, DWORD style,
                      HWND parent, const RECT& bounds, const wchar_t* caption = L"",
                      HBRUSH background = nullptr);
    // Destroys the window now rather than with the object; its last messages go to
    // DefWindowProcW.
    void DestroyHandle();

    // Everything not handled goes to DefWindowProcW.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND FHandle = nullptr;
};
