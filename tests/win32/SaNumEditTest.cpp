// The numeric edit as a user meets it in a dialog: keys posted to its window and translated by
// the dialog's own message loop, the real clipboard, the system caret, the input method's
// context, and its pixels as it paints them.
#include "win32/controls/SaNumEdit.h"
#include "Bitmap24.h"
#include "WinEventLog.h"
#include "win32/controls/JapaneseFont.h"

#include <gtest/gtest.h>

#include <imm.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int OtherId = 101;

// What the dialog was told.
int okCommands = 0;

INT_PTR CALLBACK dialogProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        ++okCommands;
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// An empty modeless dialog from an in-memory template.
HWND createDialog() {
    struct alignas(4) Template {
        DLGTEMPLATE header;
        WORD menu;
        WORD windowClass;
        WORD title;
    } dialog{};
    dialog.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    dialog.header.cx = 200;
    dialog.header.cy = 80;
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &dialog.header, nullptr,
                                      dialogProc, 0);
}

// The text the clipboard holds, read through the Win32 API.
std::optional<std::u16string> clipboardText() {
    if (!OpenClipboard(nullptr)) {
        return std::nullopt;
    }
    std::optional<std::u16string> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = std::u16string(static_cast<const char16_t*>(GlobalLock(data)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

bool putOnClipboard(const std::u16string& text) {
    if (!OpenClipboard(nullptr)) {
        return false;
    }
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(block), text.c_str(), bytes);
    GlobalUnlock(block);
    const bool stored = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    return stored;
}

// The columns that hold a pixel of `ink`: first and last, or nothing.
struct Columns {
    int first = -1;
    int last = -1;
    bool any() const { return first >= 0; }
};

Columns inkColumns(const Bitmap24& image, COLORREF ink) {
    Columns found;
    for (int x = 0; x < image.Width(); ++x) {
        for (int y = 0; y < image.Height(); ++y) {
            if (image.Pixel(x, y) == ink) {
                if (found.first < 0) {
                    found.first = x;
                }
                found.last = x;
                break;
            }
        }
    }
    return found;
}

class NumEdit : public ::testing::Test {
protected:
    void SetUp() override {
        okCommands = 0;
        dialog = createForm();
        ASSERT_NE(dialog, nullptr);
        const HWND parent = controlParent();
        // Plain pixels: every text pixel is exactly the text colour.
        font = JapaneseFont::create(JapaneseFont::Kind::Fixed, 16, false, NONANTIALIASED_QUALITY);
        edit = std::make_unique<TSaNumEdit>(parent, RECT{10, 10, 131, 30});
        edit->SetFont(font);
        other = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                10, 40, 120, 22, parent, reinterpret_cast<HMENU>(OtherId),
                                GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(other, nullptr);
        SetForegroundWindow(dialog);
        drain();
    }

    // The top-level window whose message loop the test runs, and the window that holds the
    // edit and the control after it.
    virtual HWND createForm() { return createDialog(); }
    virtual HWND controlParent() { return dialog; }

    void TearDown() override {
        edit.reset();
        DestroyWindow(dialog);
        DeleteObject(font);
        drain();
    }

    // Runs the dialog's message loop until its queue is empty.
    void drain() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageW(dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }

    // Runs the message loop until `condition` holds or the deadline passes.
    bool pumpUntil(const std::function<bool()>& condition) {
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < end) {
            drain();
            if (condition()) {
                return true;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        return condition();
    }

    void focusEdit() {
        edit->SetFocus();
        ASSERT_TRUE(pumpUntil([&] { return GetFocus() == edit->Handle(); }));
    }

    // A key pressed and released on the focused window, with Ctrl or Shift held, as the
    // keyboard driver posts it; the dialog's loop translates it into characters.
    void press(WORD key, bool ctrl = false, bool shift = false) {
        BYTE state[256] = {};
        GetKeyboardState(state);
        BYTE held[256];
        std::memcpy(held, state, sizeof held);
        const BYTE down = 0x80;
        held[VK_CONTROL] = held[VK_LCONTROL] = ctrl ? down : 0;
        held[VK_SHIFT] = held[VK_LSHIFT] = shift ? down : 0;
        SetKeyboardState(held);
        const HWND target = GetFocus();
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
        PostMessageW(target, WM_KEYDOWN, key, 1 | scan);
        drain();
        PostMessageW(target, WM_KEYUP, key, 1 | scan | 0xC0000000);
        drain();
        SetKeyboardState(state);
    }

    void type(const std::string& keys) {
        for (char c : keys) {
            press(static_cast<WORD>(VkKeyScanW(static_cast<wchar_t>(c)) & 0xFF), false,
                  (VkKeyScanW(static_cast<wchar_t>(c)) & 0x100) != 0);
        }
    }

    std::u16string windowText() const {
        wchar_t buffer[64] = {};
        const int n = GetWindowTextW(edit->Handle(), buffer, 64);
        return std::u16string(buffer, buffer + n);
    }

    RECT client() const {
        RECT r{};
        GetClientRect(edit->Handle(), &r);
        return r;
    }

    // The client area as the control paints it.
    std::unique_ptr<Bitmap24> printClient() const {
        const RECT r = client();
        auto image = std::make_unique<Bitmap24>(r.right, r.bottom);
        SendMessageW(edit->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(image->Dc()),
                     PRF_CLIENT);
        return image;
    }

    GUITHREADINFO threadInfo() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetCurrentThreadId(), &info);
        return info;
    }

    HWND dialog = nullptr;
    HWND other = nullptr;
    HFONT font = nullptr;
    std::unique_ptr<TSaNumEdit> edit;
};

TEST_F(NumEdit, TypedKeysFollowTheValueRulesAndBackspaceTakesTheLastCharacter) {
    edit->SetIntegerLength(3);
    edit->SetDecimalLength(0);
    edit->SetMinus(false);
    int changes = 0;
    edit->OnChange = [&] { ++changes; };
    focusEdit();

    type("-1a2.34");
    EXPECT_EQ(edit->Text(), u"123") << "minus, letters, point and a fourth digit are refused";
    EXPECT_EQ(windowText(), u"123");
    EXPECT_EQ(changes, 3);

    press(VK_BACK);
    EXPECT_EQ(edit->Text(), u"12");
    press(VK_DELETE);
    EXPECT_EQ(edit->Text(), u"1");
    EXPECT_EQ(changes, 5);

    // The window text is the value text, read and written through the window.
    SetWindowTextW(edit->Handle(), L"045x");
    EXPECT_EQ(edit->Text(), u"45");
    edit->SetText(u"12345");
    EXPECT_EQ(edit->Text(), u"") << "more than three integer digits";
    edit->SetIntegerLength(9);
    edit->SetText(u"12345");
    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(SendMessageW(edit->Handle(), WM_GETTEXT, 4, reinterpret_cast<LPARAM>(small)), 3);
    EXPECT_EQ(std::wstring(small), L"123");
    EXPECT_EQ(SendMessageW(edit->Handle(), WM_GETTEXTLENGTH, 0, 0), 5);
}

// A screen reader hears each new value, typed or set, and nothing for a refused key.
TEST_F(NumEdit, ScreenReadersHearEachNewValue) {
    edit->SetIntegerLength(3);
    edit->SetDecimalLength(0);
    const WinEventLog changes(edit->Handle(), EVENT_OBJECT_VALUECHANGE);
    ASSERT_TRUE(changes.Hooked());
    focusEdit();
    type("1a2");
    EXPECT_EQ(edit->Text(), u"12");
    EXPECT_EQ(changes.Count(), 2);
    edit->SetText(u"7");
    EXPECT_EQ(changes.Count(), 3);
    edit->SetText(u"7");
    EXPECT_EQ(changes.Count(), 3);
}

TEST_F(NumEdit, SelectAllThenTypingReplacesTheValue) {
    edit->SetText(u"456");
    focusEdit();
    press(VK_RIGHT); // clears the selection the focus made
    EXPECT_EQ(edit->SelLength(), 0);
    type("7");
    EXPECT_EQ(edit->Text(), u"4567");

    press('A', true);
    EXPECT_NE(edit->SelLength(), 0);
    type("8");
    EXPECT_EQ(edit->Text(), u"8");
    EXPECT_EQ(edit->SelLength(), 0);

    press(VK_RIGHT, false, true); // Shift+Right selects everything too
    press(VK_BACK);
    EXPECT_EQ(edit->Text(), u"");
}

TEST_F(NumEdit, CopyAndPasteGoThroughTheSystemClipboard) {
    edit->SetText(u"12345");
    focusEdit();
    press('A', true);
    press('C', true);
    EXPECT_EQ(clipboardText(), std::optional<std::u16string>(u"12345"));

    ASSERT_TRUE(putOnClipboard(u"-9,876.5"));
    press('V', true); // over the selection: replaces the value
    EXPECT_EQ(edit->Text(), u"-9876.5");
    press('V', true); // without one: appended, then filtered as one text
    EXPECT_EQ(edit->Text(), u"-9876.5");

    press('A', true);
    press('X', true);
    EXPECT_EQ(edit->Text(), u"");
    EXPECT_EQ(clipboardText(), std::optional<std::u16string>(u"-9876.5"));
    edit->SetImageCopy(true);
    edit->SetText(u"1234");
    press('A', true);
    press('C', true);
    EXPECT_EQ(clipboardText(), std::optional<std::u16string>(u"1,234")) << "the display text";
}

TEST_F(NumEdit, TheCaretFollowsTheTypedTextAndLivesWithTheFocus) {
    edit->SetAlignment(taLeftJustify);
    focusEdit();
    GUITHREADINFO info = threadInfo();
    ASSERT_EQ(info.hwndCaret, edit->Handle());
    EXPECT_EQ(info.rcCaret.right - info.rcCaret.left, 1);
    EXPECT_EQ(info.rcCaret.bottom - info.rcCaret.top, edit->FontHeight());
    // Nothing typed: one pixel left of the empty text rectangle, at the left margin.
    EXPECT_EQ(info.rcCaret.left, edit->LeftMargin() - 1);

    int before = info.rcCaret.left;
    for (char digit : std::string("1234")) {
        type(std::string(1, digit));
        info = threadInfo();
        EXPECT_GT(info.rcCaret.left, before) << "after " << digit;
        before = info.rcCaret.left;
        // The caret stands just right of the last pixel drawn (past the glyph's right bearing).
        const Columns ink = inkColumns(*printClient(), RGB(0, 0, 0));
        ASSERT_TRUE(ink.any());
        EXPECT_GT(info.rcCaret.left, ink.last);
        EXPECT_LE(info.rcCaret.left, ink.last + 5);
    }

    SetFocus(other);
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == other; }));
    EXPECT_NE(threadInfo().hwndCaret, edit->Handle()) << "the caret outlives the focus";
}

