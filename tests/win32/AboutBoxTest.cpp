// The About box as a user meets it: opened modally over an owner whose timer keeps ticking,
// read back through the window tree and the screen, and closed with Enter or Esc.
#include "Bitmap24.h"
#include "WindowProbe.h"
#include "win32/dialogs/ver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using WindowProbe::className;
using WindowProbe::waitFor;
using WindowProbe::windowText;
const std::wstring Title = L"ﾊﾞｰｼﾞｮﾝ情報";

struct Child {
    std::wstring className;
    std::wstring text;
    RECT rect{}; // in the box's client coordinates
    HWND handle = nullptr;
    LONG style = 0;
    bool hasIcon = false;
};

// Reads the box's child windows, at any depth, into plain values. It runs on the driver's thread,
// while the box belongs to the test's thread, so the messages sent here are answered only while
// the modal loop is running.
std::vector<Child> children(HWND box) {
    std::vector<Child> found;
    struct Walk {
        HWND box;
        std::vector<Child>* found;
    } walk{box, &found};
    EnumChildWindows(
        box,
        [](HWND child, LPARAM data) -> BOOL {
            auto* w = reinterpret_cast<Walk*>(data);
            RECT r;
            GetWindowRect(child, &r);
            // Maps both corners at once, from screen to client coordinates, by treating the RECT
            // as two points.
            MapWindowPoints(nullptr, w->box, reinterpret_cast<POINT*>(&r), 2);
            // The icon question goes to every child, whatever its class; expectContent() looks at
            // the answer only for statics of the icon style.
            w->found->push_back({className(child), windowText(child), r, child,
                                 GetWindowLongW(child, GWL_STYLE),
                                 SendMessageW(child, STM_GETICON, 0, 0) != 0});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return found;
}

// The class is compared without regard to case, as Windows treats class names, but the text must
// match exactly. The result points into `all`, so it is good only while that vector lives
// unchanged.
const Child* findChild(const std::vector<Child>& all, const std::wstring& cls,
                       const std::wstring& text) {
    for (const Child& c : all) {
        if (_wcsicmp(c.className.c_str(), cls.c_str()) == 0 && c.text == text) {
            return &c;
        }
    }
    return nullptr;
}

// The owner: a plain window whose timer counts its ticks.
std::atomic<int> ticks{0};

LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The ticks arrive through whichever message loop the test's thread is running. While the box
    // is open that is the box's own loop, so a rising count shows that it serves other windows
    // too.
    if (message == WM_TIMER) {
        ++ticks;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND createOwner() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ownerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"AboutBoxTestOwner";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                           200, 100, nullptr, nullptr, wc.hInstance, nullptr);
}

// What the driver saw of one showing.
struct Observed {
    bool appeared = false;
    HWND box = nullptr;
    RECT client{};
    RECT frame{};
    std::vector<Child> children;
    bool ownerDisabled = false;
    bool ticked = false;
    int namePixels = -1;
    int okCaptionPixels = -1;
    bool screenshotSaved = false;
    bool closed = false;
};

// Drives one showing from a second thread while the test's thread runs the modal box.
Observed showAndClose(HWND owner, WPARAM key, const wchar_t* screenshot) {
    // Filled in by the driver's thread and read by the test's thread only after the join, so it
    // needs no lock.
    Observed seen;
    std::thread driver([&] {
        seen.box = WindowProbe::waitForShown(TAboutBox::ClassName, Title.c_str(),
                                             std::chrono::seconds(20));
        seen.appeared = seen.box != nullptr;
        if (!seen.appeared) {
            return;
        }
        GetClientRect(seen.box, &seen.client);
        GetWindowRect(seen.box, &seen.frame);
        seen.children = children(seen.box);
        seen.ownerDisabled = IsWindowEnabled(owner) == FALSE;
        const int start = ticks;
        // Waits for two ticks past the starting count, so 7 must become 9: a single one might have
        // been under way already when the count was read.
        seen.ticked = waitFor([&] { return ticks >= start + 2; }, std::chrono::seconds(10));

        // The window's own pixels, frame and children included, read until the box has
        // painted its name and its button (painting runs on the box's thread).
        RECT frame;
        GetWindowRect(seen.box, &frame);
        Bitmap24 shot(frame.right - frame.left, frame.bottom - frame.top);
        POINT origin{0, 0}; // the client area's place in the window's image
        ClientToScreen(seen.box, &origin);
        // The children's rectangles count from the client area, the picture from the window's
        // corner. With the frame at (100, 100) and the client area at (103, 126), the shift is (3,
        // 26), and client pixel (16, 24) is picture pixel (19, 50).
        const int dx = origin.x - frame.left;
        const int dy = origin.y - frame.top;
        const auto count = [&](const RECT& r, const std::function<bool(COLORREF)>& wanted) {
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y) {
                for (int x = r.left; x < r.right; ++x) {
                    n += wanted(shot.Pixel(x + dx, y + dy)) ? 1 : 0;
                }
            }
            return n;
        };
        // One attempt: copies the window, counts again and tells whether both texts are painted.
        // The counts of the last attempt stay in `seen`, so when the wait runs out the test's own
        // checks on them fail.
        const auto capture = [&] {
            HDC windowDc = GetWindowDC(seen.box);
            BitBlt(shot.Dc(), 0, 0, shot.Width(), shot.Height(), windowDc, 0, 0, SRCCOPY);
            ReleaseDC(seen.box, windowDc);
            if (const Child* name = findChild(seen.children, L"TShadowLabel", L"Hovra")) {
                seen.namePixels = count(name->rect, [](COLORREF c) { return c == RGB(0, 0, 255); });
            }
            if (const Child* ok = findChild(seen.children, L"Button", L"OK")) {
                // Inside the button's frames, only its caption is dark.
                const RECT inner{ok->rect.left + 6, ok->rect.top + 5, ok->rect.right - 6,
                                 ok->rect.bottom - 5};
                seen.okCaptionPixels = count(inner, [](COLORREF c) {
                    return GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96;
                });
            }
            return seen.namePixels > 20 && seen.okCaptionPixels > 5;
        };
        waitFor(capture, std::chrono::seconds(5));
        // A showing without a file name counts as saved, so the test can check this for both keys.
        seen.screenshotSaved = screenshot == nullptr || shot.SaveBmp(screenshot);

        // The key goes to the focused OK button, as a key press would.
        const Child* ok = findChild(seen.children, L"Button", L"OK");
        HWND target = ok != nullptr ? ok->handle : seen.box;
        // Posted rather than sent, so the key passes through the box's message loop; a sent
        // message would go straight to the button's window procedure. In the release, the two top
        // bits say that the key was down and is now going up.
        PostMessageW(target, WM_KEYDOWN, key, 1);
        PostMessageW(target, WM_KEYUP, key, 0xC0000001);
        seen.closed =
            waitFor([&] { return IsWindow(seen.box) == FALSE; }, std::chrono::seconds(10));
        // `closed` stays false here, so the test still fails, but the box is asked to close so
        // that ShowAboutBox() can return.
        if (!seen.closed) {
            PostMessageW(seen.box, WM_CLOSE, 0, 0); // never leave the test's thread stuck
        }
    });
    // Blocks until the box is gone, which is why the driver has to be running before this call.
    ShowAboutBox(owner, L"0.02");
    driver.join();
    return seen;
}

