#include "win32/dialogs/Setting.h"

#include "core/app/AppIdentity.h"
#include "win32/controls/ControlAccessible.h"
#include "win32/controls/DialogKeys.h"
#include "win32/controls/EllipsEd.h"
#include "win32/controls/SaNumEdit.h"
#include "win32/controls/SystemBeep.h"
#include "win32/controls/WideText.h"
#include "win32/dialogs/ClickCheckBox.h"
#include "win32/dialogs/DialogPanel.h"

#include <commdlg.h>
#include <imm.h>
#include <oleacc.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int TitleRowHeight = 12;
// The numeric edit's margins at 96 dpi, on each side.
constexpr int NumEditMargin = 2;
// Shows why the settings file could not be read, once the dialog is on the screen.
constexpr UINT WM_SHOWLOADERROR = WM_APP + 1;

RECT bounds(int left, int top, int width, int height) {
    return RECT{left, top, left + width, top + height};
}

std::u16string windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(window, buffer.data(), length + 1);
    return {buffer.begin(), buffer.begin() + length};
}

void setWindowText(HWND window, std::u16string_view text) {
    SetWindowTextW(window, wideString(text).c_str());
}

void enable(HWND window, bool enabled) {
    EnableWindow(window, enabled ? TRUE : FALSE);
}

// Keyboard input in the window goes past the input method.
void disableInputMethod(HWND window) {
    ImmAssociateContextEx(window, nullptr, 0);
}

// The text of the list's selected row; nothing when none is selected.
std::optional<std::u16string> selectedRowText(HWND list) {
    const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (row == LB_ERR || length == LB_ERR) {
        return std::nullopt;
    }
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    return fromWide(text.data());
}

std::wstring programTitle() {
    return wideString(AppIdentity::ProgramName);
}

} // namespace

TfmSetting::TfmSetting(std::filesystem::path settingsFile) : FModel(std::move(settingsFile)) {}

TfmSetting::~TfmSetting() {
    DestroyHandle(); // the window goes before its controls
}

void TfmSetting::ShowModal(HWND owner) {
    if (!CreateDialogWindow(ClassName, L"Hovra設定", ClientWidth, ClientHeight, owner)) {
        return;
    }
    // "キャンセル" is not a cancel button: Esc in the edits is refused like other keys.
    Win32DialogKeys::markNoCancelButton(Handle());
    CreateControls();
    ScaleChanged();
    FormCreate();

    ShowOver(owner);
    SetForegroundWindow(Handle());
    // The first control in tab order takes the focus: the shift edit.
    edtZure->SetFocus();
    if (!FModel.loadError().empty()) {
        PostMessageW(Handle(), WM_SHOWLOADERROR, 0, 0);
    }
    RunModal();
}

HWND TfmSetting::CreateChild(const wchar_t* className, const std::wstring& text, DWORD style,
                             DWORD exStyle, const RECT& r, HWND parent, int id) {
    HWND child = CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | style, 0, 0, 0, 0,
                                 parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    Place(child, r);
    return child;
}

HWND TfmSetting::CreateLabel(const std::wstring& text, DWORD style, RECT r, HWND parent) {
    HWND label = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | style | SS_NOPREFIX, 0, 0,
                                 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(-1)),
                                 GetModuleHandleW(nullptr), nullptr);
    Place(label, r, true);
    return label;
}

void TfmSetting::CreateControls() {
    // Created in tab order: in the window the display group, the button panel, the list group;
    // inside each its controls in their order, the labels last.
    CreateDisplayGroup();
    CreateButtonPanel();
    CreateExclusionGroup();
    DescribeToScreenReaders();
}

// Screen readers name each edit and the list as their labels show them on the screen (the
// labels come after their controls, where the system's own objects do not look for them); the
// list's value is its selected title.
void TfmSetting::DescribeToScreenReaders() {
    edtZure->SetAccessibleName(std::u16string(SettingModel::ShiftEditName));
    edtDigitalFile->SetAccessibleName(windowText(Label2));
    TControlAccessible::Description title;
    title.Name = [label = windowText(Label1)] { return label; };
    title.Value = [edit = edtTtl] { return std::optional<std::u16string>(windowText(edit)); };
    TControlAccessible::Attach(edtTtl, std::move(title));
    TControlAccessible::Description list;
    list.Role = ROLE_SYSTEM_LIST;
    list.Name = [group = windowText(GroupBox2->Handle())] { return group; };
    list.Value = [rows = lboxTitle] { return selectedRowText(rows); };
    TControlAccessible::Attach(lboxTitle, std::move(list));
}

