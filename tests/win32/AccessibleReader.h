#pragma once

#include <windows.h>

#include <oleacc.h>

#include <optional>
#include <string>

// A screen reader's view of one window's client area through MSAA, from the thread that makes
// the reader: the object is asked for with AccessibleObjectFromWindow, as tools do, so its
// calls cross from this thread's apartment into the window's.
class AccessibleReader {
public:
    // What the object says of itself.
    struct Reading {
        long role = 0;
        long state = 0;
        std::wstring name;
        std::optional<std::wstring> value; // nothing when it has no value
    };

    // Enters a multithreaded apartment on this thread for the reader's life.
    AccessibleReader();
    ~AccessibleReader();
    AccessibleReader(const AccessibleReader&) = delete;
    AccessibleReader& operator=(const AccessibleReader&) = delete;

    // The object of `window`'s client area, kept for later reads; false when there is none.
    bool Open(HWND window);
    // Reads the kept object; nothing when any of role, state and name fails.
    std::optional<Reading> Read() const;
    // Opens `window` and reads it.
    std::optional<Reading> ReadWindow(HWND window);
    // What the last failed call returned.
    HRESULT LastError() const { return FLastError; }

private:
    void Release();

    IAccessible* FObject = nullptr;
    mutable HRESULT FLastError = S_OK;
};
