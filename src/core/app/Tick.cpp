#include "core/app/Tick.h"

#include "core/app/PowerText.h"
#include "core/app/ScreenScale.h"
#include "core/app/TitleBarButtons.h"
#include "core/controls/GlyphStrip.h"
#include "core/settings/DisplayPattern.h"
#include "core/settings/IntegerText.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// Titles over which the strip never shows: a sibling tool and the system's shutdown dialogs.
constexpr std::array<std::u16string_view, 3> FixedTitles = {
    u"Vantrel Calc",
    u"Windows の終了",
    u"Windows のシャットダウン",
};

// Past the next second boundary by this much, so that a timer firing a little early or late
// still reads the new second: the shown seconds never repeat or skip.
constexpr std::chrono::milliseconds TickMargin{10};
// How far `now` lies past the start of its wall-clock second.
std::chrono::system_clock::duration intoSecond(std::chrono::system_clock::time_point now) {
    const auto sinceEpoch = now.time_since_epoch();
    return sinceEpoch - std::chrono::floor<std::chrono::seconds>(sinceEpoch);
}

// How far past the margin a periodic timer may wander (the system clock slewed, a late
// wake-up) before it is set again.
constexpr std::chrono::milliseconds TickPhaseSlack{20};

bool contains(std::u16string_view title, std::u16string_view entry) {
    return !entry.empty() && title.find(entry) != std::u16string_view::npos;
}

bool hasFixedTitle(std::u16string_view title) {
    for (std::u16string_view fixed : FixedTitles) {
        if (contains(title, fixed)) {
            return true;
        }
    }
    return false;
}

bool isExcluded(const TickSnapshot& snapshot, const ClockSettings& settings) {
    if (snapshot.closingMark != 0) {
        return false; // the list is released once the window is closing
    }
    for (const std::u16string& entry : settings.RmvList) {
        if (contains(snapshot.title, entry)) {
            return true;
        }
    }
    return false;
}

bool hasNormalCaption(std::uint32_t style) {
    using namespace WindowStyle;
    return (style & Visible) != 0 && (style & Disabled) == 0 && (style & Caption) != 0 &&
           (style & SysMenu) != 0;
}

bool belongsOver(const TickSnapshot& snapshot, const ClockSettings& settings) {
    if (hasFixedTitle(snapshot.title) || isExcluded(snapshot, settings)) {
        return false;
    }
    return hasNormalCaption(snapshot.style);
}

