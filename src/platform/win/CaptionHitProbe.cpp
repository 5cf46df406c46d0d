#include "platform/win/CaptionHitProbe.h"

#include "core/app/CaptionHitTest.h"
#include "platform/win/Win32Dpi.h"

#include <algorithm>

namespace {

// A window that does not answer one hit test within this time answers nothing. A hung one
// (SMTO_ABORTIFHUNG) costs no wait at all; a loaded machine may delay a few of a probe's
// hundreds of answers by tens of milliseconds.
constexpr UINT AnswerTimeoutMs = 200;
// A whole probe takes at most this long: a window whose thread answers slowly (busy, between
// its own sleeps) would hold the clock up for hundreds of answers.
constexpr ULONGLONG ProbeBudgetMs = 600;
// A probe that ran out of time is tried again after this long, not at every tick.
constexpr ULONGLONG RetryAfterMs = 3000;

LPARAM pointParameter(std::int32_t x, std::int32_t y) {
    const auto low = static_cast<std::uint16_t>(x);
    const auto high = static_cast<std::uint16_t>(y);
    return static_cast<LPARAM>(static_cast<std::uint32_t>(low) |
                               (static_cast<std::uint32_t>(high) << 16));
}

CaptionHits toPhysical(const CaptionHits& logical, DpiAwareness awareness, std::int32_t windowDpi,
                       const MonitorScale& monitor) {
    const WindowRect drag = TitleBarButtons::toPhysical(
        WindowRect{logical.dragLeft, logical.bandTop, logical.buttonsLeft, logical.bandBottom},
        awareness, windowDpi, monitor);
    return CaptionHits{drag.right, drag.left, drag.top, drag.bottom};
}

} // namespace

std::optional<CaptionHits> CaptionHitProbe::read(HWND window, const WindowRect& frame,
                                                 std::uint32_t style, const MonitorScale& monitor,
                                                 std::int32_t frameY, std::int32_t captionY) {
    const Key key{window, frame.right - frame.left, frame.bottom - frame.top, style, monitor.dpi};
    const bool retry = FUnanswered && GetTickCount64() >= FRetryAt;
    if (FKey != key || retry) {
        FKey = key;
        FHits.reset();
        FUnanswered = false;
        FDeadline = GetTickCount64() + ProbeBudgetMs;
        if (const std::optional<CaptionHits> hits =
                Probe(window, frame, monitor, frameY, captionY)) {
            FHits = CaptionHitTest::placed(*hits, -frame.left, -frame.top);
        }
        FRetryAt = GetTickCount64() + RetryAfterMs;
    }
    if (!FHits) {
        return std::nullopt;
    }
    return CaptionHitTest::placed(*FHits, frame.left, frame.top);
}

std::optional<CaptionHits> CaptionHitProbe::Probe(HWND window, const WindowRect& frame,
                                                  const MonitorScale& monitor, std::int32_t frameY,
                                                  std::int32_t captionY) {
    if (std::optional<CaptionHits> hits = ProbeIn(window, frame, monitor.dpi, frameY, captionY)) {
        return hits;
    }
    const DpiAwareness awareness = Win32Dpi::awarenessOf(window);
    const std::int32_t windowDpi = Win32Dpi::ofWindow(window);
    const WindowRect logical =
        TitleBarButtons::toWindowCoordinates(frame, awareness, windowDpi, monitor);
    if (FUnanswered || logical == frame) {
        return std::nullopt;
    }
    const std::int32_t logicalDpi = awareness == DpiAwareness::Unaware ? BaseDpi : windowDpi;
    const std::int32_t scaleBack = monitor.dpi > 0 ? monitor.dpi : BaseDpi;
    const std::optional<CaptionHits> hits =
        ProbeIn(window, logical, logicalDpi, frameY * logicalDpi / scaleBack,
                captionY * logicalDpi / scaleBack);
    if (!hits) {
        return std::nullopt;
    }
    return toPhysical(*hits, awareness, windowDpi, monitor);
}

std::optional<CaptionHits> CaptionHitProbe::ProbeIn(HWND window, const WindowRect& frame,
                                                    std::int32_t dpi, std::int32_t frameY,
                                                    std::int32_t captionY) {
    const std::int32_t width = frame.right - frame.left;
    const CaptionHitTest::Plan plan =
        CaptionHitTest::plan(width, frame.bottom - frame.top, frameY, captionY, dpi);
    const std::optional<CaptionHits> hits =
        CaptionHitTest::probe(width, plan, [&](std::int32_t x, std::int32_t y) {
            return HitTest(window, frame.left + x, frame.top + y);
        });
    if (!hits) {
        return std::nullopt;
    }
    return CaptionHitTest::placed(*hits, frame.left, frame.top);
}

std::optional<std::int32_t> CaptionHitProbe::HitTest(HWND window, std::int32_t x, std::int32_t y) {
    const ULONGLONG now = GetTickCount64();
    if (now >= FDeadline) {
        FUnanswered = true;
        return std::nullopt;
    }
    ++FQuestions;
    const auto timeout = static_cast<UINT>(std::min<ULONGLONG>(AnswerTimeoutMs, FDeadline - now));
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, WM_NCHITTEST, 0, pointParameter(x, y),
                            SMTO_ABORTIFHUNG | SMTO_BLOCK, timeout, &answer) == 0) {
        FUnanswered = true;
        return std::nullopt;
    }
    // The answer is a small signed number (HTERROR is -2) in the result's low bits.
    return static_cast<std::int32_t>(static_cast<LONG_PTR>(answer));
}
