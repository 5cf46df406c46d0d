/*
 * Runs a dialog as an ordinary window with a message loop of its own. CreateDialogWindow comes
 * first, as it sets the scale, font and icons that Place needs; ShowOver then disables the owner,
 * and RunModal pumps messages until the handle is gone. Place remembers each child's unscaled
 * rectangle, so that ApplyDpi can lay everything out again from the original figures without
 * rounding errors adding up. Close enables the owner again and destroys the window, which clears
 * the handle and ends the loop.
 */
#include "win32/dialogs/ModalDialog.h"

#include "win32/controls/DpiScale.h"
#include "win32/controls/JapaneseFont.h"
#include "win32/dialogs/DialogIcon.h"
#include "win32/dialogs/DialogOwner.h"

#include <algorithm>
#include <string>

namespace {

constexpr DWORD WindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD WindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
// The dialogs' font: 12 pixels at 96 dpi.
constexpr int FontHeight = 12;

// The work area leaves out the taskbar, and on a second monitor its left and top may be other than
// zero or even negative.
RECT workAreaOf(HWND nearWindow) {
    const HMONITOR monitor = nearWindow != nullptr
                                 ? MonitorFromWindow(nearWindow, MONITOR_DEFAULTTONEAREST)
                                 : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) {
        return info.rcWork;
    }
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

std::wstring textOf(HWND window) {
    // One more character than the length leaves room for the closing null, which the resize then
    // drops: "OK" needs a buffer of 3 and ends with a size of 2.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

TModalDialog::~TModalDialog() {
    // The window goes before the font and icons it shows.
    DestroyHandle();
    DeleteObject(FFont);
    DialogIcon::release(FIcon);
    DialogIcon::release(FSmallIcon);
}

int TModalDialog::Scaled(int pixels) const {
    return DpiScale::scaled(pixels, FDpi);
}

RECT TModalDialog::Scaled(const RECT& design) const {
    return DpiScale::scaled(design, FDpi);
}

void TModalDialog::MakeFontAndIcons() {
    // Frees whatever the fields still hold. ApplyDpi clears them beforehand to keep the old ones
    // alive while they are in use.
    DeleteObject(FFont);
    DialogIcon::release(FIcon);
    DialogIcon::release(FSmallIcon);
    FFont = JapaneseFont::create(JapaneseFont::Kind::Proportional, Scaled(FontHeight), false);
    FIcon = DialogIcon::load(DpiScale::metric(SM_CXICON, FDpi));
    FSmallIcon = DialogIcon::load(DpiScale::metric(SM_CXSMICON, FDpi));
}

RECT TModalDialog::WindowRectFor(int left, int top) const {
    RECT frame{0, 0, Scaled(FClientWidth), Scaled(FClientHeight)};
    DpiScale::adjustWindowRect(frame, WindowStyle, WindowExStyle, FDpi);
    // The adjusted frame's left and top are usually negative, so the size is a difference. A
    // client area of 300 by 200 with a frame of (-3, -25, 303, 203) gives 306 by 228, placed at
    // (left, top).
    return RECT{left, top, left + frame.right - frame.left, top + frame.bottom - frame.top};
}

bool TModalDialog::CreateDialogWindow(const wchar_t* className, std::wstring_view caption,
                                      int clientWidth, int clientHeight, HWND nearWindow) {
    // FFont outlives Close, so the second test also refuses a dialog that has already been shown
    // and closed.
    if (Handle() != nullptr || FFont != nullptr) {
        return false; // one showing per dialog, as each menu choice makes a new one
    }
    if (nearWindow == nullptr) {
        nearWindow = GetForegroundWindow();
    }
    // The scale must be known before the font, the icons and the window's size are worked out.
    FDpi = DpiScale::ofWindowsMonitor(nearWindow);
    FClientWidth = clientWidth;
    FClientHeight = clientHeight;
    MakeFontAndIcons();

    const RECT work = workAreaOf(nearWindow);
    const RECT size = WindowRectFor(0, 0);
    // Centres the dialog: in a work area from 0 to 1920, a window 306 wide starts at 807.
    const int left = work.left + (work.right - work.left - size.right) / 2;
    const int top = work.top + (work.bottom - work.top - size.bottom) / 2;
    // CreateHandle needs text that ends in a null, which a view doesn't promise.
    const std::wstring title(caption);
    CreateHandle(className, 0, WindowExStyle, WindowStyle, DialogOwner::handle(),
                 WindowRectFor(left, top), title.c_str(),
                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    if (Handle() == nullptr) {
        return false;
    }
    FitClientArea();
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(FSmallIcon));
    return true;
}

// Places a child and records it for later changes of scale. With fitText the child should already
// have its text, because it is measured here; a null child is skipped and not recorded.
void TModalDialog::Place(HWND child, const RECT& design, bool fitText) {
    if (child == nullptr) {
        return;
    }
    FPlacements.push_back(Placement{child, design, fitText});
    PlaceAtScale(FPlacements.back());
}

void TModalDialog::PlaceAtScale(const Placement& placement) const {
    RECT bounds = Scaled(placement.design);
    if (placement.fitText) {
        // A label is never smaller than its text in the font this system gives.
        const std::wstring text = textOf(placement.child);
        const HDC dc = GetDC(placement.child);
        // A DC from GetDC doesn't carry the dialog's font, so it is selected for measuring and
        // taken out before the DC is released.
        const HGDIOBJ old = SelectObject(dc, FFont);
        RECT extent{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(placement.child, dc);
        // The box can grow but not shrink: from 10 to 60 with a text 72 wide it becomes 10 to 82.
        bounds.right = std::max(bounds.right, bounds.left + extent.right);
        bounds.bottom = std::max(bounds.bottom, bounds.top + extent.bottom);
    }
    SetWindowPos(placement.child, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // After the place: a control whose height follows its font takes it from here.
    SendMessageW(placement.child, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
}

void TModalDialog::ApplyDpi(int dpi, const RECT* suggested) {
    if (Handle() == nullptr || dpi <= 0) {
        return;
    }
    const HFONT oldFont = FFont;
    FFont = nullptr; // kept until every child has the new one
    FDpi = dpi;
    // The window still shows the old icons, so they are kept aside until WM_SETICON has replaced
    // them.
    const HICON oldIcon = FIcon;
    const HICON oldSmallIcon = FSmallIcon;
    FIcon = nullptr;
    FSmallIcon = nullptr;
    MakeFontAndIcons();
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(FSmallIcon));
    for (const Placement& placement : FPlacements) {
        PlaceAtScale(placement);
    }
    // Called while the old font still exists, before anything is deleted.
    ScaleChanged();
    DeleteObject(oldFont);
    DialogIcon::release(oldIcon);
    DialogIcon::release(oldSmallIcon);

    RECT now{};
    GetWindowRect(Handle(), &now);
    // Only the suggested position is used; the size comes from the dialog's own layout at the new
    // scale.
    const RECT bounds = suggested != nullptr ? WindowRectFor(suggested->left, suggested->top)
                                             : WindowRectFor(now.left, now.top);
    SetWindowPos(Handle(), nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
    FitClientArea();
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The frame the system draws may be of another scale than the one asked for (Wine keeps the
// primary's): the window is sized again until its client area is its layout's.
void TModalDialog::FitClientArea() {
    RECT client{};
    GetClientRect(Handle(), &client);
    // The window grows by what the client area lacks: 300 wanted and 296 found widens it by 4. A
    // negative difference shrinks it.
    const int dx = Scaled(FClientWidth) - client.right;
    const int dy = Scaled(FClientHeight) - client.bottom;
    if (dx == 0 && dy == 0) {
        return;
    }
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left + dx,
                 frame.bottom - frame.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TModalDialog::ShowOver(HWND owner) {
    FOwner = owner;
    // The owner takes no input from here until Close enables it again.
    if (owner != nullptr) {
        EnableWindow(owner, FALSE);
    }
    ShowWindow(Handle(), SW_SHOW);
}

void TModalDialog::Close() {
    if (Handle() == nullptr) {
        return;
    }
    if (FOwner != nullptr) {
        // This has to come before the window is destroyed: Windows can't activate a disabled
        // window and would bring some other one to the front.
        EnableWindow(FOwner, TRUE);
    }
    // WM_NCDESTROY clears the handle during this call, so a second Close does nothing.
    DestroyWindow(Handle());
}

void TModalDialog::RunModal() {
    MSG msg;
    while (Handle() != nullptr) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // A quit request belongs to the program's own loop: hand it on after closing.
            Close();
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // GetMessageW failed; going on could repeat the error for ever.
        if (got == -1) {
            Close();
            break;
        }
        // Messages sent from other threads are handled inside GetMessageW and may have closed the
        // dialog by now, hence the handle test. What IsDialogMessageW takes, such as Tab and
        // Enter, must not be dispatched again.
        if (Handle() != nullptr && IsDialogMessageW(Handle(), &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

LRESULT TModalDialog::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case DM_GETDEFID:
        // Names IDOK as the default button, so Enter presses it when the focus is not on another
        // push button.
        return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_CLOSE:
        // The default handling would destroy the window and leave the owner disabled.
        Close();
        return 0;
    case WM_DPICHANGED:
        // The high word is the new vertical dpi, and lParam points to the rectangle Windows
        // suggests.
        ApplyDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    default:
        return TWinControl::WndProc(message, wParam, lParam);
    }
}
