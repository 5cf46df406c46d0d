#pragma once

#include "core/controls/ControlTypes.h"
#include "core/controls/EllipsesModel.h"
#include "core/controls/TColor.h"

#include <string>
#include <string_view>

// The ellipsis edit's published properties and its focus behaviour, written once for every
// front end's edit. An edit derives from it with its own class as TControl, which provides
// (a friend declaration lets it reach them) `UpdateButtonLayout()` (place the button and the
// text for the current style and focus), `ApplyColor()` (show `Color()`), `SelectAll()`,
// `Text()` and `SetText(std::u16string_view)`, and calls DoEnter and DoExit as the focus comes
// and goes.
template <class TControl> class TEllipsesEditProperties {
public:
    static constexpr TEditStyle DefaultEditStyle = TEditStyle::esEllipses;

    // Load completion: the colour set so far becomes the focused colour, and the control shows
    // DeactiveColor until it gains the focus. Call it once the properties are set.
    void Loaded() {
        FActiveColor = FColor;
        SetColor(FDeactiveColor);
    }

    TEditStyle EditStyle() const { return FEditStyle; }
    void SetEditStyle(TEditStyle value) {
        if (value != FEditStyle) {
            FEditStyle = value;
            control().UpdateButtonLayout();
        }
    }

    bool FirstCharUpper() const { return FFirstCharUpper; }
    void SetFirstCharUpper(bool value) {
        if (value != FFirstCharUpper) {
            FFirstCharUpper = value;
            UpperFirstChar();
        }
    }

    // The background colour now shown; Loaded makes it the focused colour.
    TColor Color() const { return FColor; }
    void SetColor(TColor value) {
        if (value != FColor) {
            FColor = value;
            control().ApplyColor();
        }
    }

    // The unfocused colour; used from the next loss of focus or load completion on.
    TColor DeactiveColor() const { return FDeactiveColor; }
    void SetDeactiveColor(TColor value) { FDeactiveColor = value; }

    // Select the whole text on gaining the focus.
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value) { FAutoSelect = value; }

protected:
    TEllipsesEditProperties() = default;
    ~TEllipsesEditProperties() = default;
    TEllipsesEditProperties(const TEllipsesEditProperties&) = delete;
    TEllipsesEditProperties& operator=(const TEllipsesEditProperties&) = delete;

    // True between DoEnter and DoExit.
    bool Entered() const { return FEntered; }
    bool IsButtonShown() const { return EllipsesModel::isButtonShown(FEditStyle, FEntered); }

    void DoEnter() {
        FEntered = true;
        control().UpdateButtonLayout();
        if (FAutoSelect) {
            control().SelectAll();
        }
        SetColor(FActiveColor);
    }

    void DoExit() {
        FEntered = false;
        UpperFirstChar();
        control().UpdateButtonLayout();
        SetColor(FDeactiveColor);
    }

    void UpperFirstChar() {
        if (!FFirstCharUpper) {
            return;
        }
        const std::u16string text = control().Text();
        if (text.empty()) {
            return;
        }
        const std::u16string upper = EllipsesModel::upperFirstChar(text);
        if (upper != text) {
            control().SetText(upper);
        }
    }

private:
    TControl& control() { return static_cast<TControl&>(*this); }
    const TControl& control() const { return static_cast<const TControl&>(*this); }

    TEditStyle FEditStyle = DefaultEditStyle;
    bool FFirstCharUpper = false;
    TColor FColor = clWhite;
    TColor FDeactiveColor = clWhite;
    // Until a load completes, an edit made in code stays white when focused too.
    TColor FActiveColor = clWhite;
    bool FAutoSelect = true;
    bool FEntered = false;
};
