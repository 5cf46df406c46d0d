#pragma once

#include <windows.h>

#include <functional>
#include <string>

// What assistive tools see of the clock window through MSAA (and UI Automation's MSAA
// bridge): one read-only static text whose name says what the strip shows, in words a speech
// engine reads well, composed when a tool asks. Nothing is announced when the time changes
// (no name-change event is raised), so a screen reader reads it when asked for it.
//
// The window answers WM_GETOBJECT for its client area with Answer(); the object lives in the
// window's thread, in a single-threaded COM apartment this object enters and leaves.
class TStripAccessible {
public:
    using Name = std::function<std::u16string()>;

    TStripAccessible(HWND window, Name name);
    // Cuts off every tool still holding the object: later calls fail as for a gone window.
    ~TStripAccessible();
    TStripAccessible(const TStripAccessible&) = delete;
    TStripAccessible& operator=(const TStripAccessible&) = delete;

    // The answer to WM_GETOBJECT(wParam, lParam) for the client area; false for other
    // objects, which the default window procedure answers.
    bool Answer(WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    class Object;

    Object* FObject = nullptr;
    bool FComEntered = false;
};
