/*
 * Runs a tooltip control whose text is pulled when needed. The tool is registered with a text
 * callback, so the control asks the owner, and Notify composes the answer. Once the tooltip shows,
 * a timer on the owner window drives Refresh, which pushes new text and arms the timer again. When
 * it pops, the timer stops and the callback is put back. The shown flag, the text buffer and the
 * font are shared by these steps.
 */
#include "win32/app/StripTooltip.h"

#include "win32/controls/DpiScale.h"
#include "win32/controls/JapaneseFont.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace {

// Wide enough for the longest line of a zone; lines break only where the text does.
constexpr int MaxTipWidth = 800;
// Up as long as the control allows while the mouse rests there.
constexpr int LongestShow = 32767;
// The characters' height at 96 dpi: the dialogs' font.
constexpr int TipFontHeight = 12;

// Keeps the wait within what SetTimer accepts: 0 or a negative wait becomes USER_TIMER_MINIMUM (10
// ms), while 400 ms passes unchanged.
UINT timerMilliseconds(std::chrono::milliseconds delay) {
    return static_cast<UINT>(std::clamp<std::chrono::milliseconds::rep>(
        delay.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
}

} // namespace

TStripTooltip::TStripTooltip(HWND owner, HWND tool, Text text, UntilNextSecond untilNextSecond)
    : FOwner(owner), FTool(tool), FText(std::move(text)),
      FUntilNextSecond(std::move(untilNextSecond)) {
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&classes);
    FTip = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, TOOLTIPS_CLASSW,
                           nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    // Without a control FTip stays null and FShown false, so Notify, Refresh and Hide do nothing.
    if (FTip == nullptr) {
        return;
    }
    TTTOOLINFOW info = ToolInfo(LPSTR_TEXTCALLBACKW);
    SendMessageW(FTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    SendMessageW(FTip, TTM_SETMAXTIPWIDTH, 0, MaxTipWidth);
    UINT hoverTime = 0;
    if (SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &hoverTime, 0) && hoverTime > 0) {
        SendMessageW(FTip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(hoverTime, 0));
    }
    SendMessageW(FTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(LongestShow, 0));
}

TStripTooltip::~TStripTooltip() {
    KillTimer(FOwner, RefreshTimer);
    // The control goes before its font, which WM_SETFONT left in this object's ownership.
    if (FTip != nullptr) {
        DestroyWindow(FTip);
    }
    if (FFont != nullptr) {
        DeleteObject(FFont);
    }
}

void TStripTooltip::FollowMonitorScale() {
    const int dpi = DpiScale::ofWindowsMonitor(FOwner);
    if (FFont != nullptr && dpi == FFontDpi) {
        return;
    }
    // At 144 dpi the height becomes 12 * 144 / 96 = 18.
    const HFONT font = JapaneseFont::create(JapaneseFont::Kind::Proportional,
                                            MulDiv(TipFontHeight, dpi, DpiScale::BaseDpi), false);
    // The old font and FFontDpi stay as they were, so the next call tries again.
    if (font == nullptr) {
        return;
    }
    // The control gets the new font before the old one is deleted, so it never holds a dead
    // handle.
    SendMessageW(FTip, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (FFont != nullptr) {
        DeleteObject(FFont);
    }
    FFont = font;
    FFontDpi = dpi;
}

TTTOOLINFOW TStripTooltip::ToolInfo(const wchar_t* text) const {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND makes uId a window handle, and TTF_SUBCLASS lets the control watch that
    // window's mouse messages itself. The owner and uId together identify the tool, so updates
    // must use the same pair as the registration.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = FOwner;
    tool.uId = reinterpret_cast<UINT_PTR>(FTool);
    tool.lpszText = const_cast<wchar_t*>(text);
    return tool;
}

// Rebuilds FShownText and returns a pointer into it, valid only until the next call. Each line
// feed gains a carriage return: "a\nb" becomes "a\r\nb".
const wchar_t* TStripTooltip::ComposeText() {
    FShownText.clear();
    for (const char16_t unit : FText()) {
        if (unit == u'\n') {
            FShownText += L'\r';
        }
        FShownText += static_cast<wchar_t>(unit);
    }
    return FShownText.c_str();
}

bool TStripTooltip::Notify(const NMHDR& header, LPARAM lParam, LRESULT& result) {
    if (FTip == nullptr || header.hwndFrom != FTip) {
        return false;
    }
    result = 0;
    switch (header.code) {
    case TTN_GETDISPINFOW:
        // Before the control measures the text: the weekday's kanji and the zones' names in
        // the dialogs' Japanese font, at the scale of the strip's monitor.
        FollowMonitorScale();
        reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText = const_cast<wchar_t*>(ComposeText());
        break;
    case TTN_SHOW:
        FShown = true;
        SetTimer(FOwner, RefreshTimer, timerMilliseconds(FUntilNextSecond()), nullptr);
        break;
    case TTN_POP:
        FShown = false;
        KillTimer(FOwner, RefreshTimer);
        // Composed again when it next shows.
        {
            // Refresh may have replaced the callback with fixed text; left so, the next show would
            // open with old text and not ask for any.
            TTTOOLINFOW tool = ToolInfo(LPSTR_TEXTCALLBACKW);
            SendMessageW(FTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        }
        break;
    default:
        break;
    }
    return true;
}

void TStripTooltip::Refresh() {
    // SetTimer repeats at a fixed interval, so the timer is stopped and armed again with a newly
    // computed wait, which keeps delays from adding up.
    KillTimer(FOwner, RefreshTimer);
    if (!FShown || !IsWindowVisible(FTip)) {
        FShown = false;
        return;
    }
    TTTOOLINFOW tool = ToolInfo(ComposeText());
    SendMessageW(FTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SetTimer(FOwner, RefreshTimer, timerMilliseconds(FUntilNextSecond()), nullptr);
}

void TStripTooltip::Hide() {
    // FShown is not cleared here: the control answers with TTN_POP, and Notify does the clearing.
    if (FTip != nullptr && FShown) {
        SendMessageW(FTip, TTM_POP, 0, 0);
    }
}
