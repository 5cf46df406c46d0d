/*
 * Ties a window to its C++ object through GWLP_USERDATA. CreateHandle passes `this` as the
 * creation parameter, Dispatch stores it at WM_NCCREATE and from then on hands messages to the
 * virtual WndProc. Either side may go first: DestroyHandle cuts the link before it destroys the
 * window, and WM_NCDESTROY cuts it when the window goes by itself.
 */
#include "win32/controls/WinControl.h"

TWinControl::~TWinControl() {
    DestroyHandle();
}

void TWinControl::DestroyHandle() {
    if (FHandle != nullptr) {
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        const HWND window = FHandle;
        FHandle = nullptr; // WM_NCDESTROY no longer reaches this object
        DestroyWindow(window);
    }
}

void TWinControl::CreateHandle(const wchar_t* className, UINT classStyle, DWORD exStyle,
                               DWORD style, HWND parent, const RECT& bounds, const wchar_t* caption,
                               HBRUSH background) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class name can be registered once, so later windows of the class share the first one's
    // style and background.
    if (!GetClassInfoExW(instance, className, &existing)) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = classStyle;
        windowClass.lpfnWndProc = &TWinControl::Dispatch;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = background;
        windowClass.lpszClassName = className;
        RegisterClassExW(&windowClass);
    }
    // Dispatch sets FHandle during this call. After a failure it is null, which is how callers can
    // tell.
    CreateWindowExW(exStyle, className, caption, style, bounds.left, bounds.top,
                    bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr,
                    instance, this);
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(FHandle, message, wParam, lParam);
}

LRESULT CALLBACK TWinControl::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* control =
            static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        control->FHandle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    }
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE has made the link.
    if (control == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        control->FHandle = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return control->WndProc(message, wParam, lParam);
}
