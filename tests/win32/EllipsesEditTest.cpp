// The ellipsis edit in a window of the test's own thread, driven with its window messages and
// read back from its windows.
#include "core/controls/EllipsesModel.h"
#include "win32/controls/EllipsEd.h"
#include "win32/controls/EllipsesButton.h"
#include "win32/controls/JapaneseFont.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the thread's messages until `condition` holds or two seconds have passed.
bool pumpUntil(const std::function<bool()>& condition) {
    // The deadline is looked at only between batches: the inner loop first empties the queue, so
    // one slow handler can run past the two seconds. A condition that already holds returns at
    // once, without handling any message.
    const auto end = Clock::now() + std::chrono::seconds(2);
    while (!condition() && Clock::now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
    return condition();
}

// Runs every message posted so far.
void pump() {
    // Posted messages are handled in the order they were posted, so once the marker's own message
    // is gone, those posted before it have been dispatched. A message-only window gives the marker
    // a handle that no other message is posted to.
    const HWND marker = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    bool seen = false;
    PostMessageW(marker, WM_NULL, 0, 0);
    pumpUntil([&] {
        MSG msg;
        // PM_NOREMOVE only looks. The first check finds the marker's message still queued and
        // gives false, pumpUntil then dispatches it, and the next check finds nothing and ends the
        // wait.
        seen = seen || PeekMessageW(&msg, marker, WM_NULL, WM_NULL, PM_NOREMOVE) == FALSE;
        return seen;
    });
    DestroyWindow(marker);
}

int widthOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r.right - r.left;
}

int heightOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r.bottom - r.top;
}

// Holds Ctrl (and maybe Shift) in the thread's key state while a key is handled.
void setModifiers(bool control, bool shift) {
    BYTE keys[256] = {};
    // The other keys keep their present state, since SetKeyboardState replaces the whole table.
    // The high bit, 0x80, marks a key as down.
    GetKeyboardState(keys);
    keys[VK_CONTROL] = control ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Sends the three messages of an Enter press straight to the edit's window procedure. They bypass
// the queue, so TranslateMessage never makes the character and it is sent by hand: a line feed
// with Ctrl held, a carriage return without. The modifiers are cleared at the end so that later
// key handling does not see them as held.
void pressEnter(HWND edit, bool control, bool shift) {
    setModifiers(control, shift);
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    SendMessageW(edit, WM_CHAR, control ? L'\n' : L'\r', 1);
    SendMessageW(edit, WM_KEYUP, VK_RETURN, 0xC0000001);
    setModifiers(false, false);
}

// Builds a visible form holding the ellipsis edit and a plain edit, which gives the focus
// somewhere else to go. The click handler records how often it ran and for which edit.
class EllipsesEditTest : public testing::Test {
protected:
    EllipsesEditTest() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"EllipsesEditTestForm";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        // This runs for each test. Once the class exists, registering it again fails without harm,
        // and the window is created from the name already registered.
        RegisterClassW(&wc);
        form = CreateWindowExW(WS_EX_CONTROLPARENT, wc.lpszClassName, L"form",
                               WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400, 160, nullptr, nullptr,
                               wc.hInstance, nullptr);
        other = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                10, 80, 100, 20, form, nullptr, wc.hInstance, nullptr);
        font = JapaneseFont::create(JapaneseFont::Kind::Proportional, 12, false);
        // The rectangle is 296 wide, a width the height test asks for again. The 20 pixels of
        // height are only a request, as the control takes its height from the font.
        edit = std::make_unique<TEllipsesEdit>(form, RECT{10, 10, 306, 30});
        edit->SetFont(font);
        edit->OnButtonClick = [this](TEllipsesEdit& sender) {
            ++clicks;
            clickedBy = &sender;
        };
        SetForegroundWindow(form);
        pump();
    }
    ~EllipsesEditTest() override {
        // The edit object goes while its parent window still exists, and the font is deleted last,
        // when no control is left to use it.
        edit.reset();
        DestroyWindow(form);
        DeleteObject(font);
    }

    // Waits until the focus has really moved and runs messages posted meanwhile. A timeout is not
    // reported here; it shows up in the checks that follow.
    void focusEdit() {
        SetFocus(edit->EditHandle());
        pumpUntil([&] { return GetFocus() == edit->EditHandle(); });
    }
    void focusOther() {
        SetFocus(other);
        pumpUntil([&] { return GetFocus() == other; });
    }

    HWND form = nullptr;
    HWND other = nullptr;
    HFONT font = nullptr;
    std::unique_ptr<TEllipsesEdit> edit;
    int clicks = 0;
    TEllipsesEdit* clickedBy = nullptr;
};

