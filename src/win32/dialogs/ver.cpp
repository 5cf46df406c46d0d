/*
 * Builds and runs a modal about box: a bevelled panel with a shadowed program name, a version
 * line, an icon and two notice lines, and an OK button below it. Execute creates the window, then
 * the controls, then applies the scale, and only then shows the box and loops until it closes.
 * Controls start with zero size and get their bounds from Place; the name font, shadow offsets and
 * icon are remade in ScaleChanged. That font and icon belong to the object, which frees them after
 * its window.
 */
#include "win32/dialogs/ver.h"

#include "core/dialogs/AboutBoxText.h"
#include "win32/controls/JapaneseFont.h"
#include "win32/dialogs/DialogIcon.h"

namespace {

constexpr int PanelId = 100;
constexpr int ProgramIconId = 101;
constexpr int Label1Id = 102;
constexpr int Label2Id = 103;
constexpr const wchar_t* PanelClassName = L"TAboutBoxPanel";
// The icon's size and the name's font height at 96 dpi.
constexpr int ProgramIconSize = 32;
constexpr int NameFontHeight = 24;

// Copies unit by unit: wchar_t holds one UTF-16 unit on Windows, so surrogate pairs survive.
std::wstring toWide(std::u16string_view text) {
    return {text.begin(), text.end()};
}

HWND createChild(const wchar_t* className, std::wstring_view text, DWORD style, HWND parent,
                 int id) {
    // A view need not end in a null, which CreateWindowExW requires, hence the copy.
    const std::wstring caption(text);
    return CreateWindowExW(0, className, caption.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

RECT bounds(int left, int top, int width, int height) {
    return RECT{left, top, left + width, top + height};
}

void centreText(TShadowLabel& label) {
    label.SetAlignment(taCenter);
    label.SetLayout(TTextLayout::tlCenter);
    label.SetEllipsis(TEllipsis::elNone);
}

} // namespace

TAboutBox::TAboutBox(std::wstring_view versionText) : FVersionText(versionText) {}

TAboutBox::~TAboutBox() {
    DestroyHandle(); // the window goes before the font and icon it shows
    DeleteObject(FNameFont);
    DialogIcon::release(FProgramIcon);
}

void TAboutBox::RegisterPanelClassOnce() {
    // The static's initialiser runs once per process, so later boxes reuse the class instead of
    // registering it again.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &TAboutBox::PanelProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A class brush given as a system colour is its index plus one, so that index 0 differs
        // from a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = PanelClassName;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

void TAboutBox::Execute(HWND owner) {
    // Creation succeeds once per object, so a second Execute returns here without showing
    // anything.
    if (!CreateDialogWindow(ClassName, toWide(AboutBoxText::Title), ClientWidth, ClientHeight,
                            owner)) {
        return;
    }
    CreateControls();
    // Needs the controls to exist, since it sends them their font, offsets and icon.
    ScaleChanged();
    FormCreate();

    ShowOver(owner);
    SetFocus(OKButton);
    RunModal();
}

void TAboutBox::CreateControls() {
    RegisterPanelClassOnce();
    // WS_EX_CONTROLPARENT makes dialog keyboard navigation look inside the panel.
    Panel1 = CreateWindowExW(WS_EX_CONTROLPARENT, PanelClassName, L"",
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, Handle(),
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(PanelId)),
                             GetModuleHandleW(nullptr), nullptr);
    Place(Panel1, bounds(7, 8, 281, 145));

    ShadowLabel1.SetCaption(toWide(AboutBoxText::ProgramName));
    ShadowLabel1.SetFontColor(clBlue);
    centreText(ShadowLabel1);
    ShadowLabel1.Highlight().SetColor(clWhite);
    ShadowLabel1.Create(Panel1, 0, 0, 0, 0);
    Place(ShadowLabel1.Handle(), bounds(9, 16, 265, 25));

    Version.SetFontColor(clBlack);
    centreText(Version);
    Version.Highlight().SetColor(clWhite);
    Version.Create(Panel1, 0, 0, 0, 0);
    Place(Version.Handle(), bounds(9, 54, 265, 12));

    // The opaque name label overlaps the icon's place; the icon stays in front of it.
    ProgramIcon = createChild(L"STATIC", L"", SS_ICON | WS_CLIPSIBLINGS, Panel1, ProgramIconId);
    Place(ProgramIcon, bounds(16, 16, ProgramIconSize, ProgramIconSize));
    // The two do overlap: the icon spans 16 to 48 both ways, the label 9 to 274 across and 16 to
    // 41 down.
    SetWindowPos(ProgramIcon, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    Label1 = createChild(L"STATIC", toWide(AboutBoxText::NoticeLine1), SS_CENTER | SS_NOPREFIX,
                         Panel1, Label1Id);
    Place(Label1, bounds(82, 88, 117, 12));
    Label2 = createChild(L"STATIC", toWide(AboutBoxText::NoticeLine2), SS_CENTER | SS_NOPREFIX,
                         Panel1, Label2Id);
    Place(Label2, bounds(88, 104, 105, 12));
    // A child of the dialog, not of the panel: its WM_COMMAND goes to its parent, and PanelProc
    // would not act on it.
    OKButton = createChild(L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, Handle(), IDOK);
    Place(OKButton, bounds(112, 160, 70, 25));
}

// The name's own font, the labels' offsets and the icon, at the dialog's scale; the places and
// the window's font are the layout's.
void TAboutBox::ScaleChanged() {
    const HFONT oldNameFont = FNameFont;
    // At 144 dpi the height of 24 becomes 36. The old font is deleted only after the label has the
    // new one, so the label never holds a deleted font.
    FNameFont = JapaneseFont::create(JapaneseFont::Kind::Fixed, Scaled(NameFontHeight), true);
    ShadowLabel1.SetFont(FNameFont);
    DeleteObject(oldNameFont);
    ShadowLabel1.Highlight().SetOffsetLeft(Scaled(-1));
    ShadowLabel1.Highlight().SetOffsetTop(Scaled(-2));
    ShadowLabel1.Shadow().SetOffsetTop(Scaled(2));
    Version.Highlight().SetOffsetLeft(Scaled(-1));
    Version.Highlight().SetOffsetTop(Scaled(-1));

    // The 32 x 32 icon, scaled with the rest of the layout.
    const HICON oldIcon = FProgramIcon;
    FProgramIcon = DialogIcon::load(Scaled(ProgramIconSize));
    // The static control does not own its icon, so the previous one is released by hand once it is
    // replaced.
    SendMessageW(ProgramIcon, STM_SETICON, reinterpret_cast<WPARAM>(FProgramIcon), 0);
    const RECT icon = Scaled(bounds(16, 16, ProgramIconSize, ProgramIconSize));
    // An SS_ICON control can resize itself to the icon it receives, so its bounds are set again;
    // at 144 dpi that is 48 x 48 at (24, 24).
    SetWindowPos(ProgramIcon, HWND_TOP, icon.left, icon.top, icon.right - icon.left,
                 icon.bottom - icon.top, SWP_NOACTIVATE);
    DialogIcon::release(oldIcon);
}

void TAboutBox::FormCreate() {
    // The cast relies on both character types being 16 bits wide here; the explicit size means no
    // terminator is needed.
    Version.SetCaption(toWide(AboutBoxText::versionLine(std::u16string_view(
        reinterpret_cast<const char16_t*>(FVersionText.data()), FVersionText.size()))));
}

void TAboutBox::OKButtonClick() {
    Close();
}

// Only the low word, the command's identifier, is compared, so a click and a key press take the
// same path.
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
        // BF_RECT without BF_MIDDLE draws just the edges; the interior keeps the class brush's
        // fill.
        DrawEdge(dc, &r, BDR_RAISEDOUTER | BDR_SUNKENINNER, BF_RECT);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Blocks until the box closes, so the local object outlives its window's message loop.
void ShowAboutBox(HWND owner, std::wstring_view version) {
    TAboutBox box(version);
    box.Execute(owner);
}
