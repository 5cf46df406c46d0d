#include "win32/dialogs/DialogOwner.h"

namespace DialogOwner {

HWND handle() {
    static const HWND owner = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"THovraDialogOwner";
        RegisterClassExW(&wc);
        return CreateWindowExW(0, wc.lpszClassName, L"Hovra", WS_POPUP, 0, 0, 0, 0, nullptr,
                               nullptr, wc.hInstance, nullptr);
    }();
    return owner;
}

} // namespace DialogOwner