TEST_F(EllipsesEditTest, TheButtonShowsByStyleAndFocusAndTheTextEndsLeftOfIt) {
    const int arrow = GetSystemMetrics(SM_CXHSCROLL);
    struct Case {
        TEditStyle style;
        bool focused;
        bool shown;
    };
    // Unfocused and focused cases alternate, so each one makes a real focus change instead of
    // finding the focus already in place.
    const Case cases[] = {
        {TEditStyle::esNormal, false, false},        {TEditStyle::esNormal, true, false},
        {TEditStyle::esEllipses, false, false},      {TEditStyle::esEllipses, true, true},
        {TEditStyle::esAlwaysEllipses, false, true}, {TEditStyle::esAlwaysEllipses, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.style)) + (c.focused ? " focused" : ""));
        edit->SetEditStyle(c.style);
        c.focused ? focusEdit() : focusOther();
        RECT client{};
        GetClientRect(edit->Handle(), &client);
        const int buttonWidth = widthOf(edit->Button().Handle());
        // With an arrow width of 17 the shown button is 18 wide. In a 296-pixel control it starts
        // at 296 - 17 - 5 = 274 and so ends at 292. If the client area is 292 wide, the edit
        // inside is 292 - 2 - 20 = 270 wide.
        EXPECT_EQ(buttonWidth, c.shown ? arrow + 1 : 0);
        // The edit window inside ends 2 pixels short of the client area, and 2 more plus the
        // button's width short when the button shows.
        EXPECT_EQ(widthOf(edit->EditHandle()), client.right - 2 - (c.shown ? buttonWidth + 2 : 0));
        if (c.shown) {
            RECT button{};
            GetWindowRect(edit->Button().Handle(), &button);
            // Treats the RECT as two points, turning its screen coordinates into the control's
            // client coordinates.
            MapWindowPoints(nullptr, edit->Handle(), reinterpret_cast<POINT*>(&button), 2);
            EXPECT_EQ(button.left, widthOf(edit->Handle()) - arrow - 5);
            EXPECT_EQ(button.top, 0);
            EXPECT_EQ(button.bottom - button.top, heightOf(edit->Handle()) - 4);
        }
    }
}

TEST_F(EllipsesEditTest, TheHeightFollowsTheFontWhateverIsSet) {
    const int height = heightOf(edit->Handle());
    TEXTMETRICW metrics{};
    HDC dc = GetDC(nullptr);
    // The metrics are those of the font selected in the DC, so the control's font goes in for the
    // call and the old one goes back before the DC is released.
    const HGDIOBJ old = SelectObject(dc, font);
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Taller than the font by the border and a quarter of the smaller font's height.
    EXPECT_GT(height, metrics.tmHeight + 4);
    // Asks for 40 pixels of height: the width must be taken and the height refused.
    SetWindowPos(edit->Handle(), nullptr, 0, 0, 296, 40, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(heightOf(edit->Handle()), height);
    EXPECT_EQ(widthOf(edit->Handle()), 296);
}

TEST_F(EllipsesEditTest, EnterKeepsTheTextAndCtrlEnterAloneClicksAShownButton) {
    edit->SetEditStyle(TEditStyle::esEllipses);
    edit->SetText(u"abc");
    // In the esEllipses style the button shows only with the focus, and Ctrl+Enter clicks only a
    // shown button.
    focusEdit();
    SendMessageW(edit->EditHandle(), EM_SETSEL, 1, 1);

    pressEnter(edit->EditHandle(), false, false);
    EXPECT_EQ(edit->Text(), u"abc");
    // Neither start value is a possible answer for a three-letter text, so a call that wrote
    // nothing would fail the checks. The caret stood at 1, so a selection from 0 to 3 shows that
    // Enter selected everything.
    DWORD from = 9;
    DWORD to = 9;
    SendMessageW(edit->EditHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                 reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0U);
    EXPECT_EQ(to, 3U);
    EXPECT_EQ(clicks, 0);

    pressEnter(edit->EditHandle(), true, true);
    EXPECT_EQ(clicks, 0) << "Ctrl+Shift+Enter clicked";
    pressEnter(edit->EditHandle(), true, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickedBy, edit.get());
    EXPECT_EQ(edit->Text(), u"abc");

    // A plain edit has no button to click.
    edit->SetEditStyle(TEditStyle::esNormal);
    pressEnter(edit->EditHandle(), true, false);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EllipsesEditTest, AMouseClickOnTheButtonCountsOnlyWhenReleasedOverIt) {
    edit->SetEditStyle(TEditStyle::esAlwaysEllipses);
    TEllipsesButton& button = edit->Button();
    const LPARAM inside = MAKELPARAM(3, 3);
    // The negative x is packed into the low 16 bits and has to be read back as signed, which puts
    // the release 20 pixels left of the button.
    const LPARAM outside = MAKELPARAM(-20, 3);

    SendMessageW(button.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, inside);
    EXPECT_TRUE(button.DownFlag());
    // A release outside still ends the press: the button comes up, but no click is counted.
    SendMessageW(button.Handle(), WM_LBUTTONUP, 0, outside);
    EXPECT_FALSE(button.DownFlag());
    EXPECT_EQ(clicks, 0);

    SendMessageW(button.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, inside);
    SendMessageW(button.Handle(), WM_LBUTTONUP, 0, inside);
    EXPECT_FALSE(button.DownFlag());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickedBy, edit.get());
}