TEST_F(NumEdit, AnInputMethodDisabledLeavesTheWindowWithoutAContext) {
    edit->SetImeMode(imDisable);
    focusEdit();
    HIMC context = ImmGetContext(edit->Handle());
    EXPECT_EQ(context, nullptr);
    if (context != nullptr) {
        ImmReleaseContext(edit->Handle(), context);
    }

    edit->SetImeMode(imDontCare);
    context = ImmGetContext(edit->Handle());
    ASSERT_NE(context, nullptr) << "the default context is not given back";
    // The composition window follows the caret.
    type("12");
    COMPOSITIONFORM place{};
    ImmGetCompositionWindow(context, &place);
    const GUITHREADINFO info = threadInfo();
    EXPECT_EQ(place.dwStyle, static_cast<DWORD>(CFS_POINT));
    EXPECT_EQ(place.ptCurrentPos.x, info.rcCaret.left);
    EXPECT_EQ(place.ptCurrentPos.y, info.rcCaret.top);
    ImmReleaseContext(edit->Handle(), context);
    edit->SetText(u"");

    // A full-width digit from the input method counts as the ASCII digit.
    SendMessageW(edit->Handle(), WM_IME_CHAR, 0xFF17, 1);
    EXPECT_EQ(edit->Text(), u"7");
    SendMessageW(edit->Handle(), WM_IME_CHAR, 0xFF0C, 1); // the full-width comma
    EXPECT_EQ(edit->Text(), u"7");
}