// Placement arithmetic wraps like 32-bit machine arithmetic instead of overflowing.
std::int32_t wrap32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Title bars up to this high (times the glyphs' factor) hold the strip as high as the bar less
// one pixel.
constexpr std::int32_t StandardBarLimit = 24;
// The black rows a standard 19-pixel bar leaves around the built-in 9-pixel glyphs.
constexpr std::int32_t GlyphMargins = 9;
// The label's cells plus this (times the factor) make the strip's width.
constexpr std::int32_t StripPadding = 8;

// The strip's height and its distance below the bar's top edge.
struct StripRows {
    std::int32_t height;
    std::int32_t offset;
};

// A taller bar keeps the strip as high as the glyphs with those margins, centred in the bar,
// so it never turns into a black slab.
StripRows stripRows(std::int32_t captionY, std::int32_t labelHeight, std::int32_t scale) {
    const std::int64_t rule = std::int64_t{captionY} - 1;
    if (captionY <= std::int64_t{StandardBarLimit} * scale) {
        return {wrap32(rule), 0};
    }
    const std::int64_t height =
        std::min(rule, std::int64_t{labelHeight} + std::int64_t{GlyphMargins} * scale);
    return {wrap32(height), wrap32((rule - height) / 2)};
}

// Built in place, so that a caption of the same length as the last one takes no allocation.
void composeCaption(const TickSnapshot& snapshot, const ClockSettings& settings,
                    std::u16string& caption) {
    const PowerStatus& power = snapshot.power;
    caption.clear();
    DisplayPattern::appendFormatted(caption, DisplayPattern::datePattern(settings), snapshot.now);
    DisplayPattern::appendWeekday(caption, settings, snapshot.now);
    DisplayPattern::appendFormatted(caption, DisplayPattern::timePattern(settings), snapshot.now);
    caption += u' ';
    caption += PowerText(power.acLineStatus, power.batteryPercent, power.batteryLifeTime,
                         power.batteryFullLifeTime);
}

// Where the title bar holds the strip: the x its right edge stands at before the shift, the
// leftmost x it may start at, and its top and height.
struct StripRoom {
    std::int64_t right = 0;
    std::int64_t leftmost = 0;
    std::int32_t top = 0;
    std::int32_t height = 0;
};

std::int64_t heightOf(const WindowRect& rect) {
    return std::int64_t{rect.bottom} - rect.top;
}

// From the metrics: n buttons of ButtonX each, or the button width the platform knows, inside
// a frame of FrameY; a tall bar holds the strip centred.
StripRoom roomByMetrics(const WindowFacts& facts, std::int32_t labelHeight, std::int32_t scale) {
    const bool hasSizeBox =
        (facts.style & (WindowStyle::MinimizeBox | WindowStyle::MaximizeBox)) != 0;
    const std::int64_t buttons = facts.captionButtonsWidth
                                     ? *facts.captionButtonsWidth
                                     : std::int64_t{facts.buttonX} * (hasSizeBox ? 4 : 2);
    const WindowRect& rect = facts.windowRect;
    const StripRows rows = stripRows(facts.captionY, labelHeight, scale);
    return StripRoom{std::int64_t{rect.right} - facts.frameY - buttons - 2, rect.left,
                     wrap32(std::int64_t{rect.top} + facts.frameY + rows.offset), rows.height};
}

// Just left of the caption buttons as the system reports them, inside the visible frame, as
// high as the caption's rule gives but no higher than the buttons, and centred on them: on
// systems whose buttons are wider than ButtonX and whose window rectangles hold invisible
// resize borders, the metrics would put it over the buttons.
StripRoom roomBesideButtons(const WindowRect& buttons, const WindowRect& frame,
                            std::int32_t captionY, std::int32_t labelHeight, std::int32_t scale) {
    const std::int64_t height =
        std::min(std::int64_t{stripRows(captionY, labelHeight, scale).height}, heightOf(buttons));
    return StripRoom{std::int64_t{buttons.left} - 2, frame.left,
                     wrap32(buttons.top + (heightOf(buttons) - height) / 2), wrap32(height)};
}

// Over the drag area the window's hit tests found beside its leftmost button: 2 pixels left of
// it, as high as the caption's rule gives but no higher than the band answering HTCAPTION there,
// and centred on that band. A drag area too narrow for the strip leaves it no room.
StripRoom roomInDragArea(const CaptionHits& hits, const WindowRect& frame, std::int32_t captionY,
                         std::int32_t labelHeight, std::int32_t scale) {
    const std::int64_t band = std::int64_t{hits.bandBottom} - hits.bandTop;
    const std::int64_t height =
        std::min(std::int64_t{stripRows(captionY, labelHeight, scale).height}, band);
    return StripRoom{std::int64_t{hits.buttonsLeft} - 2,
                     std::max<std::int64_t>(hits.dragLeft, frame.left),
                     wrap32(hits.bandTop + (band - height) / 2), wrap32(height)};
}

StripRoom roomFromSources(const WindowFacts& facts, std::int32_t labelHeight, std::int32_t scale) {
    const WindowRect& frame = TitleBarButtons::frameOf(facts.windowRect, facts.visibleFrame);
    if (facts.captionHits) {
        return roomInDragArea(*facts.captionHits, frame, facts.captionY, labelHeight, scale);
    }
    if (TitleBarButtons::fitsIn(facts.captionButtons, frame)) {
        return roomBesideButtons(*facts.captionButtons, frame, facts.captionY, labelHeight, scale);
    }
    return roomByMetrics(facts, labelHeight, scale);
}

// A window's rectangle may reach past its monitor (a maximised one's resize borders): the strip
// stays within the monitor's work area, below its top and left of its right edge.
StripRoom stripRoom(const WindowFacts& facts, std::int32_t labelHeight, std::int32_t scale) {
    StripRoom room = roomFromSources(facts, labelHeight, scale);
    if (facts.workArea) {
        room.top = std::max(room.top, facts.workArea->top);
        room.right = std::min<std::int64_t>(room.right, facts.workArea->right);
        room.leftmost = std::max<std::int64_t>(room.leftmost, facts.workArea->left);
    }
    return room;
}

// The label's top inside the strip: centred, less the factor (one pixel at 1x).
std::int32_t labelTopIn(std::int32_t stripHeight, std::int32_t labelHeight, std::int32_t scale) {
    return wrap32(std::int64_t{stripHeight / 2} - labelHeight / 2 - scale);
}

// Whether a bar of `captionY` holds glyphs `cellHeight` high at `scale`: the label the formulas
// place stands inside the strip's bevel (as wide as the factor) with at least one black row
// above and below it.
bool barHoldsGlyphs(std::int32_t captionY, std::int32_t cellHeight, std::int32_t scale) {
    const std::int64_t labelHeight = std::int64_t{cellHeight} * scale;
    const StripRows rows = stripRows(captionY, wrap32(labelHeight), scale);
    const std::int64_t top = labelTopIn(rows.height, wrap32(labelHeight), scale);
    return top >= scale + 1 && std::int64_t{rows.height} - scale - (top + labelHeight) >= 1;
}

// The whole factor the glyphs are drawn at: from the monitor's scale where the platform gives
// it (1.5 goes up only where the bar holds the larger glyphs), else 1: the label's face is then
// in device pixels already.
std::int32_t stripScale(const TickSnapshot& snapshot) {
    if (!snapshot.dpi) {
        return 1;
    }
    const double scale = scaleOfDpi(*snapshot.dpi);
    if (!(scale < MaxScaleFactor)) {
        return wholeScaleFactor(scale, false);
    }
    const auto larger = static_cast<std::int32_t>(scale) + 1;
    return wholeScaleFactor(scale,
                            barHoldsGlyphs(snapshot.captionY, snapshot.label.cellHeight, larger));
}

// Everything inside the strip (its cells, its padding, the label's offsets) and the user's
// shift grow with the glyphs' factor; the title bar's own measures are device pixels already.
void placeStrip(const TickSnapshot& snapshot, TickOutcome& outcome) {
    const std::int32_t scale = stripScale(snapshot);
    const std::int32_t labelWidth =
        wrap32(std::int64_t{snapshot.label.cellWidth} * scale *
               GlyphStrip::countGlyphs(outcome.caption, snapshot.label.glyphs));
    const std::int32_t labelHeight = wrap32(std::int64_t{snapshot.label.cellHeight} * scale);
    const std::int32_t width =
        wrap32(std::int64_t{labelWidth} + std::int64_t{StripPadding} * scale);
    const std::int64_t shift = std::int64_t{snapshot.shift} * scale;
    const StripRoom room = stripRoom(snapshot, labelHeight, scale);

    outcome.scale = scale;
    outcome.width = width;
    outcome.height = room.height;
    outcome.top = room.top;
    outcome.left = wrap32(room.right - width - shift);
    outcome.labelLeft = wrap32(std::int64_t{width / 2} - labelWidth / 2 - scale);
    outcome.labelTop = labelTopIn(outcome.height, labelHeight, scale);
    outcome.visible = wrap32(room.right - room.leftmost) >= width;
    if (outcome.visible) {
        outcome.foregroundToRestore = snapshot.foregroundWindow;
    }
}

} // namespace

void decideTick(const TickSnapshot& snapshot, TickOutcome& outcome) {
    static const ClockSettings defaults;
    const ClockSettings& settings = snapshot.settings ? *snapshot.settings : defaults;

    std::u16string caption = std::move(outcome.caption);
    outcome = TickOutcome{};
    if (snapshot.foregroundWindow == snapshot.ownWindow || !belongsOver(snapshot, settings)) {
        return;
    }
    outcome.verdict = Verdict::Place;
    composeCaption(snapshot, settings, caption);
    outcome.caption = std::move(caption);
    placeStrip(snapshot, outcome);
}

TickOutcome decideTick(const TickSnapshot& snapshot) {
    TickOutcome outcome;
    decideTick(snapshot, outcome);
    return outcome;
}

std::int32_t readShift(std::u16string_view zureText) {
    return IntegerText::toInt(zureText, 0);
}

std::chrono::milliseconds nextTickDelay(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    return ceil<milliseconds>(seconds{1} - intoSecond(now)) + TickMargin;
}

bool onTickPhase(std::chrono::system_clock::time_point now) {
    const auto into = intoSecond(now);
    return into >= TickMargin / 2 && into <= TickMargin + TickPhaseSlack;
}
