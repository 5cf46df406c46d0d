// The About box at the scale of its monitor: laid out as a whole, its 32 x 32 icon at 1x and
// scaled with the rest above it, and laid out again when it moves to a monitor of another scale.
#include "WindowProbe.h"
#include "win32/dialogs/ver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using WindowProbe::className;
using WindowProbe::waitFor;
using WindowProbe::windowText;

// A child of the box found by its class and text, or by its static style.
struct Found {
    HWND window = nullptr;
    RECT rect{}; // in the box's client coordinates
};

Found find(HWND box, const wchar_t* windowClass, const wchar_t* text, LONG staticType = -1) {
    struct Search {
        HWND box;
        const wchar_t* windowClass;
        const wchar_t* text;
        LONG staticType;
        Found found;
    } search{box, windowClass, text, staticType, {}};
    EnumChildWindows(
        box,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (_wcsicmp(className(child).c_str(), s->windowClass) != 0) {
                return TRUE;
            }
            const bool matches =
                s->staticType >= 0
                    ? (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == s->staticType
                    : windowText(child) == s->text;
            if (!matches) {
                return TRUE;
            }
            s->found.window = child;
            GetWindowRect(child, &s->found.rect);
            MapWindowPoints(nullptr, s->box, reinterpret_cast<POINT*>(&s->found.rect), 2);
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The size of the picture an icon holds.
SIZE iconSize(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) {
        return {};
    }
    BITMAP bitmap{};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    const LONG height = info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return SIZE{bitmap.bmWidth, height};
}

// The box's layout at `dpi`: its size, the icon (32 x 32 at 1x, 7 + 16 in from the corner) and
// the picture it shows, the name's 24-pixel font, the OK button.
void expectLaidOutAt(HWND box, int dpi) {
    const auto at = [dpi](int design) { return MulDiv(design, dpi, 96); };
    RECT client{};
    GetClientRect(box, &client);
    EXPECT_EQ(client.right, at(294));
    EXPECT_EQ(client.bottom, at(189));

    const Found icon = find(box, L"Static", nullptr, SS_ICON);
    ASSERT_NE(icon.window, nullptr) << "no icon";
    EXPECT_EQ(icon.rect.left, at(7) + at(16));
    EXPECT_EQ(icon.rect.top, at(8) + at(16));
    EXPECT_EQ(icon.rect.right - icon.rect.left, at(32));
    EXPECT_EQ(icon.rect.bottom - icon.rect.top, at(32));
    const auto shown = reinterpret_cast<HICON>(SendMessageW(icon.window, STM_GETICON, 0, 0));
    ASSERT_NE(shown, nullptr);
    const SIZE picture = iconSize(shown);
    EXPECT_EQ(picture.cx, at(32)) << "the icon's picture is not as large as its place";
    EXPECT_EQ(picture.cy, at(32));

    const Found name = find(box, L"TShadowLabel", L"Hovra");
    ASSERT_NE(name.window, nullptr);
    EXPECT_EQ(name.rect.left, at(7) + at(9));
    EXPECT_EQ(name.rect.right - name.rect.left, at(9 + 265) - at(9));
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(name.window, WM_GETFONT, 0, 0)), sizeof font,
               &font);
    EXPECT_EQ(font.lfHeight, -at(24));
    EXPECT_EQ(font.lfWeight, FW_BOLD);

    const Found ok = find(box, L"Button", L"OK");
    ASSERT_NE(ok.window, nullptr);
    EXPECT_EQ(ok.rect.left, at(112));
    EXPECT_EQ(ok.rect.top, at(160));
    EXPECT_EQ(ok.rect.right, at(112 + 70));
    EXPECT_EQ(ok.rect.bottom, at(160 + 25));
}

TEST(AboutBoxScale, TheWholeLayoutIconIncludedScalesWithTheMonitor) {
    bool appeared = false;
    bool closed = false;
    std::thread driver([&] {
        const HWND box = WindowProbe::waitForShown(TAboutBox::ClassName, L"ﾊﾞｰｼﾞｮﾝ情報",
                                                   std::chrono::seconds(20));
        appeared = box != nullptr;
        if (!appeared) {
            return;
        }
        {
            SCOPED_TRACE("as it opened, at its monitor's scale");
            expectLaidOutAt(box, static_cast<int>(GetDpiForWindow(box)));
        }
        for (const int dpi : {192, 144, 96}) {
            SCOPED_TRACE(dpi);
            RECT suggested{40, 30, 340, 230};
            SendMessageW(box, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                         reinterpret_cast<LPARAM>(&suggested));
            expectLaidOutAt(box, dpi);
        }
        PostMessageW(box, WM_CLOSE, 0, 0);
        closed = waitFor([&] { return IsWindow(box) == FALSE; });
    });
    ShowAboutBox(nullptr, L"0.02");
    driver.join();
    EXPECT_TRUE(appeared) << "no About box appeared";
    EXPECT_TRUE(closed) << "the box did not close";
}

} // namespace
