#pragma once

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <functional>
#include <string>

// The clock window's tooltip: a tooltip control over the strip's area that shows after the
// system's hover time (it shows for an inactive window too, as the strip never is active),
// and goes when the mouse leaves or the strip hides. Its text is composed only while it is
// up: when it shows, then once a second just past the second, as the strip's tick. It never
// takes the focus and never moves the strip.
//
// The control reports to the owner window, whose window procedure hands WM_NOTIFY and its
// RefreshTimer here.
class TStripTooltip {
public:
    using Text = std::function<std::u16string()>;
    using UntilNextSecond = std::function<std::chrono::milliseconds()>;

    // The owner's timer that refreshes the text while the tooltip is up.
    static constexpr UINT_PTR RefreshTimer = 3;

    // `tool` is the window that takes the mouse over the strip; `owner` gets the notifications.
    TStripTooltip(HWND owner, HWND tool, Text text, UntilNextSecond untilNextSecond);
    ~TStripTooltip();
    TStripTooltip(const TStripTooltip&) = delete;
    TStripTooltip& operator=(const TStripTooltip&) = delete;

    HWND Handle() const { return FTip; }
    bool IsShown() const { return FShown; }

    // A WM_NOTIFY of the owner; true, with `result`, when it was the tooltip's.
    bool Notify(const NMHDR& header, LPARAM lParam, LRESULT& result);
    // The owner's RefreshTimer fired.
    void Refresh();
    // Takes the tooltip down when it is up.
    void Hide();

private:
    TTTOOLINFOW ToolInfo(const wchar_t* text) const;
    // The dialogs' Japanese font at the dots per inch of the owner's monitor, made again when
    // they change.
    void FollowMonitorScale();
    const wchar_t* ComposeText();

    HWND FOwner;
    HWND FTool;
    HWND FTip = nullptr;
    Text FText;
    UntilNextSecond FUntilNextSecond;
    std::wstring FShownText; // what the control shows; it keeps a pointer to it
    bool FShown = false;
    HFONT FFont = nullptr;
    int FFontDpi = 0;
};
