#include "win32/dialogs/ver.h"

#include "core/dialogs/AboutBoxText.h"
#include "win32/controls/JapaneseFont.h"

namespace {

constexpr int PanelId = 100;
constexpr int ProgramIconId = 101;
constexpr int Label1Id = 102;
constexpr int Label2Id = 103;
constexpr const wchar_t* PanelClassName = L"TAboutBoxPanel";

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
    DestroyHandle(); // the window goes before the font it shows
    DeleteObject(FNameFont);
}

void TAboutBox::RegisterPanelClassOnce() {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &TAboutBox::PanelProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = PanelClassName;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

void TAboutBox::Execute(HWND owner) {
    if (!CreateDialogWindow(ClassName, toWide(AboutBoxText::Title), ClientWidth, ClientHeight)) {
        return;
    }
    FNameFont = JapaneseFont::create(JapaneseFont::Kind::Fixed, 24, true);
    CreateControls();
    FormCreate();

    ShowOver(owner);
    SetFocus(OKButton);
    RunModal();
}

void TAboutBox::CreateControls() {
    RegisterPanelClassOnce();
    Panel1 = CreateWindowExW(WS_EX_CONTROLPARENT, PanelClassName, L"",
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 7, 8, 281, 145, Handle(),
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(PanelId)),
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(Panel1, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);

    ShadowLabel1.SetCaption(toWide(AboutBoxText::ProgramName));
    ShadowLabel1.SetFont(FNameFont);
    ShadowLabel1.SetFontColor(clBlue);
    centreText(ShadowLabel1);
    ShadowLabel1.Highlight().SetColor(clWhite);
    ShadowLabel1.Highlight().SetOffsetLeft(-1);
    ShadowLabel1.Highlight().SetOffsetTop(-2);
    ShadowLabel1.Shadow().SetOffsetTop(2);
    ShadowLabel1.Create(Panel1, 9, 16, 265, 25);

    Version.SetFont(Font());
    Version.SetFontColor(clBlack);
    centreText(Version);
    Version.Highlight().SetColor(clWhite);
    Version.Highlight().SetOffsetLeft(-1);
    Version.Highlight().SetOffsetTop(-1);
    Version.Create(Panel1, 9, 54, 265, 12);

    // The opaque name label overlaps the icon's place; the icon stays in front of it.
    ProgramIcon = createChild(L"STATIC", L"", SS_ICON | WS_CLIPSIBLINGS, 16, 16, 32, 32, Panel1,
                              ProgramIconId, Font());
    SendMessageW(ProgramIcon, STM_SETICON, reinterpret_cast<WPARAM>(Icon()), 0);
    SetWindowPos(ProgramIcon, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    Label1 = createChild(L"STATIC", toWide(AboutBoxText::NoticeLine1), SS_CENTER | SS_NOPREFIX, 82,
                         88, 117, 12, Panel1, Label1Id, Font());
    Label2 = createChild(L"STATIC", toWide(AboutBoxText::NoticeLine2), SS_CENTER | SS_NOPREFIX, 88,
                         104, 105, 12, Panel1, Label2Id, Font());
    OKButton = createChild(L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 112, 160, 70, 25,
                           Handle(), IDOK, Font());
}

void TAboutBox::FormCreate() {
    Version.SetCaption(toWide(AboutBoxText::versionLine(std::u16string_view(
        reinterpret_cast<const char16_t*>(FVersionText.data()), FVersionText.size()))));
}

void TAboutBox::OKButtonClick() {
    Close();
}

LRESULT TAboutBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The OK button, Enter (the default button) and Esc (the cancel command).
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        OKButtonClick();
        return 0;
    }
    return TModalDialog::WndProc(message, wParam, lParam);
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
