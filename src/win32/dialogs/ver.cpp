#include "win32/dialogs/ver.h"

#include "core/dialogs/AboutBoxText.h"
#include "win32/controls/JapaneseFont.h"
#include "win32/dialogs/DialogIcon.h"
#include "win32/dialogs/DialogOwner.h"

namespace {

constexpr int PanelId = 100;
constexpr int ProgramIconId = 101;
constexpr int Label1Id = 102;
constexpr int Label2Id = 103;
constexpr const wchar_t* PanelClassName = L"TAboutBoxPanel";
constexpr DWORD WindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

std::wstring toWide(std::u16string_view text) {
    return {text.begin(), text.end()};
}

HWND createChild(const wchar_t* className, std::wstring_view text, DWORD style, int left, int top,
                 int width, int height, HWND parent, int id, HFONT font) {
    const std::wstring caption(text);
    HWND child =
        CreateWindowExW(0, className, caption.c_str(), WS_CHILD | WS_VISIBLE | style, left, top,
                        width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

void centreText(TShadowLabel& label) {
    label.SetAlignment(taCenter);
    label.SetLayout(TTextLayout::tlCenter);
    label.SetEllipsis(TEllipsis::elNone);
}

} // namespace

TAboutBox::TAboutBox(std::wstring_view versionText) : FVersionText(versionText) {}

TAboutBox::~TAboutBox() {
    if (FHandle != nullptr) {
        DestroyWindow(FHandle);
    }
    DeleteObject(FFont);
    DeleteObject(FNameFont);
    DialogIcon::release(FIcon);
    DialogIcon::release(FSmallIcon);
}

void TAboutBox::RegisterClassesOnce() {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &TAboutBox::WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = ClassName;
        bool ok = RegisterClassExW(&wc) != 0;
        wc.lpfnWndProc = &TAboutBox::PanelProc;
        wc.lpszClassName = PanelClassName;
        ok = RegisterClassExW(&wc) != 0 && ok;
        return ok;
    }();
    (void)registered;
}

void TAboutBox::Execute(HWND owner) {
    if (FHandle != nullptr || FFont != nullptr) {
        return; // one showing per box, as each menu choice makes a new one
    }
    RegisterClassesOnce();
    FOwner = owner;
    FFont = JapaneseFont::create(JapaneseFont::Kind::Proportional, 12, false);
    FNameFont = JapaneseFont::create(JapaneseFont::Kind::Fixed, 24, true);
    FIcon = DialogIcon::load(GetSystemMetrics(SM_CXICON));
    FSmallIcon = DialogIcon::load(GetSystemMetrics(SM_CXSMICON));

    RECT frame{0, 0, ClientWidth, ClientHeight};
    AdjustWindowRectEx(&frame, WindowStyle, FALSE, WS_EX_DLGMODALFRAME);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    const std::wstring title = toWide(AboutBoxText::Title);
    FHandle = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, ClassName, title.c_str(),
                              WindowStyle, left, top, width, height, DialogOwner::handle(), nullptr,
                              GetModuleHandleW(nullptr), this);
    if (FHandle == nullptr) {
        return;
    }
    SendMessageW(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon));
    SendMessageW(FHandle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(FSmallIcon));
    CreateControls();
    FormCreate();

    if (owner != nullptr) {
        EnableWindow(owner, FALSE);
    }
    ShowWindow(FHandle, SW_SHOW);
    SetFocus(OKButton);
    RunModalLoop();
}

void TAboutBox::CreateControls() {
    Panel1 = CreateWindowExW(WS_EX_CONTROLPARENT, PanelClassName, L"",
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 7, 8, 281, 145, FHandle,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(PanelId)),
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(Panel1, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);

    ShadowLabel1.SetCaption(toWide(AboutBoxText::ProgramName));
    ShadowLabel1.SetFont(FNameFont);
    ShadowLabel1.SetFontColor(clBlue);
    centreText(ShadowLabel1);
    ShadowLabel1.Highlight().SetColor(clWhite);
    ShadowLabel1.Highlight().SetOffsetLeft(-1);
    ShadowLabel1.Highlight().SetOffsetTop(-2);
    ShadowLabel1.Shadow().SetOffsetTop(2);
    ShadowLabel1.Create(Panel1, 9, 16, 265, 25);

    Version.SetFont(FFont);
    Version.SetFontColor(clBlack);
    centreText(Version);
    Version.Highlight().SetColor(clWhite);
    Version.Highlight().SetOffsetLeft(-1);
    Version.Highlight().SetOffsetTop(-1);
    Version.Create(Panel1, 9, 54, 265, 12);

    // The opaque name label overlaps the icon's place; the icon stays in front of it.
    ProgramIcon = createChild(L"STATIC", L"", SS_ICON | WS_CLIPSIBLINGS, 16, 16, 32, 32, Panel1,
                              ProgramIconId, FFont);
    SendMessageW(ProgramIcon, STM_SETICON, reinterpret_cast<WPARAM>(FIcon), 0);
    SetWindowPos(ProgramIcon, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    Label1 = createChild(L"STATIC", toWide(AboutBoxText::NoticeLine1), SS_CENTER | SS_NOPREFIX, 82,
                         88, 117, 12, Panel1, Label1Id, FFont);
    Label2 = createChild(L"STATIC", toWide(AboutBoxText::NoticeLine2), SS_CENTER | SS_NOPREFIX, 88,
                         104, 105, 12, Panel1, Label2Id, FFont);
    OKButton = createChild(L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 112, 160, 70, 25,
                           FHandle, IDOK, FFont);
}

void TAboutBox::FormCreate() {
    Version.SetCaption(toWide(AboutBoxText::versionLine(std::u16string_view(
        reinterpret_cast<const char16_t*>(FVersionText.data()), FVersionText.size()))));
}

void TAboutBox::OKButtonClick() {
    Close();
}

void TAboutBox::Close() {
    if (FHandle == nullptr) {
        return;
    }
    // The owner is enabled before the box goes, so that the activation returns to it.
    if (FOwner != nullptr) {
        EnableWindow(FOwner, TRUE);
    }
    DestroyWindow(FHandle);
}

void TAboutBox::RunModalLoop() {
    MSG msg;
    while (FHandle != nullptr) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // A quit request belongs to the program's own loop: hand it on after closing.
            Close();
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1) {
            Close();
            break;
        }
        if (FHandle != nullptr && IsDialogMessageW(FHandle, &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

LRESULT CALLBACK TAboutBox::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* box = static_cast<TAboutBox*>(create->lpCreateParams);
        box->FHandle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(box));
    }
    auto* self = reinterpret_cast<TAboutBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->FHandle = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT TAboutBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case DM_GETDEFID:
        return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_COMMAND:
        // The OK button, Enter (the default button) and Esc (the cancel command).
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            OKButtonClick();
            return 0;
        }
        break;
    case WM_CLOSE:
        Close();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(FHandle, message, wParam, lParam);
}

LRESULT CALLBACK TAboutBox::PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // Outer bevel raised, inner bevel lowered.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r;
        GetClientRect(window, &r);
        DrawEdge(dc, &r, BDR_RAISEDOUTER | BDR_SUNKENINNER, BF_RECT);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void ShowAboutBox(HWND owner, std::wstring_view version) {
    TAboutBox box(version);
    box.Execute(owner);
}
