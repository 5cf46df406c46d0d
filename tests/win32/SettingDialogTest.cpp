// The settings dialog as a user meets it: opened modally on a settings file, driven from a
// second thread through its controls' messages, and read back from its controls and the file.
#include "AccessibleReader.h"
#include "Bitmap24.h"
#include "WindowProbe.h"
#include "core/settings/IniDocument.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/TextCodec.h"
#include "win32/controls/EllipsEd.h"
#include "win32/controls/JapaneseFont.h"
#include "win32/controls/SaNumEdit.h"
#include "win32/controls/SystemBeep.h"
#include "win32/dialogs/ClickCheckBox.h"
#include "win32/dialogs/DialogPanel.h"
#include "win32/dialogs/Setting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using WindowProbe::className;
using WindowProbe::textExtent;
using WindowProbe::waitFor;
using WindowProbe::windowText;

std::string utf8(const std::wstring& text) {
    return TextCodec::toUtf8(std::u16string(text.begin(), text.end()));
}

// A control's rectangle in the dialog's client coordinates.
RECT placeIn(HWND dialog, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::vector<std::wstring> listItems(HWND list) {
    std::vector<std::wstring> items;
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t buffer[512] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        items.emplace_back(buffer);
    }
    return items;
}

HWND focusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

IniDocument readIni(const fs::path& file) {
    return IniDocument::parse(TextCodec::decode(readBytes(file)).text);
}

// A message box the dialog owns: its text, and closed with OK.
struct MessageBoxSeen {
    HWND box = nullptr;
    std::wstring title;
    std::wstring text;
};