TEST_F(NumEdit, TheNumberIsDrawnAtTheRightInsideTheMarginOnTheScreenAsInPrint) {
    edit->SetColor(clWhite);
    edit->SetFontColor(clBlack);
    edit->SetText(u"1234");
    const RECT r = client();

    const auto printed = printClient();
    EXPECT_EQ(printed->Pixel(0, 0), RGB(255, 255, 255));
    const Columns ink = inkColumns(*printed, RGB(0, 0, 0));
    ASSERT_TRUE(ink.any()) << "no text drawn";
    // The number's rectangle ends one pixel short of the right margin.
    EXPECT_LE(ink.last, r.right - edit->RightMargin() - 2);
    EXPECT_GE(ink.last, r.right - edit->RightMargin() - 6);
    EXPECT_GT(ink.first, r.right / 3) << "not right-aligned";

    // The window's own paint shows the same pixels.
    RedrawWindow(edit->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Bitmap24 screen(r.right, r.bottom);
    const auto sameAsPrint = [&] {
        const HDC window = GetDC(edit->Handle());
        BitBlt(screen.Dc(), 0, 0, r.right, r.bottom, window, 0, 0, SRCCOPY);
        ReleaseDC(edit->Handle(), window);
        const Columns shown = inkColumns(screen, RGB(0, 0, 0));
        return shown.first == ink.first && shown.last == ink.last;
    };
    EXPECT_TRUE(pumpUntil(sameAsPrint));

    // Selected: the number in the highlight text colour on one highlight band.
    focusEdit();
    press('A', true);
    const auto selected = printClient();
    EXPECT_FALSE(inkColumns(*selected, RGB(0, 0, 0)).any());
    const Columns band = inkColumns(*selected, GetSysColor(COLOR_HIGHLIGHT));
    ASSERT_TRUE(band.any()) << "no highlight band";
    EXPECT_LE(band.first, ink.first);
    EXPECT_GE(band.last, ink.last);
    EXPECT_TRUE(inkColumns(*selected, GetSysColor(COLOR_HIGHLIGHTTEXT)).any());

    // Disabled: the disabled colour, whatever the selection.
    EnableWindow(edit->Handle(), FALSE);
    edit->SetDisabledColor(clRed);
    const auto disabled = printClient();
    EXPECT_FALSE(inkColumns(*disabled, GetSysColor(COLOR_HIGHLIGHT)).any());
    EXPECT_TRUE(inkColumns(*disabled, RGB(255, 0, 0)).any());
}

TEST_F(NumEdit, TabLeavesTheEditAndFocusMovesWithTheKeysThatAreSetToMoveIt) {
    edit->SetText(u"12");
    focusEdit();
    EXPECT_NE(edit->SelLength(), 0) << "entering selects everything";

    press(VK_TAB);
    EXPECT_EQ(GetFocus(), other);
    EXPECT_EQ(edit->SelLength(), 0) << "leaving clears the selection";
    press(VK_TAB, false, true);
    EXPECT_EQ(GetFocus(), edit->Handle());

    // Without EnterFocusMove, Enter is the dialog's.
    press(VK_RETURN);
    EXPECT_EQ(okCommands, 1);
    EXPECT_EQ(GetFocus(), edit->Handle());

    edit->SetEnterFocusMove(true);
    press(VK_RETURN);
    EXPECT_TRUE(pumpUntil([&] { return GetFocus() == other; }));
    EXPECT_EQ(okCommands, 1);

    focusEdit();
    press(VK_DOWN);
    EXPECT_EQ(GetFocus(), edit->Handle()) << "arrows move the focus only when set to";
    edit->SetArrowFocusMove(true);
    press(VK_DOWN);
    EXPECT_TRUE(pumpUntil([&] { return GetFocus() == other; }));
    focusEdit();
    edit->SetOptions(TSaNumEditOptions{eoArrowDown});
    press(VK_UP);
    EXPECT_EQ(GetFocus(), edit->Handle()) << "Up without eoArrowUp";
}

TEST_F(NumEdit, ADoubleClickOrADragSelectsEverythingAndASingleClickClearsIt) {
    edit->SetText(u"12");
    SetFocus(other);
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == other; }));

    const LPARAM at = MAKELPARAM(60, 8);
    PostMessageW(edit->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(edit->Handle(), WM_LBUTTONUP, 0, at);
    drain();
    EXPECT_EQ(GetFocus(), edit->Handle()) << "a click focuses the edit";
    EXPECT_EQ(edit->SelLength(), 0) << "a single click clears the selection";

    PostMessageW(edit->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageW(edit->Handle(), WM_LBUTTONUP, 0, at);
    drain();
    EXPECT_NE(edit->SelLength(), 0);

    PostMessageW(edit->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(edit->Handle(), WM_LBUTTONUP, 0, at);
    drain();
    EXPECT_EQ(edit->SelLength(), 0);
    // Dragging with the left button down across the number's columns selects it.
    const RECT r = client();
    const LPARAM overNumber = MAKELPARAM(r.right - 6, 8);
    PostMessageW(edit->Handle(), WM_MOUSEMOVE, 0, overNumber);
    drain();
    EXPECT_EQ(edit->SelLength(), 0) << "a move without the button";
    PostMessageW(edit->Handle(), WM_MOUSEMOVE, MK_LBUTTON, overNumber);
    drain();
    EXPECT_NE(edit->SelLength(), 0);
}

// The built-in menu as a second thread sees it: which items are enabled when it opens; then
// it presses `key` in it (a mnemonic character, or Escape as a key).
struct MenuSeen {
    bool opened = false;
    std::vector<bool> enabled;
};

MenuSeen driveMenu(wchar_t key) {
    MenuSeen seen;
    const auto end = Clock::now() + std::chrono::seconds(5);
    HWND menu = nullptr;
    while (Clock::now() < end) {
        menu = FindWindowW(L"#32768", nullptr);
        if (menu != nullptr && IsWindowVisible(menu)) {
            break;
        }
        menu = nullptr;
        Sleep(10);
    }
    if (menu == nullptr) {
        return seen;
    }
    seen.opened = true;
    const auto items = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
    for (int index = 0; index < GetMenuItemCount(items); ++index) {
        seen.enabled.push_back((GetMenuState(items, static_cast<UINT>(index), MF_BYPOSITION) &
                                (MF_GRAYED | MF_DISABLED)) == 0);
    }
    if (key == VK_ESCAPE) {
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 1);
    } else {
        PostMessageW(menu, WM_CHAR, key, 1);
    }
    return seen;
}

TEST_F(NumEdit, TheBuiltInMenuFocusesTheEditAndRunsItsItems) {
    edit->SetText(u"12");
    edit->SetAutoSelect(false);
    SetFocus(other);
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == other; }));

    // A right click on the unfocused edit focuses it; entering selects nothing here.
    MenuSeen seen;
    std::thread driver([&] { seen = driveMenu(VK_ESCAPE); });
    const LPARAM at = MAKELPARAM(60, 8);
    PostMessageW(edit->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, at);
    PostMessageW(edit->Handle(), WM_RBUTTONUP, 0, at);
    drain();
    driver.join();
    ASSERT_TRUE(seen.opened) << "no menu opened";
    EXPECT_EQ(GetFocus(), edit->Handle());
    // Undo, -, Cut, Copy, Paste, Delete, -, Select all: nothing selected, nothing to undo.
    ASSERT_EQ(seen.enabled.size(), 8u);
    EXPECT_FALSE(seen.enabled[0]);
    EXPECT_FALSE(seen.enabled[2]);
    EXPECT_FALSE(seen.enabled[3]);
    EXPECT_FALSE(seen.enabled[5]);
    EXPECT_TRUE(seen.enabled[7]);

    // From the keyboard, over a selection: Delete empties the value, Undo brings it back.
    press('A', true);
    for (wchar_t key : {L'd', L'u'}) {
        std::thread chooser([&] { seen = driveMenu(key); });
        PostMessageW(edit->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit->Handle()), -1);
        drain();
        chooser.join();
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(edit->Text(), key == L'd' ? u"" : u"12");
    }
    EXPECT_NE(edit->SelLength(), 0) << "an undo selects everything";
}

