#pragma once

#include "core/app/TitleBarButtons.h"
#include "core/app/WindowFacts.h"

#include <cstdint>
#include <optional>

#include <windows.h>

// Asks a window where its caption is, as the system does for a program that draws its own title
// bar: WM_NCHITTEST along its title band (core/app/CaptionHitTest), each sent with
// SendMessageTimeout(SMTO_ABORTIFHUNG) within one short budget for the whole probe, so a hung,
// busy or slow window costs at most that and answers nothing (asked again a little later). The
// answer is kept while the window, its frame's size, its style and the scale stay the same: a tick
// asks nothing more. A window whose thread counts other pixels than the monitor's (DPI unaware or
// system aware) is asked in its own coordinates where physical ones find nothing, and its answer
// scaled back.
class CaptionHitProbe {
public:
    // The caption in `frame` (the visible frame, physical screen pixels), or nothing where the
    // window answers nothing useful.
    std::optional<CaptionHits> read(HWND window, const WindowRect& frame, std::uint32_t style,
                                    const MonitorScale& monitor, std::int32_t frameY,
                                    std::int32_t captionY);
    // How many hit tests were sent so far (for the tests and the measurements).
    std::uint64_t questionsAsked() const { return FQuestions; }

private:
    struct Key {
        HWND window = nullptr;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::uint32_t style = 0;
        std::int32_t dpi = 0;
        bool operator==(const Key&) const = default;
    };

    std::optional<CaptionHits> Probe(HWND window, const WindowRect& frame,
                                     const MonitorScale& monitor, std::int32_t frameY,
                                     std::int32_t captionY);
    std::optional<CaptionHits> ProbeIn(HWND window, const WindowRect& frame, std::int32_t dpi,
                                       std::int32_t frameY, std::int32_t captionY);
    std::optional<std::int32_t> HitTest(HWND window, std::int32_t x, std::int32_t y);

    std::optional<Key> FKey;
    std::optional<CaptionHits> FHits; // relative to the frame's top-left corner
    bool FUnanswered = false;         // the last probe ran out of time
    ULONGLONG FRetryAt = 0;
    ULONGLONG FDeadline = 0; // the running probe asks nothing after this
    std::uint64_t FQuestions = 0;
};
