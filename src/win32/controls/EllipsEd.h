#pragma once

#include "core/controls/EllipsesEditProperties.h"
#include "win32/controls/WinControl.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class TEllipsesButton;

// A one-line edit with a small "..." button at its right end. Clicking the button, or
// Ctrl+Enter while it shows, raises OnButtonClick with the edit. Its background follows the
// focus (Color while focused, DeactiveColor otherwise), it can capitalise the first letter,
// its height always follows from its font, and Enter leaves the text as it is and selects all
// of it. The window (class "TEllipsesEdit") carries the border; inside it a borderless edit
// ends left of the button, so the text never runs under it.
class TEllipsesEdit : public TWinControl, public TEllipsesEditProperties<TEllipsesEdit> {
    friend class TEllipsesEditProperties<TEllipsesEdit>;

public:
    static constexpr const wchar_t* ClassName = L"TEllipsesEdit";
    using TNotifyEvent = std::function<void(TEllipsesEdit& sender)>;

    TEllipsesEdit(HWND parent, const RECT& bounds);
    ~TEllipsesEdit() override;

    // The edit window inside, which takes the focus and the keys.
    HWND EditHandle() const { return FEdit; }
    TEllipsesButton& Button() const { return *FButton; }

    std::u16string Text() const;
    void SetText(std::u16string_view text);

    // What a screen reader calls the edit: what its label says it holds.
    const std::u16string& AccessibleName() const { return FAccessibleName; }
    void SetAccessibleName(std::u16string name) { FAccessibleName = std::move(name); }

    void SetFont(HFONT font);
    void SetVisible(bool visible);
    // Its height (from the system font and border at that scale) and its button's width follow
    // the scale (96 is 1x).
    void SetScreenDpi(int dpi);

    TNotifyEvent OnButtonClick;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT EditMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void DescribeToScreenReaders();
    int GetEditHeight() const;
    void UpdateButtonLayout();
    void ApplyColor();
    void SelectAll();
    void ButtonClick();
    void KeyEnter();
    HBRUSH ColorBrush();

    std::unique_ptr<TEllipsesButton> FButton;
    HWND FEdit = nullptr;
    WNDPROC FEditDefault = nullptr;
    HFONT FFont = nullptr;
    HBRUSH FBrush = nullptr;
    COLORREF FBrushColor = 0;
    int FDpi = 96;
    std::u16string FAccessibleName;
};
