#pragma once

#include "core/controls/ControlTypes.h"
#include "core/controls/EllipsesModel.h"
#include "core/controls/TColor.h"
#include "win32/controls/WinControl.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TEllipsesButton;

// A one-line edit with a small "..." button at its right end. Clicking the button, or
// Ctrl+Enter while it shows, raises OnButtonClick with the edit. Its background follows the
// focus (Color while focused, DeactiveColor otherwise), it can capitalise the first letter,
// its height always follows from its font, and Enter leaves the text as it is and selects all
// of it. The window (class "TEllipsesEdit") carries the border; inside it a borderless edit
// ends left of the button, so the text never runs under it.
class TEllipsesEdit : public TWinControl {
public:
    static constexpr const wchar_t* ClassName = L"TEllipsesEdit";
    using TNotifyEvent = std::function<void(TEllipsesEdit& sender)>;

    TEllipsesEdit(HWND parent, const RECT& bounds);
    ~TEllipsesEdit() override;

    // Load completion: the colour set so far becomes the focused colour, and the control shows
    // DeactiveColor until it gains the focus. Call it once the properties are set.
    void Loaded();

    // The edit window inside, which takes the focus and the keys.
    HWND EditHandle() const { return FEdit; }
    TEllipsesButton& Button() const { return *FButton; }

    std::u16string Text() const;
    void SetText(std::u16string_view text);

    TEditStyle EditStyle() const { return FEditStyle; }
    void SetEditStyle(TEditStyle value);
    bool FirstCharUpper() const { return FFirstCharUpper; }
    void SetFirstCharUpper(bool value);
    // The background colour now shown; Loaded makes it the focused colour.
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // The unfocused colour; used from the next loss of focus or load completion on.
    TColor DeactiveColor() const { return FDeactiveColor; }
    void SetDeactiveColor(TColor value) { FDeactiveColor = value; }
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value) { FAutoSelect = value; }
    void SetFont(HFONT font);
    void SetVisible(bool visible);

    TNotifyEvent OnButtonClick;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT EditMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool IsButtonShown() const;
    int GetEditHeight() const;
    void UpdateButtonLayout();
    void ButtonClick();
    void UpperFirstChar();
    void DoEnter();
    void DoExit();
    void KeyEnter();
    HBRUSH ColorBrush();

    bool FFirstCharUpper = false;
    TColor ActiveColor = clBlack;
    TColor FDeactiveColor = clWhite;
    TColor FColor = clWhite;
    std::unique_ptr<TEllipsesButton> FButton;
    TEditStyle FEditStyle = TEditStyle::esEllipses;
    bool FAutoSelect = true;
    bool FFocused = false;
    HWND FEdit = nullptr;
    WNDPROC FEditDefault = nullptr;
    HFONT FFont = nullptr;
    HBRUSH FBrush = nullptr;
    COLORREF FBrushColor = 0;
};
