#pragma once

#include "win32/controls/ShadoLbl.h"
#include "win32/dialogs/ModalDialog.h"

#include <windows.h>

#include <string>
#include <string_view>

// The version information box: the program's icon, name and version in shadow labels, the
// maker's notice and an OK button. A modal window of the class "TAboutBox"; Enter, Esc, the
// OK button and the close box close it.
class TAboutBox : public TModalDialog {
public:
    static constexpr const wchar_t* ClassName = L"TAboutBox";
    static constexpr int ClientWidth = 294;
    static constexpr int ClientHeight = 189;

    // `versionText` is the clock window's version, shown after the word "Version".
    explicit TAboutBox(std::wstring_view versionText);
    ~TAboutBox() override;

    // Shows the box owned by `owner` (which may be null) and returns when it has closed.
    void Execute(HWND owner);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ScaleChanged() override;

private:
    static LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void RegisterPanelClassOnce();
    void CreateControls();
    void FormCreate();
    void OKButtonClick();

    std::wstring FVersionText;
    HFONT FNameFont = nullptr;
    HICON FProgramIcon = nullptr;

    HWND Panel1 = nullptr;
    HWND OKButton = nullptr;
    HWND ProgramIcon = nullptr;
    TShadowLabel ShadowLabel1;
    TShadowLabel Version;
    HWND Label1 = nullptr;
    HWND Label2 = nullptr;
};

// Shows the About box modally over `owner` with the version text; the caller's timers keep
// running meanwhile.
void ShowAboutBox(HWND owner, std::wstring_view version);