void TfmSetting::CreateDisplayGroup() {
    const RECT groupBounds = bounds(0, 0, ClientWidth, 209);
    GroupBox1 = std::make_unique<TDialogPanel>(Handle(), Scaled(groupBounds),
                                               TDialogPanel::TFrame::GroupBox, L"表示関連");
    Place(GroupBox1->Handle(), groupBounds);
    const HWND group = GroupBox1->Handle();

    // A whole number of at most three digits, no sign.
    const RECT zureBounds = bounds(129, 148, 49, 20);
    edtZure = std::make_unique<TSaNumEdit>(group, Scaled(zureBounds));
    Place(edtZure->Handle(), zureBounds);
    edtZure->SetIntegerLength(3);
    edtZure->SetDecimalLength(0);
    edtZure->SetMinus(false);
    edtZure->SetImeMode(imDisable);

    // The bitmap-font row is kept but never shown: its value is read and written back as is.
    const RECT fileBounds = bounds(129, 116, 296, 20);
    edtDigitalFile = std::make_unique<TEllipsesEdit>(group, Scaled(fileBounds));
    Place(edtDigitalFile->Handle(), fileBounds);
    edtDigitalFile->SetEditStyle(TEditStyle::esAlwaysEllipses);
    edtDigitalFile->SetColor(clWhite);
    edtDigitalFile->SetDeactiveColor(clWhite);
    edtDigitalFile->OnButtonClick = [this](TEllipsesEdit&) { edtDigitalFileButtonClick(); };
    edtDigitalFile->Loaded();
    edtDigitalFile->SetVisible(false);

    const auto checkBox = [&](const wchar_t* caption, int left, int top, int id) {
        const RECT boxBounds = bounds(left, top, 120, 20);
        auto box = std::make_unique<TClickCheckBox>(group, Scaled(boxBounds), caption, id);
        Place(box->Handle(), boxBounds);
        return box;
    };
    cboxMMDDDisp = checkBox(L"日付を表示", 24, 14, 1101);
    cboxYYYYDisp = checkBox(L"年も表示", 141, 14, 1102);
    cboxYYYYDisp->SetEnabled(false);
    cboxWeekDisp = checkBox(L"曜日を表示", 24, 46, 1103);
    cboxSecDisp = checkBox(L"秒を表示", 24, 80, 1104);
    cboxMMDDDisp->OnClick = [this] { cboxMMDDClick(); };
    cboxYYYYDisp->OnClick = [this] {
        FModel.setSwitch(DisplaySwitch::Year, cboxYYYYDisp->Checked());
    };
    cboxWeekDisp->OnClick = [this] {
        FModel.setSwitch(DisplaySwitch::Weekday, cboxWeekDisp->Checked());
    };
    cboxSecDisp->OnClick = [this] {
        FModel.setSwitch(DisplaySwitch::Seconds, cboxSecDisp->Checked());
    };

    Label2 = CreateLabel(L"ビットマップフォント", 0, bounds(25, 120, 96, 12), group);
    Label3 = CreateLabel(L"表示領域を左に", WS_VISIBLE, bounds(25, 152, 81, 12), group);
    Label4 = CreateLabel(L"ドットずらして表示", WS_VISIBLE, bounds(185, 152, 91, 12), group);
}

void TfmSetting::CreateButtonPanel() {
    const RECT panelBounds = bounds(0, 412, ClientWidth, 41);
    Panel1 =
        std::make_unique<TDialogPanel>(Handle(), Scaled(panelBounds), TDialogPanel::TFrame::Bevel);
    Place(Panel1->Handle(), panelBounds);
    const HWND panel = Panel1->Handle();
    btnSave = CreateChild(L"BUTTON", L"保存", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
                          bounds(141, 8, 75, 25), panel, btnSaveId);
    btnCancel = CreateChild(L"BUTTON", L"キャンセル", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0,
                            bounds(221, 8, 75, 25), panel, btnCancelId);
}

