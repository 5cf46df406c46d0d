/*
 * Ties a windowless control to its panel from construction to destruction and turns changes of
 * place, visibility or content into invalidated areas of that panel. The panel must outlive the
 * control, whose destructor calls it.
 */
#include "win32/controls/GraphicControl.h"

#include "win32/controls/Panel.h"

TGraphicControl::TGraphicControl(TPanel& parent) : FParent(parent) {
    FParent.AddGraphicControl(*this);
}

TGraphicControl::~TGraphicControl() {
    FParent.RemoveGraphicControl(*this);
}

void TGraphicControl::SetBounds(int left, int top, int width, int height) {
    const RECT bounds{left, top, left + width, top + height};
    if (EqualRect(&bounds, &FBounds)) {
        return;
    }
    if (FVisible) {
        // The old place is erased, as the control no longer covers it.
        FParent.InvalidateArea(FBounds, true);
    }
    FBounds = bounds;
    Invalidate();
}

void TGraphicControl::SetVisible(bool value) {
    if (value == FVisible) {
        return;
    }
    FVisible = value;
    FParent.InvalidateArea(FBounds, true);
}

void TGraphicControl::Invalidate(bool eraseBackground) {
    if (!FVisible) {
        return;
    }
    // Requests add up: a later plain Invalidate does not cancel an erase still waiting.
    FEraseRequested = FEraseRequested || eraseBackground;
    FParent.InvalidateArea(FBounds, eraseBackground);
}

bool TGraphicControl::TakeEraseRequest() {
    const bool requested = FEraseRequested;
    FEraseRequested = false;
    return requested;
}