TEST_F(NumEdit, TheFrameAndTheFontChangeAroundTheSameValue) {
    edit->SetText(u"12");
    focusEdit();
    const HWND window = edit->Handle();
    EXPECT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    // The height follows the font: "M" and the two margins.
    EXPECT_EQ(client().bottom, edit->FontHeight() + 4);

    edit->SetBorderStyle(bsNone);
    EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & WS_BORDER, 0);
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.bottom - outer.top, edit->FontHeight() + 4) << "no frame around the text";
    edit->SetCtl3D(false);
    edit->SetBorderStyle(bsSingle);
    EXPECT_NE(GetWindowLongW(window, GWL_STYLE) & WS_BORDER, 0);
    EXPECT_EQ(edit->Text(), u"12");
    EXPECT_NE(edit->SelLength(), 0) << "the selection is kept";

    // A bold font while focused: a two-pixel caret of the new height.
    HFONT bold = JapaneseFont::create(JapaneseFont::Kind::Fixed, 24, true, NONANTIALIASED_QUALITY);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(bold), TRUE);
    const GUITHREADINFO info = threadInfo();
    EXPECT_EQ(info.hwndCaret, window);
    EXPECT_EQ(info.rcCaret.right - info.rcCaret.left, 2);
    EXPECT_EQ(info.rcCaret.bottom - info.rcCaret.top, edit->FontHeight());
    EXPECT_GT(edit->FontHeight(), 20);
    EXPECT_EQ(client().bottom, edit->FontHeight() + 4);
    edit->SetFont(font);
    DeleteObject(bold);
}

