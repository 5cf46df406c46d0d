#include "win32/dialogs/DialogOwner.h"

namespace {

// Hidden and never closed by a request from outside (taskkill asks every window of the
// program): the program ends through its clock window, and dialogs keep their owner till then.
LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

namespace DialogOwner {

HWND handle() {
    static const HWND owner = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &ownerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"THovraDialogOwner";
        RegisterClassExW(&wc);
        return CreateWindowExW(0, wc.lpszClassName, L"Hovra", WS_POPUP, 0, 0, 0, 0, nullptr,
                               nullptr, wc.hInstance, nullptr);
    }();
    return owner;
}

} // namespace DialogOwner