MessageBoxSeen waitForMessageBox(HWND dialog) {
    MessageBoxSeen seen;
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    waitFor([&] {
        EnumThreadWindows(
            thread,
            [](HWND window, LPARAM data) -> BOOL {
                if (className(window) == L"#32770" && IsWindowVisible(window)) {
                    *reinterpret_cast<HWND*>(data) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&seen.box));
        return seen.box != nullptr;
    });
    if (seen.box == nullptr) {
        return seen;
    }
    seen.title = windowText(seen.box);
    EnumChildWindows(
        seen.box,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<MessageBoxSeen*>(data);
            if (_wcsicmp(className(child).c_str(), L"Static") == 0 && !windowText(child).empty()) {
                s->text = windowText(child);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    return seen;
}

bool closeMessageBox(const MessageBoxSeen& seen) {
    PostMessageW(seen.box, WM_COMMAND, IDOK, 0);
    return waitFor([&] { return IsWindow(seen.box) == FALSE; });
}

// A user's click on a control of the dialog's thread: pressed and released at its middle.
void click(HWND control) {
    RECT r{};
    GetClientRect(control, &r);
    const LPARAM middle = MAKELPARAM(r.right / 2, r.bottom / 2);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    PostMessageW(control, WM_LBUTTONUP, 0, middle);
}

// The tick flips before the box's click handler has run on the dialog's thread: a message sent
// to the box returns only once that thread is done with the click.
void clickBox(TClickCheckBox& box) {
    const bool before = box.Checked();
    click(box.Handle());
    waitFor([&] { return box.Checked() != before; });
    SendMessageW(box.Handle(), WM_NULL, 0, 0);
}

void setText(HWND edit, const std::wstring& text) {
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Presses a button and waits until `done` holds.
bool press(HWND button, const std::function<bool()>& done) {
    PostMessageW(button, BM_CLICK, 0, 0);
    return waitFor(done);
}

// The user double-clicks the list's row `row` (selecting it first).
void doubleClickRow(HWND list, int row) {
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    const auto height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    const LPARAM at = MAKELPARAM(20, row * height + height / 2);
    PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageW(list, WM_LBUTTONUP, 0, at);
}

// Every control where the layout puts it at `dpi` (its design pixels at 96 dpi scaled, in the
// window's client area), with its text; labels grow to hold their text, never less.
void expectLaidOutAt(TfmSetting& dialog, int dpi) {
    const HWND window = dialog.Handle();
    const auto at = [dpi](int design) { return MulDiv(design, dpi, 96); };
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, at(437));
    EXPECT_EQ(client.bottom, at(453));
    // The groups at 0, 0 and 0, 209; the panel at 0, 412.
    struct Place {
        HWND control;
        RECT rect;
        const wchar_t* text;
    };
    const Place places[] = {
        {dialog.GroupBox1->Handle(), {0, 0, 437, 209}, L"表示関連"},
        {dialog.GroupBox2->Handle(), {0, 209, 437, 412}, L"除外リスト"},
        {dialog.Panel1->Handle(), {0, 412, 437, 453}, nullptr},
        {dialog.cboxMMDDDisp->Handle(), {24, 14, 144, 34}, L"日付を表示"},
        {dialog.cboxYYYYDisp->Handle(), {141, 14, 261, 34}, L"年も表示"},
        {dialog.cboxWeekDisp->Handle(), {24, 46, 144, 66}, L"曜日を表示"},
        {dialog.cboxSecDisp->Handle(), {24, 80, 144, 100}, L"秒を表示"},
        {dialog.Label3, {25, 152, 106, 164}, L"表示領域を左に"},
        {dialog.edtZure->Handle(), {129, 148, 178, 168}, nullptr},
        {dialog.Label4, {185, 152, 276, 164}, L"ドットずらして表示"},
        {dialog.btnSave, {141, 420, 216, 445}, L"保存"},
        {dialog.btnCancel, {221, 420, 296, 445}, L"キャンセル"},
        {dialog.Label1, {8, 225, 73, 237}, L"Windowﾀｲﾄﾙ"},
        {dialog.edtTtl, {80, 221, 289, 241}, nullptr},
        {dialog.btnAdd, {88, 245, 132, 265}, L"追加"},
        {dialog.btnCan, {136, 245, 180, 265}, L"ｷｬﾝｾﾙ"},
        {dialog.btnDel, {184, 245, 228, 265}, L"削除"},
        {dialog.lboxTitle, {2, 272, 435, 410}, nullptr},
    };
    for (const Place& p : places) {
        const RECT r = placeIn(window, p.control);
        // A control inside a group or the panel: its edges scale in its parent.
        const HWND parent = GetParent(p.control);
        const RECT parentDesign = parent == dialog.GroupBox2->Handle() ? RECT{0, 209, 0, 0}
                                  : parent == dialog.Panel1->Handle()  ? RECT{0, 412, 0, 0}
                                                                       : RECT{0, 0, 0, 0};
        const auto edge = [&](int design, int origin) { return at(origin) + at(design - origin); };
        const RECT expected{
            edge(p.rect.left, parentDesign.left), edge(p.rect.top, parentDesign.top),
            edge(p.rect.right, parentDesign.left), edge(p.rect.bottom, parentDesign.top)};
        SCOPED_TRACE(p.text != nullptr ? utf8(p.text) : std::to_string(p.rect.left));
        EXPECT_EQ(r.left, expected.left);
        EXPECT_EQ(r.top, expected.top);
        if (p.text != nullptr) {
            EXPECT_EQ(windowText(p.control), p.text);
        }
        // Labels may be wider and taller than laid out, to hold their text in this system's
        // font.
        if (className(p.control) == L"Static") {
            EXPECT_GE(r.right, expected.right);
            EXPECT_GE(r.bottom, expected.bottom);
            const SIZE text = textExtent(p.control);
            EXPECT_GE(r.right - r.left, text.cx) << "the label's text is cut off";
            EXPECT_GE(r.bottom - r.top, text.cy) << "the label's text is cut off";
            continue;
        }
        EXPECT_EQ(r.right, expected.right);
        // The numeric edit's height follows its font: the letter M and the margins.
        if (className(p.control) == L"TSaNumEdit") {
            RECT inside{};
            GetClientRect(p.control, &inside);
            const HDC dc = GetDC(p.control);
            const HGDIOBJ old = SelectObject(
                dc, reinterpret_cast<HGDIOBJ>(SendMessageW(p.control, WM_GETFONT, 0, 0)));
            SIZE letter{};
            GetTextExtentPoint32W(dc, L"M", 1, &letter);
            SelectObject(dc, old);
            ReleaseDC(p.control, dc);
            EXPECT_EQ(inside.bottom, letter.cy + 2 * at(2));
        } else {
            EXPECT_EQ(r.bottom, expected.bottom);
        }
    }
    EXPECT_EQ(SendMessageW(dialog.lboxTitle, LB_GETITEMHEIGHT, 0, 0), at(12));
    // The font is 12 pixels at 1x, the numeric edit's margins 2.
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog.Label1, WM_GETFONT, 0, 0)), sizeof font,
               &font);
    EXPECT_EQ(font.lfHeight, -at(12));
    EXPECT_EQ(dialog.edtZure->TopMargin(), at(2));
    EXPECT_EQ(dialog.edtZure->LeftMargin(), at(2));
}