TEST_F(NumEdit, TheObjectOutlivesItsWindow) {
    edit->SetText(u"12");
    DestroyWindow(dialog);
    dialog = nullptr;
    EXPECT_EQ(edit->Handle(), nullptr);
    edit->SetText(u"345");
    edit->SetBorderStyle(bsNone);
    EXPECT_EQ(edit->Text(), u"345");
}

// A plain top-level window that runs IsDialogMessage in its loop, with the edit in a nested
// group after a button, as a hand-made form holds it.
class NumEditInPlainWindow : public NumEdit {
protected:
    HWND createForm() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"NumEditTestForm";
        RegisterClassW(&wc);
        const HWND form = CreateWindowExW(WS_EX_CONTROLPARENT, wc.lpszClassName, L"form",
                                          WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 160,
                                          nullptr, nullptr, wc.hInstance, nullptr);
        first = CreateWindowExW(0, L"BUTTON", L"first", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 160, 10,
                                80, 24, form, nullptr, wc.hInstance, nullptr);
        group = CreateWindowExW(WS_EX_CONTROLPARENT, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0,
                                150, 100, form, nullptr, wc.hInstance, nullptr);
        return form;
    }
    HWND controlParent() override { return group; }

    HWND first = nullptr;
    HWND group = nullptr;
};

TEST_F(NumEditInPlainWindow, TheKeysMoveTheFocusThroughANestedGroupInTabOrder) {
    focusEdit();
    press(VK_TAB);
    EXPECT_EQ(GetFocus(), other);
    press(VK_TAB, false, true);
    EXPECT_EQ(GetFocus(), edit->Handle());

    edit->SetArrowFocusMove(true);
    press(VK_DOWN);
    EXPECT_TRUE(pumpUntil([&] { return GetFocus() == other; }));
    focusEdit();
    press(VK_UP);
    EXPECT_TRUE(pumpUntil([&] { return GetFocus() == first; }));
}

} // namespace
