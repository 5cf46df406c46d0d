#pragma once

#include "core/dialogs/SettingModel.h"
#include "win32/dialogs/ModalDialog.h"

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

class TClickCheckBox;
class TDialogPanel;
class TEllipsesEdit;
class TSaNumEdit;

// The modal settings dialog: which parts of the date the strip shows, the seconds, the shift
// to the left and the list of window titles over which the strip hides. Its SettingModel reads
// the settings file when the dialog is created, decides the title editor and writes the file
// when the user saves; the dialog (class "TfmSetting") draws, forwards the user's input and
// shows the outcome. Enter saves; Esc does nothing; "キャンセル" and the close box leave
// without writing.
class TfmSetting : public TModalDialog {
public:
    static constexpr const wchar_t* ClassName = L"TfmSetting";
    static constexpr int ClientWidth = 437;
    static constexpr int ClientHeight = 453;
    // Command identifiers of the buttons; "保存" is the default button.
    static constexpr int btnSaveId = IDOK;
    static constexpr int btnCancelId = 1001;
    static constexpr int btnAddId = 1002;
    static constexpr int btnCanId = 1003;
    static constexpr int btnDelId = 1004;
    static constexpr int lboxTitleId = 1005;
    static constexpr int edtTtlId = 1006;

    explicit TfmSetting(std::filesystem::path settingsFile);
    ~TfmSetting() override;

    // Shows the dialog owned by `owner` (which may be null) on the monitor of `owner` (of the
    // foreground window where it is null) and returns when it has closed.
    void ShowModal(HWND owner);

    // True while the title editor changes a loaded entry rather than adding one.
    bool isChangingEntry() const { return FModel.isChangingEntry(); }

    // Controls, named as the user-facing parts they are.
    std::unique_ptr<TDialogPanel> GroupBox1;
    std::unique_ptr<TDialogPanel> Panel1;
    HWND btnSave = nullptr;
    HWND btnCancel = nullptr;
    std::unique_ptr<TDialogPanel> GroupBox2;
    HWND lboxTitle = nullptr;
    HWND Label1 = nullptr;
    HWND btnAdd = nullptr;
    HWND btnCan = nullptr;
    HWND btnDel = nullptr;
    HWND edtTtl = nullptr;
    std::unique_ptr<TSaNumEdit> edtZure;
    std::unique_ptr<TEllipsesEdit> edtDigitalFile;
    HWND Label2 = nullptr;
    HWND Label3 = nullptr;
    HWND Label4 = nullptr;
    std::unique_ptr<TClickCheckBox> cboxMMDDDisp;
    std::unique_ptr<TClickCheckBox> cboxYYYYDisp;
    std::unique_ptr<TClickCheckBox> cboxWeekDisp;
    std::unique_ptr<TClickCheckBox> cboxSecDisp;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ScaleChanged() override;

private:
    void Command(int id, int notification);
    void CreateControls();
    void CreateDisplayGroup();
    void CreateButtonPanel();
    void CreateExclusionGroup();
    void DescribeToScreenReaders();
    HWND CreateChild(const wchar_t* className, const std::wstring& text, DWORD style, DWORD exStyle,
                     const RECT& bounds, HWND parent, int id);
    HWND CreateLabel(const std::wstring& text, DWORD style, RECT bounds, HWND parent);

    void FormCreate();
    void btnCancelClick();
    void btnSaveClick();
    void lboxTitleDblClick();
    void btnCanClick();
    void btnDelClick();
    void btnAddClick();
    void edtDigitalFileButtonClick();
    void cboxMMDDClick();

    void LoadControls();
    TitleSelection SelectedTitle() const;
    void ShowEditorMode();
    void ShowTitleResult(const TitleResult& result);
    void ShowEmptyTitleMessage();
    void ShowError(std::u16string_view message);
    std::u16string ZureText() const;
    void SetZureText(std::u16string_view text);

    SettingModel FModel;
    // The control that had the focus when the dialog was last deactivated.
    HWND FFocusedControl = nullptr;
};

// Shows the settings dialog for `settingsFile` modally over `owner`; it writes the file itself
// when the user saves.
void ShowSettingDialog(HWND owner, const std::filesystem::path& settingsFile);
