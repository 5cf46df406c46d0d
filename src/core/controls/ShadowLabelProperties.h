/*
 * Holds the label's settings and turns their changes into repaint requests. Plain setters go
 * through Store or StoreShown, which compare, write and then call the derived class's Repaint
 * through control(), with no virtual call. The two owned TShadow objects report their own changes
 * through handlers bound in the constructor, so editing one in place also repaints the label.
 * Those handlers hold `this`, which ties the shadows to this one object.
 */
#pragma once

#include "core/controls/ControlTypes.h"
#include "core/controls/ShadowLabelModel.h"
#include "core/controls/TColor.h"
#include "core/controls/TShadow.h"

// The shadow label's published properties, written once for every front end's label. A label
// derives from it with its own class as TControl, which provides `Repaint()` (a repaint is due)
// and may hide a setter to add what its toolkit needs besides. A setter that changes nothing,
// or a colour that does not show, asks for no repaint.
template <class TControl> class TShadowLabelProperties {
public:
    static constexpr TColor DefaultGradationColor = clBlue;
    static constexpr TColor DefaultTextGradationColor = clMaroon;
    static constexpr TColor DefaultTextMidColor = clNavy;

    TColor Color() const { return FColor; }
    void SetColor(TColor value) { Store(FColor, value); }
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor value) { Store(FFontColor, value); }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value) { Store(FAlignment, value); }
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value) { Store(FLayout, value); }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value) { Store(FWordWrap, value); }
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool value) { Store(FShowAccelChar, value); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value) { Store(FTransparent, value); }

    TEllipsis Ellipsis() const { return FEllipsis; }
    void SetEllipsis(TEllipsis value) { Store(FEllipsis, value); }
    // Takes effect at the next paint.
    bool Flickerless() const { return FFlickerless; }
    // Written directly instead of through Store, so no repaint is requested.
    void SetFlickerless(bool value) { FFlickerless = value; }
    bool GradateVert() const { return FGradateVert; }
    void SetGradateVert(bool value) { Store(FGradateVert, value); }
    bool Gradation() const { return FGradation; }
    void SetGradation(bool value) { Store(FGradation, value); }
    TColor GradationColor() const { return FGradationColor; }
    void SetGradationColor(TColor value) { Store(FGradationColor, value); }
    TTextGradation TextGradation() const { return FTextGradation; }
    void SetTextGradation(TTextGradation value) { Store(FTextGradation, value); }

    TColor TextGradationColor() const { return FTextGradationColor; }
    // The value is stored even while no text gradation is on, so it is ready when SetTextGradation
    // later turns one on, and that change brings the repaint.
    void SetTextGradationColor(TColor value) {
        StoreShown(FTextGradationColor, value,
                   ShadowLabelModel::gradationColourShows(FTextGradation));
    }
    TColor TextMidColor() const { return FTextMidColor; }
    // Shows with three colours only; under tg2Colors a new middle colour is kept but requests
    // nothing.
    void SetTextMidColor(TColor value) {
        StoreShown(FTextMidColor, value, ShadowLabelModel::midColourShows(FTextGradation));
    }

    // Callers may change the shadow through this reference, as its setters reach the label through
    // the change handler. Setting another handler on it would cut that link.
    TShadow& Highlight() { return FHighlight; }
    const TShadow& Highlight() const { return FHighlight; }
    // Copies the values of `value` into the owned highlight; nullptr changes nothing.
    void SetHighlight(const TShadow* value) { AssignShadow(FHighlight, value); }
    TShadow& Shadow() { return FShadow; }
    const TShadow& Shadow() const { return FShadow; }
    void SetShadow(const TShadow* value) { AssignShadow(FShadow, value); }

protected:
    TShadowLabelProperties() {
        FHighlight.SetColor(clWhite);
        FHighlight.SetOffsetLeft(-1);
        FHighlight.SetOffsetTop(-1);
        // The handlers are bound after the starting values are set. At this point the TControl
        // part is not yet constructed, so a change reported by the setters above would call
        // Repaint on an unfinished object.
        FHighlight.SetOnChange([this](TShadow&) { control().Repaint(); });
        FShadow.SetOnChange([this](TShadow&) { control().Repaint(); });
    }
    // Protected and not virtual: a label is destroyed as its own class, not through a pointer to
    // this base.
    ~TShadowLabelProperties() = default;
    // A copied TShadow carries no change handler, so a memberwise copy of a label would have
    // shadows that no longer repaint it.
    TShadowLabelProperties(const TShadowLabelProperties&) = delete;
    TShadowLabelProperties& operator=(const TShadowLabelProperties&) = delete;

private:
    // Valid only when the object really is a TControl, so a class must pass itself as the template
    // argument and not some other label's class.
    TControl& control() { return static_cast<TControl&>(*this); }

    template <typename T> void Store(T& field, T value) { StoreShown(field, value, true); }

    // An equal value returns before anything is written. Otherwise the field is written before
    // Repaint is called, so a control that paints at once already sees the new value.
    template <typename T> void StoreShown(T& field, T value, bool shows) {
        if (field == value) {
            return;
        }
        field = value;
        if (shows) {
            control().Repaint();
        }
    }

    void AssignShadow(TShadow& shadow, const TShadow* value) {
        // Passing the label's own shadow does no harm, since each value is then copied onto
        // itself.
        if (value != nullptr) {
            shadow.Assign(*value);
            control().Repaint();
        }
    }

    // The two defaults here are system colours, so they must be resolved to RGB before they go
    // into colour arithmetic such as colourStep.
    TColor FColor = clBtnFace;
    TColor FFontColor = clWindowText;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    TTextLayout FLayout = TTextLayout::tlTop;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    bool FTransparent = false;
    TEllipsis FEllipsis = TEllipsis::elNone;
    bool FFlickerless = true;
    bool FGradateVert = false;
    bool FGradation = false;
    TColor FGradationColor = DefaultGradationColor;
    // Both start with TShadow's defaults, silver at +1, +1. The constructor then moves the
    // highlight to white at -1, -1, on the opposite side of the text, and leaves the shadow as it
    // is.
    TShadow FHighlight;
    TShadow FShadow;
    TTextGradation FTextGradation = TTextGradation::tgNone;
    TColor FTextGradationColor = DefaultTextGradationColor;
    TColor FTextMidColor = DefaultTextMidColor;
};
