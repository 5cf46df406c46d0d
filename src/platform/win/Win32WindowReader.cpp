#include "platform/win/Win32WindowReader.h"

#include "platform/win/TitleBarReport.h"

#include <windows.h>

namespace {

// The title is fetched into a buffer of this many units, its terminating zero included.
constexpr int TitleBufferUnits = 255;

WindowHandle toHandle(HWND window) {
    return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(window));
}

void readTitle(HWND window, std::u16string& title) {
    title.resize(TitleBufferUnits);
    const int length =
        GetWindowTextW(window, reinterpret_cast<wchar_t*>(title.data()), TitleBufferUnits);
    title.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
}

} // namespace

namespace Win32WindowReader {

void read(WindowFacts& facts) {
    const HWND window = GetForegroundWindow();
    facts.foregroundWindow = toHandle(window);
    facts.frameY = GetSystemMetrics(SM_CYFRAME);
    facts.captionY = GetSystemMetrics(SM_CYCAPTION);
    facts.buttonX = GetSystemMetrics(SM_CXSIZE);
    facts.captionButtonsWidth.reset();
    facts.captionButtons.reset();
    facts.visibleFrame.reset();
    facts.title.clear();
    facts.style = 0;
    facts.windowRect = {};
    RECT rect{};
    if (window == nullptr || !GetWindowRect(window, &rect)) {
        return;
    }
    readTitle(window, facts.title);
    facts.style = static_cast<std::uint32_t>(GetWindowLongW(window, GWL_STYLE));
    facts.windowRect = {rect.left, rect.top, rect.right, rect.bottom};
    const TitleBarReport report = TitleBarReader::read(window, rect);
    facts.captionButtons = report.captionButtons;
    facts.visibleFrame = report.visibleFrame;
}

} // namespace Win32WindowReader
