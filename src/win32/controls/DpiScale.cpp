/*
 * Converts sizes between dots per inch, using the per-monitor system calls where they exist and
 * scaling from the system-wide value where they do not. The calls are looked up once and kept in a
 * static, and each user tests its pointer for null before falling back.
 */
#include "win32/controls/DpiScale.h"

#include "win32/controls/SystemModule.h"

#include <shellscalingapi.h>

namespace {

struct PerMonitorCalls {
    decltype(&::GetSystemMetricsForDpi) metricsForDpi = nullptr;
    decltype(&::AdjustWindowRectExForDpi) adjustForDpi = nullptr;
    decltype(&::GetDpiForMonitor) dpiForMonitor = nullptr;
};

const PerMonitorCalls& calls() {
    static const PerMonitorCalls found = [] {
        PerMonitorCalls c;
        // user32 is already mapped in a program with windows, so its handle is enough.
        const HMODULE user32 = GetModuleHandleW(L"user32.dll");
        SystemModule::lookUp(user32, "GetSystemMetricsForDpi", c.metricsForDpi);
        SystemModule::lookUp(user32, "AdjustWindowRectExForDpi", c.adjustForDpi);
        SystemModule::lookUp(SystemModule::load(L"shcore.dll"), "GetDpiForMonitor",
                             c.dpiForMonitor);
        return c;
    }();
    return found;
}

int systemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : DpiScale::BaseDpi;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    // Always above 0, because other functions here divide by it.
    return dpi > 0 ? dpi : DpiScale::BaseDpi;
}

} // namespace

namespace DpiScale {

int scaled(int pixels, int dpi) {
    // For example, 3 pixels at 144 dpi are 3 * 144 / 96 = 4.5, so 5.
    return MulDiv(pixels, dpi, BaseDpi);
}

RECT scaled(const RECT& design, int dpi) {
    return RECT{scaled(design.left, dpi), scaled(design.top, dpi), scaled(design.right, dpi),
                scaled(design.bottom, dpi)};
}

int ofMonitor(HMONITOR monitor) {
    UINT x = 0;
    UINT y = 0;
    if (calls().dpiForMonitor != nullptr && monitor != nullptr &&
        SUCCEEDED(calls().dpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && y > 0) {
        return static_cast<int>(y);
    }
    return systemDpi();
}

int ofWindowsMonitor(HWND window) {
    return ofMonitor(window != nullptr ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                                       : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

int metric(int index, int dpi) {
    if (calls().metricsForDpi != nullptr) {
        return calls().metricsForDpi(index, static_cast<UINT>(dpi));
    }
    // GetSystemMetrics answers at the system's scale, so that is the divisor: 17 at 96 becomes
    // 25.5, so 26, at 144.
    return MulDiv(GetSystemMetrics(index), dpi, systemDpi());
}

void adjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
    if (calls().adjustForDpi != nullptr &&
        calls().adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
        return;
    }
    // Also reached when the call above fails; the frame then has the system's scale, whatever
    // `dpi` says.
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

int systemFontHeight(int dpi) {
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return 0;
    }
    const HGDIOBJ old = SelectObject(screen, GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    // The screen DC gets its former font back before release; the stock font needs no deletion.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return MulDiv(metrics.tmHeight, dpi, systemDpi());
}

} // namespace DpiScale
