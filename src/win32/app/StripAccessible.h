#pragma once

#include "win32/controls/ControlAccessible.h"

#include <windows.h>

#include <functional>
#include <string>

// What assistive tools see of the clock window through MSAA (and UI Automation's MSAA
// bridge): one read-only static text without children, whose name says what the strip shows,
// in words a speech engine reads well, composed when a tool asks. Nothing is announced when the
// time changes (no name-change event is raised), so a screen reader reads it when asked for it.
// Its default action opens the strip's menu; it never takes the focus.
//
// The window answers WM_GETOBJECT for its client area with Answer(); the panels inside it
// (found by pointer, they are what a tool reaches first) answer with the same object.
class TStripAccessible {
public:
    using Name = std::function<std::u16string()>;

    TStripAccessible(HWND window, std::initializer_list<HWND> panels, Name name,
                     std::function<void()> openMenu);

    // The answer to WM_GETOBJECT(wParam, lParam) for the client area; false for other
    // objects, which the default window procedure answers.
    bool Answer(WPARAM wParam, LPARAM lParam, LRESULT& result) {
        return FAccessible.Answer(wParam, lParam, result);
    }
    // The default action a tool asked for, run once its call has returned; true for its message.
    bool RunsPostedAction(UINT message) { return FAccessible.RunsPostedAction(message); }

private:
    TControlAccessible FAccessible;
};
