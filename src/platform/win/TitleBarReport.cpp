/*
 * Collects a window's visible frame and caption buttons from the desktop window manager, and turns
 * to the window itself only when the first source yields no usable buttons. The helpers return raw
 * rectangles, or nothing on failure or an empty result; read passes them to TitleBarButtons
 * together with the window's DPI awareness and the visible frame. isCloaked is a separate question
 * that shares only the attribute call.
 */
#include "platform/win/TitleBarReport.h"

#include "platform/win/SystemLibrary.h"
#include "platform/win/Win32Dpi.h"

#include <dwmapi.h>

#include <algorithm>
#include <array>

namespace {

// A window that does not answer within this time (hung, or busy) reports nothing this tick.
constexpr UINT AnswerTimeoutMs = 50;

// TITLEBARINFOEX's rectangles: 0 the title bar, 2 minimise, 3 maximise, 4 help, 5 close.
constexpr std::array<int, 4> ButtonIndexes = {2, 3, 4, 5};

// DwmGetWindowAttribute, from System32's dwmapi; a system without it answers nothing.
HRESULT windowAttribute(HWND window, DWORD attribute, void* value, DWORD size) {
    using Call = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
    // Loaded and looked up once, at the first call; a missing function is remembered as null too.
    static const Call call =
        SystemLibrary::find<Call>(SystemLibrary::load(L"dwmapi.dll"), "DwmGetWindowAttribute");
    // E_NOTIMPL is a failure code, so callers need no separate case for a system without the
    // function.
    return call != nullptr ? call(window, attribute, value, size) : E_NOTIMPL;
}

WindowRect toWindowRect(const RECT& rect) {
    return WindowRect{rect.left, rect.top, rect.right, rect.bottom};
}

bool isEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

void include(RECT& bounds, const RECT& rect) {
    // An empty bounds is the starting value, not a place on the screen. Joining it as it stands
    // would stretch the union to the origin: a first button at 1800,0,1846,30 would give
    // 0,0,1846,30.
    if (isEmpty(bounds)) {
        bounds = rect;
        return;
    }
    bounds.left = std::min(bounds.left, rect.left);
    bounds.top = std::min(bounds.top, rect.top);
    bounds.right = std::max(bounds.right, rect.right);
    bounds.bottom = std::max(bounds.bottom, rect.bottom);
}

// The union of the visible buttons the window reports, in its own coordinates.
std::optional<WindowRect> buttonsFromTitleBarInfo(HWND window) {
    TITLEBARINFOEX info{};
    // The structure's size must be set before sending, as the message requires it.
    info.cbSize = sizeof info;
    DWORD_PTR result = 0;
    // The message goes to the window's own thread, so the wait is bounded and a hung window is
    // given up early. A result of 0 means no answer, and info is then not read.
    if (SendMessageTimeoutW(window, WM_GETTITLEBARINFOEX, 0, reinterpret_cast<LPARAM>(&info),
                            SMTO_ABORTIFHUNG | SMTO_BLOCK, AnswerTimeoutMs, &result) == 0) {
        return std::nullopt;
    }
    RECT bounds{};
    for (const int index : ButtonIndexes) {
        const DWORD state = info.rgstate[index];
        // Invisible or offscreen buttons and those with an empty rectangle are skipped, or they
        // would widen the area beyond what is shown.
        if ((state & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) == 0 &&
            !isEmpty(info.rgrect[index])) {
            include(bounds, info.rgrect[index]);
        }
    }
    // Still empty when no button passed the test, as for a window without caption buttons.
    if (isEmpty(bounds)) {
        return std::nullopt;
    }
    return toWindowRect(bounds);
}

// The desktop window manager's caption-button area, relative to the window.
std::optional<WindowRect> buttonsFromDwm(HWND window) {
    RECT bounds{};
    // A call may succeed with an empty rectangle; that counts as no answer, which lets read try
    // its second source.
    if (FAILED(windowAttribute(window, DWMWA_CAPTION_BUTTON_BOUNDS, &bounds, sizeof bounds)) ||
        isEmpty(bounds)) {
        return std::nullopt;
    }
    return toWindowRect(bounds);
}

std::optional<WindowRect> visibleFrame(HWND window) {
    RECT frame{};
    if (FAILED(windowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame)) ||
        isEmpty(frame)) {
        return std::nullopt;
    }
    return toWindowRect(frame);
}

} // namespace

namespace TitleBarReader {

TitleBarReport read(HWND window, const WindowRect& windowRect, const MonitorScale& monitor) {
    TitleBarReport report;
    if (window == nullptr || IsIconic(window)) {
        return report;
    }
    // Read first because both conversions below take the visible frame.
    report.visibleFrame = visibleFrame(window);
    const DpiAwareness awareness = Win32Dpi::awarenessOf(window);
    const std::int32_t windowDpi = Win32Dpi::ofWindow(window);
    if (const std::optional<WindowRect> relative = buttonsFromDwm(window)) {
        report.captionButtons = TitleBarButtons::fromDwm(
            *relative, awareness, windowDpi, monitor.dpi, windowRect, report.visibleFrame);
    }
    // Tests the converted result, not the raw one, so a rectangle that fromDwm turned down also
    // leads here. This way costs a message to another thread and up to AnswerTimeoutMs of waiting.
    if (!report.captionButtons) {
        if (const std::optional<WindowRect> reported = buttonsFromTitleBarInfo(window)) {
            report.captionButtons = TitleBarButtons::fromTitleBarInfo(
                *reported, awareness, windowDpi, monitor, windowRect, report.visibleFrame);
        }
    }
    return report;
}

bool isCloaked(HWND window) {
    DWORD cloaked = 0;
    // The attribute holds a reason for the cloaking, so any value but zero counts. A failed call
    // reads as not cloaked, which keeps the window in view on systems without the attribute.
    return SUCCEEDED(windowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked)) &&
           cloaked != 0;
}

} // namespace TitleBarReader
