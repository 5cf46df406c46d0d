#include "win32/dialogs/ModalDialog.h"

#include "win32/controls/JapaneseFont.h"
#include "win32/dialogs/DialogIcon.h"
#include "win32/dialogs/DialogOwner.h"

#include <string>

namespace {

constexpr DWORD WindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD WindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

} // namespace

TModalDialog::~TModalDialog() {
    // The window goes before the font and icons it shows.
    DestroyHandle();
    DeleteObject(FFont);
    DialogIcon::release(FIcon);
    DialogIcon::release(FSmallIcon);
}

bool TModalDialog::CreateDialogWindow(const wchar_t* className, std::wstring_view caption,
                                      int clientWidth, int clientHeight) {
    if (Handle() != nullptr || FFont != nullptr) {
        return false; // one showing per dialog, as each menu choice makes a new one
    }
    FFont = JapaneseFont::create(JapaneseFont::Kind::Proportional, 12, false);
    FIcon = DialogIcon::load(GetSystemMetrics(SM_CXICON));
    FSmallIcon = DialogIcon::load(GetSystemMetrics(SM_CXSMICON));

    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, WindowStyle, FALSE, WindowExStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    const std::wstring title(caption);
    CreateHandle(className, 0, WindowExStyle, WindowStyle, DialogOwner::handle(),
                 RECT{left, top, left + width, top + height}, title.c_str(),
                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    if (Handle() == nullptr) {
        return false;
    }
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(FSmallIcon));
    return true;
}

void TModalDialog::ShowOver(HWND owner) {
    FOwner = owner;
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
        EnableWindow(FOwner, TRUE);
    }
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
        if (got == -1) {
            Close();
            break;
        }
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
        return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_CLOSE:
        Close();
        return 0;
    default:
        return TWinControl::WndProc(message, wParam, lParam);
    }
}
