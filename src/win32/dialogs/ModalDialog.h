#pragma once

#include "win32/controls/WinControl.h"

#include <windows.h>

#include <string_view>
#include <vector>

// A modal top-level dialog window in clBtnFace, centred on a monitor, with the program's icons
// and the dialogs' proportional font. While it shows, its owner is disabled and a message loop
// of its own runs; Enter is the default button IDOK and the close box closes it. A quit request
// met meanwhile closes the dialog and is handed on to the program's loop.
//
// The layout is given in design pixels at 96 dots per inch and drawn at the scale of the monitor
// the dialog stands on: positions, sizes, the font and the icons. When the system moves the
// dialog to a monitor of another scale (WM_DPICHANGED), all of it is drawn again at the new one.
class TModalDialog : public TWinControl {
public:
    ~TModalDialog() override;

    // The dots per inch the dialog is drawn at.
    int Dpi() const { return FDpi; }
    // The scale changes to `dpi`, as WM_DPICHANGED says: the font, the icons and every placed
    // control are made and placed again, and the window takes the size of its layout at the
    // new scale, at the top-left corner of `suggested` where it is given.
    void ApplyDpi(int dpi, const RECT* suggested);

protected:
    TModalDialog() = default;

    // Creates the window (once per object: a second call, or one after a failure, returns
    // false), centred in the work area of the monitor of `nearWindow` (the foreground window's
    // where it is null), at that monitor's scale, with its font and icons; the client area is
    // `clientWidth` x `clientHeight` design pixels. The caller then adds its controls and calls
    // RunModal.
    bool CreateDialogWindow(const wchar_t* className, std::wstring_view caption, int clientWidth,
                            int clientHeight, HWND nearWindow);
    // Disables `owner` (which may be null) and shows the window; the loop runs in RunModal.
    void ShowOver(HWND owner);
    // Returns when the window has closed.
    void RunModal();
    // Closes the window, enabling the owner first so that the activation returns to it.
    void Close();

    // Design pixels at the dialog's scale.
    int Scaled(int pixels) const;
    RECT Scaled(const RECT& design) const;
    // Places `child` at `design` (in its parent's client area) with the dialog's font, now and at
    // every change of scale. A label (`fitText`) grows right and down to hold its text.
    void Place(HWND child, const RECT& design, bool fitText = false);
    // After a change of scale has made the font and placed the children: whatever else the
    // dialog draws at the scale.
    virtual void ScaleChanged() {}

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    HFONT Font() const { return FFont; }
    HICON Icon() const { return FIcon; }

private:
    struct Placement {
        HWND child;
        RECT design;
        bool fitText;
    };
    void MakeFontAndIcons();
    void PlaceAtScale(const Placement& placement) const;
    RECT WindowRectFor(int left, int top) const;
    void FitClientArea();

    HWND FOwner = nullptr;
    HFONT FFont = nullptr;
    HICON FIcon = nullptr;
    HICON FSmallIcon = nullptr;
    int FDpi = 96;
    int FClientWidth = 0; // design pixels
    int FClientHeight = 0;
    std::vector<Placement> FPlacements;
};