// An ASSERT in here leaves only this function; the test goes on with its other checks of the same
// showing.
void expectContent(const Observed& seen) {
    // Centred on the screen.
    EXPECT_NEAR(seen.frame.left + seen.frame.right, GetSystemMetrics(SM_CXSCREEN), 1);
    // The two edges of a centred window add up to the screen's size: 200 high on a screen of 1080
    // lies from 440 to 640. An odd height cannot be halved evenly, 201 giving 439 to 640 and a sum
    // of 1079, hence the tolerance of 1.
    EXPECT_NEAR(seen.frame.top + seen.frame.bottom, GetSystemMetrics(SM_CYSCREEN), 1);
    // The sizes and places from here on are unscaled pixels, the ones the layout has at 96 DPI.
    EXPECT_EQ(seen.client.right, 294);
    EXPECT_EQ(seen.client.bottom, 189);
    const auto& all = seen.children;
    const Child* name = findChild(all, L"TShadowLabel", L"Hovra");
    const Child* version = findChild(all, L"TShadowLabel", L"Version 0.02");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(version, nullptr);
    // Panel at (7, 8): the labels' places in it.
    EXPECT_EQ(name->rect.left, 7 + 9);
    EXPECT_EQ(name->rect.top, 8 + 16);
    EXPECT_EQ(name->rect.right - name->rect.left, 265);
    EXPECT_EQ(version->rect.top, 8 + 54);
    EXPECT_EQ(version->rect.bottom - version->rect.top, 12);
    EXPECT_NE(findChild(all, L"Static", L"Hovra 開発チーム"), nullptr);
    EXPECT_NE(findChild(all, L"Static", L"フリーソフトウェア"), nullptr);
    const Child* ok = findChild(all, L"Button", L"OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->rect.left, 112);
    EXPECT_EQ(ok->rect.top, 160);
    EXPECT_EQ(ok->rect.right - ok->rect.left, 70);
    EXPECT_EQ(ok->rect.bottom - ok->rect.top, 25);
    // The icon is a static holding an icon, 32 px square.
    bool icon = false;
    // Goes through all children without stopping, so each static of the icon style must have this
    // place and size.
    for (const Child& c : all) {
        if (_wcsicmp(c.className.c_str(), L"Static") == 0 && (c.style & SS_TYPEMASK) == SS_ICON) {
            icon = c.hasIcon;
            EXPECT_EQ(c.rect.left, 7 + 16);
            EXPECT_EQ(c.rect.top, 8 + 16);
            EXPECT_EQ(c.rect.right - c.rect.left, 32);
            EXPECT_EQ(c.rect.bottom - c.rect.top, 32);
        }
    }
    EXPECT_TRUE(icon) << "no static shows an icon";
}

TEST(AboutBox, ShowsItsContentWhileTheOwnerTicksAndClosesWithEnterAndWithEsc) {
    HWND owner = createOwner();
    ASSERT_NE(owner, nullptr);
    // Without a callback the timer posts WM_TIMER to the owner, where ownerProc() counts it.
    SetTimer(owner, 1, 50, nullptr);

    // Both rounds share one owner, so the second also shows that the box can be opened again after
    // it was closed.
    for (WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_ESCAPE}}) {
        SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Esc");
        const Observed seen =
            showAndClose(owner, key, key == VK_RETURN ? L"about-box.bmp" : nullptr);
        // Stops the test here, since without a box there are no children or sizes to check.
        ASSERT_TRUE(seen.appeared) << "no About box appeared";
        expectContent(seen);
        EXPECT_TRUE(seen.ownerDisabled) << "the owner takes input while the box is open";
        EXPECT_TRUE(seen.ticked) << "the owner's timer stopped while the box was open";
        EXPECT_GT(seen.namePixels, 20) << "the program's name is not drawn in blue";
        EXPECT_GT(seen.okCaptionPixels, 5) << "the OK button shows no caption";
        EXPECT_TRUE(seen.screenshotSaved);
        EXPECT_TRUE(seen.closed) << "the box did not close";
        // Searches by class alone, so a box left open under another title would be found as well.
        EXPECT_EQ(FindWindowW(TAboutBox::ClassName, nullptr), nullptr);
        EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner stays disabled";
    }
    KillTimer(owner, 1);
    DestroyWindow(owner);
}

} // namespace