class SettingDialogTest : public testing::Test {
protected:
    SettingDialogTest() {
        folder = fs::temp_directory_path() /
                 ("hovra-setting-" + std::to_string(GetCurrentProcessId()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "INI");
        file = folder / "INI" / "Hovra.INI";
    }
    ~SettingDialogTest() override { fs::remove_all(folder); }

    void writeSettings(const std::string& bytes) const {
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // Opens the dialog on `settings` and runs `drive` on a second thread once it shows; the
    // dialog is closed with the close box if `drive` left it open.
    void run(const fs::path& settings, const std::function<void(TfmSetting&)>& drive) {
        TfmSetting dialog(settings);
        bool appeared = false;
        bool closed = false;
        std::atomic<bool> driven = false;
        std::thread driver([&] {
            appeared = WindowProbe::waitForShown(TfmSetting::ClassName, L"Hovra設定") != nullptr;
            if (appeared) {
                drive(dialog);
            }
            HWND left = FindWindowW(TfmSetting::ClassName, nullptr);
            if (left != nullptr) {
                PostMessageW(left, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            closed = waitFor([] { return FindWindowW(TfmSetting::ClassName, nullptr) == nullptr; });
            driven = true;
        });
        dialog.ShowModal(nullptr);
        // The thread goes on taking its messages, as the clock's does once the dialog has
        // closed: calls the driver still makes into its apartment are answered.
        while (!driven) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG message{};
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageW(&message);
            }
        }
        driver.join();
        EXPECT_TRUE(appeared) << "the dialog did not show";
        EXPECT_TRUE(closed) << "the dialog did not close";
    }

    fs::path folder;
    fs::path file;
};

TEST_F(SettingDialogTest, OpensWithTheDefaultsLaidOutAndEnterSavesThem) {
    run(file, [&](TfmSetting& dialog) {
        HWND window = dialog.Handle();
        EXPECT_EQ(windowText(window), L"Hovra設定");
        // Centred in the work area of the monitor it opened on.
        RECT frame{};
        GetWindowRect(window, &frame);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        EXPECT_NEAR(frame.left + frame.right, monitor.rcWork.left + monitor.rcWork.right, 1);
        EXPECT_NEAR(frame.top + frame.bottom, monitor.rcWork.top + monitor.rcWork.bottom, 1);
        EXPECT_EQ(dialog.Dpi(), static_cast<int>(GetDpiForWindow(window)))
            << "laid out at another scale than its monitor's";
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        EXPECT_TRUE(style & WS_SYSMENU);
        EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));

        // Defaults: date, weekday and seconds ticked; the year unticked and usable.
        EXPECT_TRUE(dialog.cboxMMDDDisp->Checked());
        EXPECT_FALSE(dialog.cboxYYYYDisp->Checked());
        EXPECT_TRUE(dialog.cboxYYYYDisp->Enabled());
        EXPECT_TRUE(dialog.cboxWeekDisp->Checked());
        EXPECT_TRUE(dialog.cboxSecDisp->Checked());
        EXPECT_EQ(windowText(dialog.edtZure->Handle()), L"0");
        EXPECT_EQ(SendMessageW(dialog.lboxTitle, LB_GETCOUNT, 0, 0), 0);
        EXPECT_FALSE(IsWindowVisible(dialog.edtDigitalFile->Handle()));
        EXPECT_FALSE(IsWindowVisible(dialog.Label2));
        EXPECT_FALSE(IsWindowEnabled(dialog.btnCan));
        EXPECT_FALSE(IsWindowEnabled(dialog.btnDel));
        EXPECT_TRUE(waitFor([&] { return focusOf(window) == dialog.edtZure->Handle(); }))
            << "the shift edit does not start with the focus";

        expectLaidOutAt(dialog, dialog.Dpi());

        // Tab order: the shift edit, the four boxes, the buttons, the title edit, the list.
        HWND order[] = {dialog.cboxMMDDDisp->Handle(),
                        dialog.cboxYYYYDisp->Handle(),
                        dialog.cboxWeekDisp->Handle(),
                        dialog.cboxSecDisp->Handle(),
                        dialog.btnSave,
                        dialog.btnCancel,
                        dialog.edtTtl,
                        dialog.lboxTitle,
                        dialog.btnAdd,
                        dialog.edtZure->Handle()};
        HWND at = dialog.edtZure->Handle();
        for (HWND next : order) {
            at = GetNextDlgTabItem(window, at, FALSE);
            EXPECT_EQ(at, next) << utf8(windowText(at));
        }

        // The picture as Wine draws it.
        RECT whole{};
        GetWindowRect(window, &whole);
        Bitmap24 shot(whole.right - whole.left, whole.bottom - whole.top);
        waitFor([&] {
            HDC windowDc = GetWindowDC(window);
            BitBlt(shot.Dc(), 0, 0, shot.Width(), shot.Height(), windowDc, 0, 0, SRCCOPY);
            ReleaseDC(window, windowDc);
            return shot.Pixel(shot.Width() / 2, shot.Height() - 10) != RGB(0, 0, 0);
        });
        EXPECT_TRUE(shot.SaveBmp(dialog.Dpi() == 96 ? std::wstring(L"setting-dialog.bmp")
                                                    : L"setting-dialog-" +
                                                          std::to_wstring(dialog.Dpi()) + L".bmp"));

        // Enter in the title edit is the default button's: the settings are saved, the typed
        // title is not added.
        setText(dialog.edtTtl, L"typed, not added");
        PostMessageW(dialog.edtTtl, WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(dialog.edtTtl, WM_KEYUP, VK_RETURN, 0xC0000001);
        EXPECT_TRUE(waitFor([&] { return IsWindow(window) == FALSE; })) << "Enter did not save";
    });
    ASSERT_TRUE(fs::exists(file));
    const LoadedSettings saved = SettingsFile::read(file);
    EXPECT_FALSE(saved.settings.YYYYDisp);
    EXPECT_TRUE(saved.settings.MMDDDisp);
    EXPECT_TRUE(saved.settings.WeekDisp);
    EXPECT_TRUE(saved.settings.SecDisp);
    EXPECT_EQ(saved.settings.ZureText, u"0");
    EXPECT_TRUE(saved.settings.RmvList.empty());
}

TEST_F(SettingDialogTest, TheYearBoxFollowsTheDateBoxAndIsNeverSavedWithoutIt) {
    writeSettings("[Display]\r\nYYYY=1\r\nMMDD=0\r\nWeek=0\r\nSec=1\r\nZure=12\r\n");
    run(file, [&](TfmSetting& dialog) {
        // Ticked but disabled while the date is off.
        EXPECT_TRUE(dialog.cboxYYYYDisp->Checked());
        EXPECT_FALSE(dialog.cboxYYYYDisp->Enabled());
        EXPECT_FALSE(dialog.cboxMMDDDisp->Checked());
        EXPECT_FALSE(dialog.cboxWeekDisp->Checked());
        EXPECT_EQ(windowText(dialog.edtZure->Handle()), L"12");

        // A click on a disabled box changes nothing.
        click(dialog.cboxYYYYDisp->Handle());
        // Ticking the date enables the year with its tick; unticking disables it again.
        clickBox(*dialog.cboxMMDDDisp);
        EXPECT_TRUE(dialog.cboxMMDDDisp->Checked());
        EXPECT_TRUE(dialog.cboxYYYYDisp->Enabled());
        EXPECT_TRUE(dialog.cboxYYYYDisp->Checked());
        clickBox(*dialog.cboxMMDDDisp);
        EXPECT_FALSE(dialog.cboxYYYYDisp->Enabled());
        EXPECT_TRUE(dialog.cboxYYYYDisp->Checked());
        clickBox(*dialog.cboxWeekDisp);
        EXPECT_TRUE(dialog.cboxWeekDisp->Checked());

        EXPECT_TRUE(press(dialog.btnSave, [&] { return IsWindow(dialog.Handle()) == FALSE; }));
    });
    const IniDocument saved = readIni(file);
    EXPECT_FALSE(saved.readBool(u"Display", u"YYYY", true)) << "the year saved without the date";
    EXPECT_FALSE(saved.readBool(u"Display", u"MMDD", true));
    EXPECT_TRUE(saved.readBool(u"Display", u"Week", false));
    EXPECT_TRUE(saved.readBool(u"Display", u"Sec", false));
    EXPECT_EQ(saved.readString(u"Display", u"Zure", u""), u"12");
}

TEST_F(SettingDialogTest, TheTitleEditorAddsChangesAndDeletesTheSelectedEntry) {
    writeSettings("[Display]\r\nMMDD=1\r\n\r\n[RmvList]\r\nRMV0003=first\r\n"
                  "RMV0010=second\r\nOther=third\r\nRMV0011=\r\n\r\n[Kept]\r\n"
                  "Unknown=value\r\n");
    run(file, [&](TfmSetting& dialog) {
        HWND list = dialog.lboxTitle;
        EXPECT_EQ(listItems(list), (std::vector<std::wstring>{L"first", L"second", L"third", L""}));

        // Adding appends, the same title twice too.
        setText(dialog.edtTtl, L"added");
        EXPECT_TRUE(press(dialog.btnAdd, [&] { return listItems(list).size() == 5; }));
        setText(dialog.edtTtl, L"added");
        EXPECT_TRUE(press(dialog.btnAdd, [&] { return listItems(list).size() == 6; }));
        EXPECT_EQ(windowText(dialog.edtTtl), L"");

        // A double click loads the entry for changing; the change goes to the entry selected
        // when the button is pressed.
        doubleClickRow(list, 1);
        ASSERT_TRUE(waitFor([&] { return dialog.isChangingEntry(); })) << "no changing mode";
        EXPECT_EQ(windowText(dialog.edtTtl), L"second");
        EXPECT_EQ(windowText(dialog.btnAdd), L"変更");
        EXPECT_TRUE(IsWindowEnabled(dialog.btnCan));
        EXPECT_TRUE(IsWindowEnabled(dialog.btnDel));
        EXPECT_TRUE(waitFor([&] { return focusOf(dialog.Handle()) == dialog.edtTtl; }));
        SendMessageW(list, LB_SETCURSEL, 2, 0);
        setText(dialog.edtTtl, L"changed");
        EXPECT_TRUE(press(dialog.btnAdd, [&] { return !dialog.isChangingEntry(); }));
        EXPECT_EQ(listItems(list), (std::vector<std::wstring>{L"first", L"second", L"changed", L"",
                                                              L"added", L"added"}));
        EXPECT_EQ(windowText(dialog.btnAdd), L"追加");
        EXPECT_FALSE(IsWindowEnabled(dialog.btnDel));

        // Delete: the entry selected now, not the loaded one; back to adding, edit emptied.
        doubleClickRow(list, 1);
        ASSERT_TRUE(waitFor([&] { return dialog.isChangingEntry(); }));
        SendMessageW(list, LB_SETCURSEL, 4, 0);
        EXPECT_TRUE(press(dialog.btnDel, [&] { return !dialog.isChangingEntry(); }));
        EXPECT_EQ(listItems(list),
                  (std::vector<std::wstring>{L"first", L"second", L"changed", L"", L"added"}));
        EXPECT_EQ(windowText(dialog.edtTtl), L"");

        // Cancel leaves the list alone.
        doubleClickRow(list, 0);
        ASSERT_TRUE(waitFor([&] { return dialog.isChangingEntry(); }));
        EXPECT_TRUE(press(dialog.btnCan, [&] { return !dialog.isChangingEntry(); }));
        EXPECT_EQ(windowText(dialog.edtTtl), L"");
        EXPECT_EQ(listItems(list).size(), 5U);

        // An empty title: the message, nothing changes, the mode stays, the focus goes back to
        // the title edit, and the dialog stays on top from then on.
        doubleClickRow(list, 0);
        ASSERT_TRUE(waitFor([&] { return dialog.isChangingEntry(); }));
        setText(dialog.edtTtl, L"");
        PostMessageW(dialog.btnAdd, BM_CLICK, 0, 0);
        const MessageBoxSeen message = waitForMessageBox(dialog.Handle());
        ASSERT_NE(message.box, nullptr) << "no message for an empty title";
        EXPECT_EQ(message.title, L"Hovra");
        EXPECT_EQ(message.text, L"ウインドウタイトルを入力して下さい。");
        EXPECT_TRUE(closeMessageBox(message));
        EXPECT_TRUE(waitFor([&] {
            return (GetWindowLongW(dialog.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        })) << "not on top after the message";
        EXPECT_TRUE(waitFor([&] { return focusOf(dialog.Handle()) == dialog.edtTtl; }));
        EXPECT_TRUE(dialog.isChangingEntry());
        EXPECT_EQ(listItems(list).size(), 5U);

        EXPECT_TRUE(press(dialog.btnSave, [&] { return IsWindow(dialog.Handle()) == FALSE; }));
    });
    // Renumbered from 1 without gaps, in list order; the old keys and the other sections kept
    // or gone as they should be.
    const IniDocument saved = readIni(file);
    EXPECT_EQ(
        saved.readSection(u"RmvList"),
        (std::vector<std::u16string>{u"RMV0001", u"RMV0002", u"RMV0003", u"RMV0004", u"RMV0005"}));
    EXPECT_EQ(saved.readString(u"RmvList", u"RMV0003", u"?"), u"changed");
    EXPECT_EQ(saved.readString(u"RmvList", u"RMV0004", u"?"), u"");
    EXPECT_EQ(saved.readString(u"RmvList", u"RMV0005", u"?"), u"added");
    EXPECT_EQ(saved.readString(u"Kept", u"Unknown", u""), u"value");
}

// Moved to a monitor of another scale, the dialog is laid out again there: every control, the
// font, the list's rows and the numeric edit's margins, nothing cut off; the window takes the
// place the system suggests with its layout's size.
TEST_F(SettingDialogTest, IsLaidOutAgainAtEachNewScaleWithNothingCutOff) {
    run(file, [&](TfmSetting& dialog) {
        for (const int dpi : {192, 120, 144, 96}) {
            SCOPED_TRACE(dpi);
            RECT suggested{30 + dpi, 20, 30 + dpi + 500, 20 + 400};
            SendMessageW(dialog.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                         reinterpret_cast<LPARAM>(&suggested));
            EXPECT_EQ(dialog.Dpi(), dpi);
            RECT frame{};
            GetWindowRect(dialog.Handle(), &frame);
            EXPECT_EQ(frame.left, suggested.left);
            EXPECT_EQ(frame.top, suggested.top);
            expectLaidOutAt(dialog, dpi);
            if (dpi == 192) {
                RECT whole{};
                GetWindowRect(dialog.Handle(), &whole);
                Bitmap24 shot(whole.right - whole.left, whole.bottom - whole.top);
                waitFor([&] {
                    HDC windowDc = GetWindowDC(dialog.Handle());
                    BitBlt(shot.Dc(), 0, 0, shot.Width(), shot.Height(), windowDc, 0, 0, SRCCOPY);
                    ReleaseDC(dialog.Handle(), windowDc);
                    return shot.Pixel(shot.Width() / 2, shot.Height() - 10) != RGB(0, 0, 0);
                });
                EXPECT_TRUE(shot.SaveBmp(L"setting-dialog-dpi-192.bmp"));
            }
        }
    });
}

// Whichever font the system gives the dialog (the Windows Gothic, Windows 10's Japanese
// interface fonts, the Gothics Wine finds, the message font), the layout holds with every label's
// text whole.
TEST_F(SettingDialogTest, TheLayoutHoldsInEveryFontTheDialogMayGet) {
    const std::wstring faces[] = {L"IPAPGothic", L"Meiryo UI", L"Yu Gothic UI",
                                  JapaneseFont::messageFontFace()};
    for (const std::wstring& face : faces) {
        SCOPED_TRACE(utf8(face));
        JapaneseFont::replaceFaces(face, face);
        run(file, [&](TfmSetting& dialog) { expectLaidOutAt(dialog, dialog.Dpi()); });
    }
    JapaneseFont::replaceFaces({}, {});
}

// The face a dialog asks for: the named Gothic, then the Japanese interface fonts of Windows 10
// and 11, then the Gothics of Linux, then the system's message font.
TEST(JapaneseFontChoice, TheNamedGothicFirstThenWindowsJapaneseInterfaceFontsThenTheMessageFont) {
    struct Case {
        std::vector<std::wstring> installed;
        std::wstring proportional;
        std::wstring fixed;
    };
    const Case cases[] = {
        {{L"ＭＳ Ｐゴシック", L"ＭＳ ゴシック", L"Yu Gothic UI"},
         L"ＭＳ Ｐゴシック",
         L"ＭＳ ゴシック"},
        {{L"MS PGothic", L"MS Gothic", L"Meiryo UI"}, L"MS PGothic", L"MS Gothic"},
        {{L"Meiryo UI", L"Yu Gothic UI"}, L"Yu Gothic UI", L"Yu Gothic UI"},
        {{L"Meiryo UI", L"IPAPGothic"}, L"Meiryo UI", L"Meiryo UI"},
        {{L"IPAPGothic", L"IPAGothic"}, L"IPAPGothic", L"IPAGothic"},
        {{L"Arial"}, L"Segoe UI", L"Segoe UI"},
    };
    for (const Case& c : cases) {
        const auto installed = [&](const wchar_t* face) {
            return std::find(c.installed.begin(), c.installed.end(), face) != c.installed.end();
        };
        EXPECT_EQ(
            JapaneseFont::chooseFace(JapaneseFont::Kind::Proportional, installed, L"Segoe UI"),
            c.proportional);
        EXPECT_EQ(JapaneseFont::chooseFace(JapaneseFont::Kind::Fixed, installed, L"Segoe UI"),
                  c.fixed);
    }
}

TEST_F(SettingDialogTest, EscDoesNothingAndTheCloseBoxWritesNothing) {
    const std::string original = "[Display]\r\nSec=1\r\n";
    writeSettings(original);
    run(file, [&](TfmSetting& dialog) {
        clickBox(*dialog.cboxSecDisp);
        EXPECT_FALSE(dialog.cboxSecDisp->Checked());
        // Esc, then a typed letter: once the letter is in, Esc has been handled.
        PostMessageW(dialog.edtTtl, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageW(dialog.edtTtl, WM_KEYUP, VK_ESCAPE, 0xC0000001);
        PostMessageW(dialog.edtTtl, WM_CHAR, L'x', 1);
        EXPECT_TRUE(waitFor([&] { return windowText(dialog.edtTtl) == L"x"; }));
        EXPECT_TRUE(IsWindowVisible(dialog.Handle())) << "Esc closed the dialog";

        PostMessageW(dialog.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(waitFor([&] { return IsWindow(dialog.Handle()) == FALSE; }));
    });
    EXPECT_EQ(readBytes(file), original);
}

// The shift edit as the dialog itself makes it: three whole digits, no sign, no decimals, each
// refused key with the error beep; Esc in it beeps and leaves the dialog open; Enter saves what
// it shows.
TEST_F(SettingDialogTest, TheShiftEditTakesThreeWholeDigitsEscBeepsAndEnterSaves) {
    std::atomic<int> beeps = 0;
    const std::function<void()> previous = SystemBeep::setHook([&] { ++beeps; });
    run(file, [&](TfmSetting& dialog) {
        const HWND edit = dialog.edtZure->Handle();
        struct Typed {
            const wchar_t* keys;
            const wchar_t* shown;
            int beeps;
        };
        const Typed table[] = {
            {L"2500", L"250", 1}, {L"-", L"", 1},     {L".", L"", 1},
            {L"7-", L"7", 1},     {L"7.5", L"75", 1},
        };
        for (const Typed& typed : table) {
            setText(edit, L"");
            beeps = 0;
            for (const wchar_t* key = typed.keys; *key != L'\0'; ++key) {
                PostMessageW(edit, WM_CHAR, *key, 1);
            }
            EXPECT_TRUE(waitFor([&] {
                return windowText(edit) == typed.shown && beeps == typed.beeps;
            })) << utf8(typed.keys)
                << " shows " << utf8(windowText(edit)) << " after " << beeps << " beeps";
        }

        beeps = 0;
        PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageW(edit, WM_KEYUP, VK_ESCAPE, 0xC0000001);
        EXPECT_TRUE(waitFor([&] { return beeps == 1; })) << "Esc in the shift edit beeps";
        EXPECT_TRUE(IsWindowVisible(dialog.Handle())) << "Esc closed the dialog";

        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(edit, WM_KEYUP, VK_RETURN, 0xC0000001);
        EXPECT_TRUE(waitFor([&] { return IsWindow(dialog.Handle()) == FALSE; }))
            << "Enter did not save";
    });
    SystemBeep::setHook(previous);
    EXPECT_EQ(readBytes(file), "[Display]\r\n"
                               "YYYY=0\r\n"
                               "MMDD=1\r\n"
                               "Week=1\r\n"
                               "Sec=1\r\n"
                               "Zure=75\r\n"
                               "DigitalFile=\r\n"
                               "\r\n");
}

TEST_F(SettingDialogTest, ASaveThatFailsKeepsTheDialogOpenAndWritesNothing) {
    // No INI folder beside the program: the file cannot be written.
    const fs::path missing = folder / "missing" / "INI" / "Hovra.INI";
    run(missing, [&](TfmSetting& dialog) {
        clickBox(*dialog.cboxSecDisp);
        PostMessageW(dialog.btnSave, BM_CLICK, 0, 0);
        const MessageBoxSeen error = waitForMessageBox(dialog.Handle());
        ASSERT_NE(error.box, nullptr) << "no error message";
        EXPECT_EQ(error.title, L"Hovra");
        EXPECT_FALSE(error.text.empty());
        EXPECT_TRUE(closeMessageBox(error));
        EXPECT_TRUE(IsWindowVisible(dialog.Handle())) << "the dialog closed";
        EXPECT_FALSE(dialog.cboxSecDisp->Checked()) << "the edit was lost";
    });
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST_F(SettingDialogTest, AFileThatCannotBeReadOpensTheDialogWithTheDefaultsAndSaysWhy) {
    // A folder where the file should be: it exists but cannot be read as a file.
    fs::create_directories(file);
    run(file, [&](TfmSetting& dialog) {
        const MessageBoxSeen error = waitForMessageBox(dialog.Handle());
        ASSERT_NE(error.box, nullptr) << "no message about the file";
        EXPECT_EQ(error.title, L"Hovra");
        EXPECT_FALSE(error.text.empty());
        EXPECT_TRUE(closeMessageBox(error));
        EXPECT_TRUE(IsWindowVisible(dialog.Handle()));
        EXPECT_TRUE(dialog.cboxMMDDDisp->Checked());
        EXPECT_FALSE(dialog.cboxYYYYDisp->Checked());
        EXPECT_EQ(windowText(dialog.edtZure->Handle()), L"0");
    });
    EXPECT_TRUE(fs::is_directory(file));
}

// What a screen reader gets of each control through MSAA, asked from another thread as a tool
// asks: the name its label shows, its role, its value and its tick.
TEST_F(SettingDialogTest, ScreenReadersGetEachControlsNameRoleAndValue) {
    writeSettings("[Display]\r\nYYYY=1\r\nMMDD=0\r\nWeek=0\r\nSec=1\r\nZure=12\r\n"
                  "DigitalFile=digits.bmp\r\n\r\n[RmvList]\r\nRMV0001=first\r\nRMV0002=second\r\n");
    run(file, [&](TfmSetting& dialog) {
        AccessibleReader reader;
        setText(dialog.edtTtl, L"typed");
        struct Expected {
            HWND control;
            long role;
            const wchar_t* name;
            std::optional<std::wstring> value;
            long statesOn;
            long statesOff;
        };
        const Expected controls[] = {
            {dialog.edtZure->Handle(), ROLE_SYSTEM_TEXT, L"表示領域を左にずらすドット数", L"12",
             STATE_SYSTEM_FOCUSED, STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_READONLY},
            // Kept but never shown: read as it is, and hidden.
            {dialog.edtDigitalFile->Handle(), ROLE_SYSTEM_TEXT, L"ビットマップフォント",
             L"digits.bmp", STATE_SYSTEM_INVISIBLE, 0},
            {dialog.edtDigitalFile->EditHandle(), ROLE_SYSTEM_TEXT, L"ビットマップフォント",
             L"digits.bmp", 0, 0},
            {dialog.cboxSecDisp->Handle(), ROLE_SYSTEM_CHECKBUTTON, L"秒を表示", std::nullopt,
             STATE_SYSTEM_CHECKED, STATE_SYSTEM_UNAVAILABLE},
            {dialog.cboxWeekDisp->Handle(), ROLE_SYSTEM_CHECKBUTTON, L"曜日を表示", std::nullopt, 0,
             STATE_SYSTEM_CHECKED},
            // Ticked, and unavailable while the date is off.
            {dialog.cboxYYYYDisp->Handle(), ROLE_SYSTEM_CHECKBUTTON, L"年も表示", std::nullopt,
             STATE_SYSTEM_CHECKED | STATE_SYSTEM_UNAVAILABLE, 0},
            {dialog.edtTtl, ROLE_SYSTEM_TEXT, L"Windowﾀｲﾄﾙ", L"typed", 0, STATE_SYSTEM_FOCUSED},
            // No title selected: no value.
            {dialog.lboxTitle, ROLE_SYSTEM_LIST, L"除外リスト", std::nullopt, 0, 0},
        };
        for (const Expected& e : controls) {
            SCOPED_TRACE(utf8(e.name) + " in " + utf8(className(e.control)));
            const auto read = reader.ReadWindow(e.control);
            ASSERT_TRUE(read) << "no accessible object, " << std::hex << reader.LastError();
            EXPECT_EQ(read->role, e.role);
            EXPECT_EQ(read->name, e.name);
            EXPECT_EQ(read->value, e.value);
            EXPECT_EQ(read->state & e.statesOn, e.statesOn) << std::hex << read->state;
            EXPECT_EQ(read->state & e.statesOff, 0) << std::hex << read->state;
        }

        // They follow what the user does: a selected title, a new tick, a new number.
        SendMessageW(dialog.lboxTitle, LB_SETCURSEL, 1, 0);
        EXPECT_EQ(reader.ReadWindow(dialog.lboxTitle)->value, L"second");
        ASSERT_TRUE(reader.Open(dialog.cboxWeekDisp->Handle()));
        clickBox(*dialog.cboxWeekDisp);
        EXPECT_TRUE(reader.Read()->state & STATE_SYSTEM_CHECKED);
        setText(dialog.edtZure->Handle(), L"34");
        EXPECT_EQ(reader.ReadWindow(dialog.edtZure->Handle())->value, L"34");

        // An object a tool still holds once its control has gone answers as a gone window does.
        ASSERT_TRUE(reader.Open(dialog.cboxSecDisp->Handle()));
        EXPECT_TRUE(press(dialog.btnCancel, [&] { return IsWindow(dialog.Handle()) == FALSE; }));
        EXPECT_FALSE(reader.Read());
        EXPECT_TRUE(FAILED(reader.LastError()));
    });
}

} // namespace