TEST_F(EllipsesEditTest, FirstCharUpperCapitalisesWhatBecomesTheFirstLetter) {
    edit->SetFirstCharUpper(true);
    focusEdit();
    struct Case {
        std::u16string before;
        int selectFrom;
        int selectTo;
        wchar_t typed;
        std::u16string after;
    };
    // A letter is raised only where it becomes the first character: in an empty text or over a
    // full selection. Typing b after x leaves both small, which also shows that SetText alone does
    // not capitalise, and a digit passes unchanged.
    const Case cases[] = {
        {u"", 0, 0, L'a', u"A"},
        {u"x", 1, 1, L'b', u"xb"},
        {u"xyz", 0, 3, L'q', u"Q"},
        {u"", 0, 0, L'1', u"1"},
    };
    for (const Case& c : cases) {
        edit->SetText(c.before);
        SendMessageW(edit->EditHandle(), EM_SETSEL, static_cast<WPARAM>(c.selectFrom), c.selectTo);
        SendMessageW(edit->EditHandle(), WM_CHAR, c.typed, 1);
        EXPECT_EQ(edit->Text(), c.after);
    }
    // Leaving the edit capitalises the first letter; switching the property on does at once.
    edit->SetText(u"abc");
    focusOther();
    EXPECT_EQ(edit->Text(), u"Abc");
    // Switched off first, so that def is stored as it is and the next call is a real change from
    // off to on.
    edit->SetFirstCharUpper(false);
    edit->SetText(u"def");
    edit->SetFirstCharUpper(true);
    EXPECT_EQ(edit->Text(), u"Def");
}

TEST_F(EllipsesEditTest, TheBackgroundFollowsTheFocusFromLoadCompletionOn) {
    edit->SetColor(clYellow);
    edit->SetDeactiveColor(clWhite);
    // The edit is not focused yet, so finishing the load picks the unfocused colour, white.
    edit->Loaded();
    EXPECT_EQ(edit->Color(), clWhite);
    focusEdit();
    EXPECT_EQ(edit->Color(), clYellow);
    focusOther();
    EXPECT_EQ(edit->Color(), clWhite);
    // Drawn in that colour: the edit's background where no text is.
    focusEdit();
    // RDW_UPDATENOW paints before the call returns, so the pixel read next is current.
    // RDW_ALLCHILDREN is needed because the pixel belongs to the edit window inside the control.
    RedrawWindow(edit->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC dc = GetDC(edit->EditHandle());
    // Samples near the top right corner, inside the edit window. The text was never set, so no
    // glyph can cover the spot.
    const COLORREF drawn = GetPixel(dc, widthOf(edit->EditHandle()) - 3, 3);
    ReleaseDC(edit->EditHandle(), dc);
    EXPECT_EQ(drawn, RGB(255, 255, 0));
}

// Made in code and never loaded, the edit has no focused colour of its own: it stays white
// rather than turning black under black text.
TEST_F(EllipsesEditTest, ACodeMadeEditStaysWhiteWhenFocused) {
    // Neither SetColor nor Loaded has been called here, so the focus change works with the colours
    // the edit was constructed with.
    focusEdit();
    EXPECT_EQ(edit->Color(), clWhite);
}

} // namespace
