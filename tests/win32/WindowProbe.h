#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

// Reading windows back from a test: polling a condition with a deadline, a window's text and
// class, and waiting for a top-level window to show.
namespace WindowProbe {

constexpr std::chrono::steady_clock::duration DefaultDeadline = std::chrono::seconds(10);

// Polls `condition` until it holds or the deadline passes; the last answer is returned.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::steady_clock::duration deadline = DefaultDeadline);

std::wstring windowText(HWND window);
std::wstring className(HWND window);
// The size of a window's text on one line in the font it was given (WM_GETFONT).
SIZE textExtent(HWND window);

// The visible top-level window of `windowClass` titled `title`, once it shows; null if it does
// not show before the deadline.
HWND waitForShown(const wchar_t* windowClass, const wchar_t* title,
                  std::chrono::steady_clock::duration deadline = DefaultDeadline);

} // namespace WindowProbe
