/*
 * Answers questions of scale and monitor geometry with the per-monitor calls where the system has
 * them, and with system-wide values where it does not. The optional functions come from one table,
 * filled at the first use of calls(), and each use tests its pointer first. ofMonitor and ofWindow
 * both end in systemDpi, which falls back to BaseDpi, so their result is positive.
 */
#include "platform/win/Win32Dpi.h"

#include "platform/win/SystemLibrary.h"

#include <shellscalingapi.h>

namespace {

// The functions of Windows 10 (1607) and 8.1, where the system has them.
struct PerMonitorCalls {
    // decltype takes only the type from the header and does not link to the function, so the
    // program still starts on a system that lacks it.
    decltype(&::GetDpiForWindow) dpiForWindow = nullptr;
    decltype(&::GetSystemMetricsForDpi) metricsForDpi = nullptr;
    decltype(&::GetWindowDpiAwarenessContext) windowAwareness = nullptr;
    decltype(&::GetAwarenessFromDpiAwarenessContext) awarenessOfContext = nullptr;
    decltype(&::GetDpiForMonitor) dpiForMonitor = nullptr;
};

template <typename Function> void lookUp(HMODULE module, const char* name, Function& function) {
    if (module != nullptr) {
        // GetProcAddress gives null for an unknown name, so the pointer stays null and the callers
        // take their fallback.
        function =
            reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
}

const PerMonitorCalls& calls() {
    // A local static is initialised once, even with several threads calling; later calls only read
    // it.
    static const PerMonitorCalls found = [] {
        PerMonitorCalls c;
        // user32 is already loaded, since this code calls its functions directly, so its handle is
        // enough. shcore may be absent and has to be loaded; a null handle leaves its pointer
        // null.
        const HMODULE user32 = GetModuleHandleW(L"user32.dll");
        lookUp(user32, "GetDpiForWindow", c.dpiForWindow);
        lookUp(user32, "GetSystemMetricsForDpi", c.metricsForDpi);
        lookUp(user32, "GetWindowDpiAwarenessContext", c.windowAwareness);
        lookUp(user32, "GetAwarenessFromDpiAwarenessContext", c.awarenessOfContext);
        lookUp(SystemLibrary::load(L"shcore.dll"), "GetDpiForMonitor", c.dpiForMonitor);
        return c;
    }();
    return found;
}

// The one scale of the whole system, as older Windows versions have it.
std::int32_t systemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : BaseDpi;
    // A screen context that was obtained must be released, whatever value it gave.
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : BaseDpi;
}

} // namespace

namespace Win32Dpi {

std::int32_t ofMonitor(HMONITOR monitor) {
    UINT x = 0;
    UINT y = 0;
    // The effective DPI is the same on both axes, so y alone is used. A null monitor or a failed
    // call falls through to the system's scale.
    if (calls().dpiForMonitor != nullptr && monitor != nullptr &&
        SUCCEEDED(calls().dpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && y > 0) {
        return static_cast<std::int32_t>(y);
    }
    return systemDpi();
}

MonitorScale monitorOf(HWND window) {
    // Without a window the primary monitor is taken, whose top-left corner is at 0,0.
    const HMONITOR monitor = window != nullptr
                                 ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                                 : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MonitorScale scale;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // If the monitor cannot be described, rect keeps its default, but dpi is still set below, as
    // ofMonitor accepts a null monitor.
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) {
        scale.rect = {info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right,
                      info.rcMonitor.bottom};
    }
    scale.dpi = ofMonitor(monitor);
    return scale;
}

std::optional<WindowRect> workAreaOf(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    // An empty or inverted work area is refused too, so a returned rectangle has a positive width
    // and height.
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info) ||
        info.rcWork.right <= info.rcWork.left || info.rcWork.bottom <= info.rcWork.top) {
        return std::nullopt;
    }
    return WindowRect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

std::int32_t metric(int index, std::int32_t dpi) {
    if (calls().metricsForDpi != nullptr) {
        return calls().metricsForDpi(index, static_cast<UINT>(dpi));
    }
    // The older call takes no DPI: here the dpi argument has no effect and the metric comes at the
    // scale the system uses for this process.
    return GetSystemMetrics(index);
}

DpiAwareness awarenessOf(HWND window) {
    if (calls().windowAwareness == nullptr || calls().awarenessOfContext == nullptr) {
        return DpiAwareness::SystemAware; // one scale for all: what the window reports is it
    }
    switch (calls().awarenessOfContext(calls().windowAwareness(window))) {
    case DPI_AWARENESS_UNAWARE:
        return DpiAwareness::Unaware;
    case DPI_AWARENESS_PER_MONITOR_AWARE:
        return DpiAwareness::PerMonitor;
    // Takes in system-aware windows and also the invalid value returned for a bad context, such as
    // that of a window already closed.
    default:
        return DpiAwareness::SystemAware;
    }
}

std::int32_t ofWindow(HWND window) {
    if (calls().dpiForWindow != nullptr) {
        const UINT dpi = calls().dpiForWindow(window);
        // GetDpiForWindow returns 0 for an invalid window, which must not reach callers that scale
        // by the result.
        if (dpi > 0) {
            return static_cast<std::int32_t>(dpi);
        }
    }
    return systemDpi();
}

} // namespace Win32Dpi