void TfmSetting::CreateExclusionGroup() {
    const RECT groupBounds = bounds(0, 209, ClientWidth, 203);
    GroupBox2 = std::make_unique<TDialogPanel>(Handle(), Scaled(groupBounds),
                                               TDialogPanel::TFrame::GroupBox, L"除外リスト");
    Place(GroupBox2->Handle(), groupBounds);
    const HWND group = GroupBox2->Handle();
    edtTtl = CreateChild(L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                         bounds(80, 12, 209, 20), group, edtTtlId);
    SendMessageW(edtTtl, EM_SETLIMITTEXT, 0, 0);
    Win32DialogKeys::refuseKeysTheFormLeaves(edtTtl);
    lboxTitle = CreateChild(
        L"LISTBOX", L"", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
        WS_EX_CLIENTEDGE, bounds(2, 63, 433, 138), group, lboxTitleId);
    disableInputMethod(lboxTitle);
    btnAdd = CreateChild(L"BUTTON", L"追加", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0,
                         bounds(88, 36, 44, 20), group, btnAddId);
    btnCan = CreateChild(L"BUTTON", L"ｷｬﾝｾﾙ", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | WS_DISABLED,
                         0, bounds(136, 36, 44, 20), group, btnCanId);
    btnDel = CreateChild(L"BUTTON", L"削除", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | WS_DISABLED,
                         0, bounds(184, 36, 44, 20), group, btnDelId);
    Label1 = CreateLabel(L"Windowﾀｲﾄﾙ", WS_VISIBLE, bounds(8, 16, 65, 12), group);
}

// What the layout's places and the font do not scale by themselves.
void TfmSetting::ScaleChanged() {
    for (TDialogPanel* panel : {GroupBox1.get(), Panel1.get(), GroupBox2.get()}) {
        panel->SetScreenDpi(Dpi());
    }
    for (TClickCheckBox* box :
         {cboxMMDDDisp.get(), cboxYYYYDisp.get(), cboxWeekDisp.get(), cboxSecDisp.get()}) {
        box->SetScreenDpi(Dpi());
    }
    edtZure->SetScreenDpi(Dpi());
    edtZure->SetTopMargin(Scaled(NumEditMargin));
    edtZure->SetLeftMargin(Scaled(NumEditMargin));
    edtZure->SetBottomMargin(Scaled(NumEditMargin));
    edtZure->SetRightMargin(Scaled(NumEditMargin));
    edtDigitalFile->SetScreenDpi(Dpi());
    edtDigitalFile->SetFont(Font());
    SendMessageW(lboxTitle, LB_SETITEMHEIGHT, 0, Scaled(TitleRowHeight));
}

void TfmSetting::FormCreate() {
    // The model has read the file. One that cannot be read still opens the dialog, with the
    // defaults; the reason is shown once the dialog is on the screen.
    LoadControls();
}

void TfmSetting::LoadControls() {
    cboxYYYYDisp->SetChecked(FModel.isOn(DisplaySwitch::Year));
    cboxMMDDDisp->SetChecked(FModel.isOn(DisplaySwitch::Date));
    cboxWeekDisp->SetChecked(FModel.isOn(DisplaySwitch::Weekday));
    cboxSecDisp->SetChecked(FModel.isOn(DisplaySwitch::Seconds));
    edtDigitalFile->SetText(FModel.digitalFile());
    SendMessageW(lboxTitle, LB_RESETCONTENT, 0, 0);
    for (const std::u16string& title : FModel.titles()) {
        SendMessageW(lboxTitle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(title)));
    }
    SetZureText(FModel.zureText());
    cboxYYYYDisp->SetEnabled(FModel.yearEnabled());
    ShowEditorMode();
}

std::u16string TfmSetting::ZureText() const {
    return edtZure->Text();
}

void TfmSetting::SetZureText(std::u16string_view text) {
    edtZure->SetText(text);
}

TitleSelection TfmSetting::SelectedTitle() const {
    const LRESULT row = SendMessageW(lboxTitle, LB_GETCURSEL, 0, 0);
    if (row == LB_ERR) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(row);
}

void TfmSetting::ShowEditorMode() {
    setWindowText(btnAdd, FModel.addButtonCaption());
    enable(btnCan, FModel.isChangingEntry());
    enable(btnDel, FModel.isChangingEntry());
}

void TfmSetting::ShowTitleResult(const TitleResult& result) {
    const auto row = static_cast<WPARAM>(result.row);
    switch (result.action) {
    case TitleAction::Appended:
        SendMessageW(lboxTitle, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(wide(FModel.titles()[result.row])));
        break;
    case TitleAction::Replaced: {
        const bool selected = SendMessageW(lboxTitle, LB_GETCURSEL, 0, 0) == LRESULT(row);
        SendMessageW(lboxTitle, LB_DELETESTRING, row, 0);
        SendMessageW(lboxTitle, LB_INSERTSTRING, row,
                     reinterpret_cast<LPARAM>(wide(FModel.titles()[result.row])));
        if (selected) {
            SendMessageW(lboxTitle, LB_SETCURSEL, row, 0);
        }
        break;
    }
    case TitleAction::Removed:
        SendMessageW(lboxTitle, LB_DELETESTRING, row, 0);
        break;
    case TitleAction::RefusedEmptyTitle:
        ShowEmptyTitleMessage();
        break;
    case TitleAction::RefusedNoSelection:
        SystemBeep::play();
        break;
    case TitleAction::Ignored:
    case TitleAction::Loaded:
    case TitleAction::Cancelled:
        break;
    }
    if (result.titleText) {
        setWindowText(edtTtl, *result.titleText);
    }
    ShowEditorMode();
    if (result.action == TitleAction::Loaded) {
        SetFocus(edtTtl);
    }
}

