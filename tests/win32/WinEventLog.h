#pragma once

#include <windows.h>

#include <vector>

// The accessibility events (NotifyWinEvent) one window raises, as a screen reader hears them:
// an out-of-context hook of this thread, whose events come as the thread takes its messages.
class WinEventLog {
public:
    WinEventLog(HWND window, DWORD event) : FEvent(event) {
        Window() = window;
        Heard() = 0;
        FHook = SetWinEventHook(event, event, nullptr, &Hear, GetCurrentProcessId(),
                                GetCurrentThreadId(), WINEVENT_OUTOFCONTEXT);
    }
    ~WinEventLog() {
        if (FHook != nullptr) {
            UnhookWinEvent(FHook);
        }
    }
    WinEventLog(const WinEventLog&) = delete;
    WinEventLog& operator=(const WinEventLog&) = delete;

    bool Hooked() const { return FHook != nullptr; }

    // The events for the window's client area heard so far, its waiting messages taken first.
    int Count() const {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        return Heard();
    }

private:
    static HWND& Window() {
        static HWND window = nullptr;
        return window;
    }
    static int& Heard() {
        static int heard = 0;
        return heard;
    }
    static void CALLBACK Hear(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                              DWORD) {
        if (window == Window() && object == OBJID_CLIENT && child == CHILDID_SELF) {
            ++Heard();
        }
    }

    DWORD FEvent;
    HWINEVENTHOOK FHook = nullptr;
};
