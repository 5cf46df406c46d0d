#include "platform/win/Win32WindowReader.h"

#include "platform/win/CaptionHitProbe.h"
#include "platform/win/TitleBarReport.h"
#include "platform/win/Win32Dpi.h"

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

void read(WindowFacts& facts, CaptionHitProbe& probe) {
    HWND window = GetForegroundWindow();
    // A cloaked window is none the user sees: the strip stands over nothing.
    if (window != nullptr && TitleBarReader::isCloaked(window)) {
        window = nullptr;
    }
    facts.foregroundWindow = toHandle(window);
    // The monitor that holds the window (without one, the primary's), and its scale.
    const MonitorScale monitor = Win32Dpi::monitorOf(window);
    facts.dpi = monitor.dpi;
    // The resize border as windows get it: the frame and its padding (Vista and later).
    facts.frameY = Win32Dpi::metric(SM_CYFRAME, monitor.dpi) +
                   Win32Dpi::metric(SM_CXPADDEDBORDER, monitor.dpi);
    facts.captionY = Win32Dpi::metric(SM_CYCAPTION, monitor.dpi);
    facts.buttonX = Win32Dpi::metric(SM_CXSIZE, monitor.dpi);
    facts.captionButtonsWidth.reset();
    facts.captionButtons.reset();
    facts.visibleFrame.reset();
    facts.captionHits.reset();
    facts.workArea.reset();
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
    const TitleBarReport report = TitleBarReader::read(window, facts.windowRect, monitor);
    facts.captionButtons = report.captionButtons;
    facts.visibleFrame = report.visibleFrame;
    facts.workArea = Win32Dpi::workAreaOf(window);
    if (!IsIconic(window)) {
        facts.captionHits =
            probe.read(window, TitleBarButtons::frameOf(facts.windowRect, facts.visibleFrame),
                       facts.style, monitor, facts.frameY, facts.captionY);
    }
}

} // namespace Win32WindowReader
