#pragma once

#include "win32/controls/WinControl.h"

#include <windows.h>

#include <string_view>

// A modal top-level dialog window in clBtnFace, centred on the screen, with the program's
// icons and the dialogs' proportional font. While it shows, its owner is disabled and a
// message loop of its own runs; Enter is the default button IDOK and the close box closes it.
// A quit request met meanwhile closes the dialog and is handed on to the program's loop.
class TModalDialog : public TWinControl {
public:
    ~TModalDialog() override;

protected:
    TModalDialog() = default;

    // Creates the window (once per object: a second call, or one after a failure, returns
    // false) with its font and icons; the caller then adds its controls and calls RunModal.
    bool CreateDialogWindow(const wchar_t* className, std::wstring_view caption, int clientWidth,
                            int clientHeight);
    // Disables `owner` (which may be null) and shows the window; the loop runs in RunModal.
    void ShowOver(HWND owner);
    // Returns when the window has closed.
    void RunModal();
    // Closes the window, enabling the owner first so that the activation returns to it.
    void Close();

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    HFONT Font() const { return FFont; }
    HICON Icon() const { return FIcon; }

private:
    HWND FOwner = nullptr;
    HFONT FFont = nullptr;
    HICON FIcon = nullptr;
    HICON FSmallIcon = nullptr;
};
