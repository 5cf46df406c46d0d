// The dialogs' check box: a tick set in code is silent, a user's click or space bar toggles
// first and then reports, a disabled box keeps its tick.
#include "win32/dialogs/ClickCheckBox.h"
#include "WinEventLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ClickCheckBoxTest : public testing::Test {
protected:
    ClickCheckBoxTest() {
        form = CreateWindowExW(0, L"STATIC", L"form", WS_POPUP | WS_VISIBLE, 20, 20, 200, 60,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        box = std::make_unique<TClickCheckBox>(form, RECT{10, 10, 130, 30}, L"秒を表示", 7);
        box->OnClick = [this] { ticksSeen.push_back(box->Checked()); };
    }
    ~ClickCheckBoxTest() override {
        box.reset();
        DestroyWindow(form);
    }

    void click(LPARAM at = MAKELPARAM(5, 10)) {
        SendMessageW(box->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(box->Handle(), WM_LBUTTONUP, 0, at);
    }

    HWND form = nullptr;
    std::unique_ptr<TClickCheckBox> box;
    // The tick as OnClick saw it, once per call.
    std::vector<bool> ticksSeen;
};

TEST_F(ClickCheckBoxTest, ATickSetInCodeRaisesNothingAUsersClickTogglesThenReports) {
    EXPECT_EQ(box->Caption(), L"秒を表示");
    EXPECT_EQ(GetDlgCtrlID(box->Handle()), 7);
    box->SetChecked(true);
    box->SetChecked(false);
    EXPECT_TRUE(ticksSeen.empty());

    click();
    EXPECT_TRUE(box->Checked());
    SendMessageW(box->Handle(), WM_KEYUP, VK_SPACE, 0xC0000001);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(ticksSeen, (std::vector<bool>{true, false}));

    // Pressed on the box and released off it: no click.
    SendMessageW(box->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
    SendMessageW(box->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(-30, 10));
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(ticksSeen.size(), 2U);
}

TEST_F(ClickCheckBoxTest, ADisabledBoxKeepsItsTickAndReportsNothing) {
    box->SetChecked(true);
    box->SetEnabled(false);
    EXPECT_FALSE(box->Enabled());
    click();
    SendMessageW(box->Handle(), WM_KEYUP, VK_SPACE, 0xC0000001);
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(ticksSeen.empty());
    box->SetEnabled(true);
    click();
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(ticksSeen, (std::vector<bool>{false}));
}

// A screen reader hears each new tick, the user's or the code's, and nothing for a tick that
// stays.
TEST_F(ClickCheckBoxTest, ScreenReadersHearEachNewTick) {
    const WinEventLog changes(box->Handle(), EVENT_OBJECT_STATECHANGE);
    ASSERT_TRUE(changes.Hooked());
    box->SetChecked(true);
    EXPECT_EQ(changes.Count(), 1);
    box->SetChecked(true);
    EXPECT_EQ(changes.Count(), 1);
    click();
    EXPECT_EQ(changes.Count(), 2);
    box->SetEnabled(false);
    click();
    EXPECT_EQ(changes.Count(), 2);
}

} // namespace
