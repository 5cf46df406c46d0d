#include "platform/win/Win32Platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::uint32_t NormalStyle = WindowStyle::Visible | WindowStyle::Caption |
                                      WindowStyle::SysMenu | WindowStyle::MinimizeBox |
                                      WindowStyle::MaximizeBox;

// A top-level window of this test, in front of the others; destroyed with the object.
class ProbeWindow {
public:
    ProbeWindow(std::u16string title, DWORD style, RECT rect)
        : handle_(CreateWindowExW(0, L"STATIC", reinterpret_cast<const wchar_t*>(title.c_str()),
                                  style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr)) {
        if (handle_ != nullptr && (style & WS_VISIBLE) != 0) {
            SetForegroundWindow(handle_);
        }
    }
    ~ProbeWindow() { DestroyWindow(handle_); }
    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;

    HWND handle() const { return handle_; }
    WindowHandle id() const {
        return static_cast<WindowHandle>(reinterpret_cast<std::uintptr_t>(handle_));
    }

private:
    HWND handle_;
};

class Win32WindowReaderTest : public testing::Test {
protected:
    WindowFacts read() {
        WindowFacts facts;
        platform.readWindow(facts);
        return facts;
    }

    Win32Platform platform;
};

TEST_F(Win32WindowReaderTest, ReadsTheForegroundWindowAndTheMetrics) {
    const ProbeWindow window(u"Probe ウィンドウ 時計", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             {100, 50, 900, 650});
    ASSERT_NE(window.handle(), nullptr);
    ASSERT_EQ(GetForegroundWindow(), window.handle());
    const WindowFacts facts = read();
    RECT rect{};
    GetWindowRect(window.handle(), &rect);
    EXPECT_EQ(facts.foregroundWindow, window.id());
    EXPECT_EQ(facts.title, u"Probe ウィンドウ 時計");
    EXPECT_EQ(facts.style & NormalStyle, NormalStyle);
    EXPECT_EQ(facts.style & WindowStyle::Disabled, 0u);
    EXPECT_EQ(facts.windowRect, (WindowRect{rect.left, rect.top, rect.right, rect.bottom}));
    EXPECT_EQ(facts.frameY, GetSystemMetrics(SM_CYFRAME));
    EXPECT_EQ(facts.captionY, GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(facts.buttonX, GetSystemMetrics(SM_CXSIZE));
}

// Where the system reports the caption buttons (Windows; Wine reports none), they stand at
// the right end of the window's top edge, inside the visible frame.
TEST_F(Win32WindowReaderTest, ReportedCaptionButtonsLieInTheTitleBar) {
    const ProbeWindow window(u"Buttons", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 50, 900, 650});
    const WindowFacts facts = read();
    if (!facts.captionButtons) {
        EXPECT_FALSE(facts.visibleFrame);
        return;
    }
    const WindowRect& buttons = *facts.captionButtons;
    EXPECT_GT(buttons.right, buttons.left);
    EXPECT_GE(buttons.left, 100 + (900 - 100) / 2);
    EXPECT_LE(buttons.right, 900);
    EXPECT_GE(buttons.top, 50);
    EXPECT_LE(buttons.bottom, 50 + 2 * GetSystemMetrics(SM_CYCAPTION) + 16);
}

TEST_F(Win32WindowReaderTest, AMinimisedWindowReportsNoButtons) {
    const ProbeWindow window(u"Minimised", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MINIMIZE,
                             {100, 50, 900, 650});
    SetForegroundWindow(window.handle());
    WindowFacts facts = read();
    facts.captionButtons = WindowRect{1, 2, 3, 4}; // the read must clear what was there
    platform.readWindow(facts);
    if (facts.foregroundWindow == window.id()) {
        EXPECT_FALSE(facts.captionButtons);
        EXPECT_FALSE(facts.visibleFrame);
    }
}

TEST_F(Win32WindowReaderTest, TitleIsCutToTwoHundredFiftyFourUnits) {
    const std::u16string title(300, u'時');
    const ProbeWindow window(title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 50, 900, 650});
    EXPECT_EQ(read().title, title.substr(0, 254));
}

TEST_F(Win32WindowReaderTest, DialogAndPopupStylesReadAsTheyAre) {
    const ProbeWindow popup(u"Popup", WS_POPUP | WS_VISIBLE, {100, 50, 400, 250});
    const WindowFacts facts = read();
    EXPECT_EQ(facts.foregroundWindow, popup.id());
    EXPECT_EQ(facts.style & WindowStyle::Caption, 0u);
    EXPECT_EQ(facts.style & WindowStyle::SysMenu, 0u);
}

TEST_F(Win32WindowReaderTest, ForegroundIsHandedBack) {
    const ProbeWindow first(u"First", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 50, 500, 350});
    const ProbeWindow second(u"Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {200, 150, 600, 450});
    ASSERT_EQ(GetForegroundWindow(), second.handle());
    platform.restoreForeground(first.id());
    EXPECT_EQ(GetForegroundWindow(), first.handle());
    EXPECT_EQ(read().title, u"First");
    platform.restoreForeground(kNoWindow); // nothing to hand back: nothing changes
    EXPECT_EQ(GetForegroundWindow(), first.handle());
}

// The harness runs these tests under Wine and says so (HOVRA_UNDER_WINE); the program finds it
// for itself. There a window of this program in front is reported raised at every reading, as
// Wine's X side raises it over the strip whenever it takes the keyboard focus.
TEST_F(Win32WindowReaderTest, UnderWineAWindowOfThisProgramInFrontIsRaisedAtEachReading) {
    const bool underWine = GetEnvironmentVariableW(L"HOVRA_UNDER_WINE", nullptr, 0) != 0;
    EXPECT_EQ(platform.raisesOnlyWhenShownAnew(), underWine);
    const ProbeWindow window(u"Own", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 50, 500, 350});
    ASSERT_EQ(GetForegroundWindow(), window.handle());
    EXPECT_EQ(read().restacked, underWine);
    EXPECT_EQ(read().restacked, underWine) << "the second reading";
}

} // namespace
