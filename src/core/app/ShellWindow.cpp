#include "core/app/ShellWindow.h"

#include "core/app/AppIdentity.h"
#include "core/app/CaptionButtons.h"

#include <algorithm>
#include <limits>

namespace {

// As many UTF-16 units as a title holds on every platform.
constexpr std::size_t MaxTitle = 254;

std::int32_t clampScale(std::int32_t scale) {
    return std::clamp(scale, 1, 16);
}

std::int32_t clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t floorDiv(std::int32_t value, std::int32_t by) {
    const std::int32_t q = value / by;
    return (value % by != 0 && value < 0) ? q - 1 : q;
}

bool carriesTitleBar(ShellWindowType type) {
    return type == ShellWindowType::Normal || type == ShellWindowType::Dialog ||
           type == ShellWindowType::ModalDialog || type == ShellWindowType::Utility;
}

// The Win32 style bits the tick reads: a normal caption where a title bar is drawn and the
// window is not fullscreen, the system menu where it may be closed.
std::uint32_t styleOf(const ShellWindowReport& report) {
    using namespace WindowStyle;
    std::uint32_t style = 0;
    if (!report.minimized) {
        style |= Visible;
    }
    if (report.titleBar != TitleBarOwner::None && carriesTitleBar(report.type) &&
        !report.fullscreen) {
        style |= Caption;
    }
    if (report.canClose) {
        style |= SysMenu;
    }
    if (report.canMinimize) {
        style |= MinimizeBox;
    }
    if (report.canMaximize) {
        style |= MaximizeBox;
    }
    if (report.resizable) {
        style |= ThickFrame;
    }
    return style;
}

// The buttons of a header bar `toolkit` draws, by its row of ClientDecorations, at the
// frame's top right; returns the bar's height as the row has it.
std::int32_t headerBarButtons(const ShellWindowReport& report, ClientToolkit toolkit,
                              WindowFacts& facts) {
    const std::int32_t scale = clampScale(report.scale);
    const AllowedButtons allowed{report.canMinimize, report.canMaximize, report.canClose};
    const ClientTitleBar bar =
        ClientDecorations::titleBar(toolkit, report.buttonLayout, allowed, scale)
            .value_or(ClientDecorations::unknownTitleBar(scale));
    const WindowRect& frame = facts.windowRect;
    facts.captionButtons =
        WindowRect{clamp32(std::int64_t{frame.right} - bar.buttonsWidth),
                   clamp32(std::int64_t{frame.top} + bar.buttonsTop), frame.right,
                   clamp32(std::int64_t{frame.top} + bar.buttonsTop + bar.buttonsHeight)};
    facts.visibleFrame = frame;
    return bar.height;
}

// A compositor's frame: the reported bar and buttons where it knows them; else the bar above
// the client area and the frame manager's row of CaptionButtons with its layout: GNOME's for
// mutter (which draws its frames with the theme metacity uses), kwinrc's for KWin. KWin's
// frame may have side borders, which count as FrameY, as on X11 (an outline does not).
void compositorFrame(const ShellWindowReport& report, const WindowRect& client,
                     WindowFacts& facts) {
    const std::int32_t stage = clampScale(report.stageScale);
    const bool kwin = report.frameManager == WindowManagerKind::KWin;
    const std::int32_t border =
        kwin ? std::max(clamp32(std::int64_t{facts.windowRect.right} - client.right), 0) : 0;
    // KWin 6.3 counts Breeze's one-pixel outline into the frame: it holds the buttons a pixel
    // further in, but takes nothing from the bar's height, as a border's top share would.
    const std::int32_t topShare = border <= std::max(report.scale, 1) ? 0 : border;
    const std::int32_t bar =
        report.titleBarHeight ? clamp32(std::int64_t{*report.titleBarHeight} * stage)
                              : clamp32(std::int64_t{client.top} - facts.windowRect.top - topShare);
    facts.captionY = std::max(bar, 0);
    if (report.captionButtons) {
        facts.captionButtons = toDevicePixels(*report.captionButtons, stage);
        facts.visibleFrame = facts.windowRect;
        return;
    }
    if (report.gtkFrames && !kwin) {
        headerBarButtons(report, ClientToolkit::MutterFrames, facts);
        return;
    }
    facts.frameY = border;
    CaptionButtonFacts manager;
    manager.manager = kwin ? WindowManagerKind::KWin : WindowManagerKind::Metacity;
    manager.layout = kwin ? report.frameLayout : report.buttonLayout;
    facts.captionButtonsWidth =
        CaptionButtons::width(manager, facts.style, facts.captionY, facts.frameY);
}

// The toolkit the report names; the clock's own windows are drawn by Qt.
ClientToolkit toolkitOf(const ShellWindowReport& report) {
    if (report.toolkit == ClientToolkit::Unknown && report.appId == AppIdentity::DesktopId) {
        return ClientToolkit::QtWayland;
    }
    return report.toolkit;
}

void clientTitleBar(const ShellWindowReport& report, WindowFacts& facts) {
    facts.captionY = headerBarButtons(report, toolkitOf(report), facts);
}

} // namespace

WindowRect toDevicePixels(const WindowRect& rect, std::int32_t stageScale) {
    const std::int64_t s = clampScale(stageScale);
    return WindowRect{clamp32(rect.left * s), clamp32(rect.top * s), clamp32(rect.right * s),
                      clamp32(rect.bottom * s)};
}

WindowRect toStagePixels(const WindowRect& rect, std::int32_t stageScale) {
    const std::int32_t s = clampScale(stageScale);
    return WindowRect{floorDiv(rect.left, s), floorDiv(rect.top, s), floorDiv(rect.right, s),
                      floorDiv(rect.bottom, s)};
}

void shellWindowFacts(const ShellWindowReport& report, WindowFacts& facts) {
    facts.foregroundWindow = report.id;
    facts.title.assign(report.title, 0, std::min<std::size_t>(report.title.size(), MaxTitle));
    facts.captionButtonsWidth.reset();
    facts.captionButtons.reset();
    facts.visibleFrame.reset();
    facts.restacked = false;
    facts.frameY = 0;
    facts.buttonX = 0;
    if (report.id == 0) {
        facts.title.clear();
        facts.style = 0;
        facts.windowRect = {};
        facts.captionY = 0;
        return;
    }
    const std::int32_t stage = clampScale(report.stageScale);
    facts.style = styleOf(report);
    facts.windowRect = toDevicePixels(report.frame, stage);
    switch (report.titleBar) {
    case TitleBarOwner::Compositor:
        compositorFrame(report, toDevicePixels(report.client, stage), facts);
        break;
    case TitleBarOwner::Client:
        clientTitleBar(report, facts);
        break;
    case TitleBarOwner::None:
        facts.captionY = 0;
        break;
    }
    // One button as wide as the bar is high where no layout says more.
    facts.buttonX = facts.captionY;
    if (report.titleBar == TitleBarOwner::Compositor && !facts.captionButtonsWidth &&
        !facts.captionButtons) {
        facts.captionButtonsWidth = facts.captionY;
    }
}