void TfmSetting::cboxMMDDClick() {
    FModel.setSwitch(DisplaySwitch::Date, cboxMMDDDisp->Checked());
    cboxYYYYDisp->SetEnabled(FModel.yearEnabled());
}

void TfmSetting::lboxTitleDblClick() {
    ShowTitleResult(FModel.loadEntry(SelectedTitle()));
}

void TfmSetting::btnAddClick() {
    ShowTitleResult(FModel.addOrChange(windowText(edtTtl), SelectedTitle()));
}

void TfmSetting::btnCanClick() {
    ShowTitleResult(FModel.cancelEntry());
}

void TfmSetting::btnDelClick() {
    ShowTitleResult(FModel.deleteEntry(SelectedTitle()));
}

void TfmSetting::ShowEmptyTitleMessage() {
    SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    MessageBoxW(Handle(), wideString(SettingModel::EmptyTitleMessage).c_str(),
                programTitle().c_str(), MB_OK);
    // From now on the dialog stays above other programs' windows until it closes.
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetFocus(edtTtl);
}

void TfmSetting::edtDigitalFileButtonClick() {
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring current = wideString(edtDigitalFile->Text());
    std::copy_n(current.begin(), std::min(current.size(), file.size() - 1), file.begin());
    OPENFILENAMEW open{};
    open.lStructSize = sizeof(open);
    open.hwndOwner = Handle();
    open.lpstrFilter = L"BMP\0*.bmp\0";
    open.lpstrFile = file.data();
    open.nMaxFile = static_cast<DWORD>(file.size());
    open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (GetOpenFileNameW(&open)) {
        edtDigitalFile->SetText(fromWide(file.data()));
    }
}

// The model saves the year off without the date; the boxes keep what the user set, so that a
// failed save loses no edit.
void TfmSetting::btnSaveClick() {
    FModel.setZureText(ZureText());
    FModel.setDigitalFile(edtDigitalFile->Text());
    const std::u16string error = FModel.save();
    if (!error.empty()) {
        // Nothing was written; the dialog stays as it was so that no edit is lost.
        ShowError(error);
        return;
    }
    Close();
}

void TfmSetting::btnCancelClick() {
    Close();
}

void TfmSetting::ShowError(std::u16string_view message) {
    MessageBoxW(Handle(), wideString(message).c_str(), programTitle().c_str(),
                MB_OK | MB_ICONERROR);
}

void TfmSetting::Command(int id, int notification) {
    switch (id) {
    case btnSaveId: // the button, or Enter for the default button
        btnSaveClick();
        break;
    case IDCANCEL: // Esc: "キャンセル" is not a cancel button
        break;
    case btnCancelId:
        btnCancelClick();
        break;
    case btnAddId:
        btnAddClick();
        break;
    case btnCanId:
        btnCanClick();
        break;
    case btnDelId:
        btnDelClick();
        break;
    case lboxTitleId:
        if (notification == LBN_DBLCLK) {
            lboxTitleDblClick();
        }
        break;
    default:
        break;
    }
}

LRESULT TfmSetting::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        // The focus comes back to the control that had it, as in a dialog box.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            FFocusedControl = focus != nullptr && IsChild(Handle(), focus) ? focus : nullptr;
        } else if (FFocusedControl != nullptr && IsWindow(FFocusedControl)) {
            SetFocus(FFocusedControl);
            return 0;
        }
        break;
    case WM_SHOWLOADERROR:
        ShowError(FModel.loadError());
        return 0;
    case WM_DESTROY:
        Win32DialogKeys::forgetNoCancelButton(Handle());
        break;
    default:
        break;
    }
    // "保存" (IDOK) is the default button; the close box leaves without writing.
    return TModalDialog::WndProc(message, wParam, lParam);
}

void ShowSettingDialog(HWND owner, const std::filesystem::path& settingsFile) {
    TfmSetting dialog(settingsFile);
    dialog.ShowModal(owner);
}
