/*
 * Reads windows through plain Win32 calls and waits for them by polling. waitForShown hands
 * waitFor a lookup that runs afresh on each poll, and textExtent measures the string windowText
 * returns. Nothing is kept between calls, and waitFor itself takes no window messages while it
 * sleeps.
 */
#include "WindowProbe.h"

#include <vector>

namespace WindowProbe {

bool waitFor(const std::function<bool()>& condition, std::chrono::steady_clock::duration deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        Sleep(10);
    }
    // Asked once more after the deadline, so a change during the last sleep counts and a zero
    // deadline still gets one check.
    return condition();
}

std::wstring windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, buffer.data(), length + 1);
    // The copied count sets the length, as GetWindowTextLengthW may report more than the text
    // holds.
    return {buffer.data(), static_cast<std::size_t>(copied)};
}

std::wstring className(HWND window) {
    wchar_t buffer[256] = {};
    GetClassNameW(window, buffer, 256);
    return buffer;
}

SIZE textExtent(HWND window) {
    const std::wstring text = windowText(window);
    const HDC dc = GetDC(window);
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
    const HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    RECT extent{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    if (old != nullptr) {
        SelectObject(dc, old);
    }
    ReleaseDC(window, dc);
    return SIZE{extent.right, extent.bottom};
}

HWND waitForShown(const wchar_t* windowClass, const wchar_t* title,
                  std::chrono::steady_clock::duration deadline) {
    HWND shown = nullptr;
    waitFor(
        [&] {
            shown = FindWindowW(windowClass, title);
            return shown != nullptr && IsWindowVisible(shown);
        },
        deadline);
    return shown != nullptr && IsWindowVisible(shown) ? shown : nullptr;
}

} // namespace WindowProbe
