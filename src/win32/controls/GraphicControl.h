#pragma once

#include "core/app/ClockWindowHost.h"

#include <functional>

#include <windows.h>

class TPanel;

// A control without a window of its own: it paints on its parent's surface, clipped to its
// own rectangle, and its parent hands it the mouse over that rectangle.
class TGraphicControl {
public:
    using MouseDownEvent = std::function<void(MouseButton button)>;
    using NotifyEvent = std::function<void()>;

    explicit TGraphicControl(TPanel& parent);
    virtual ~TGraphicControl();
    TGraphicControl(const TGraphicControl&) = delete;
    TGraphicControl& operator=(const TGraphicControl&) = delete;

    int Left() const { return FBounds.left; }
    int Top() const { return FBounds.top; }
    int Width() const { return FBounds.right - FBounds.left; }
    int Height() const { return FBounds.bottom - FBounds.top; }
    const RECT& BoundsRect() const { return FBounds; }
    // Moves and sizes the control and repaints where it was and where it is.
    void SetBounds(int left, int top, int width, int height);
    void Move(int left, int top) { SetBounds(left, top, Width(), Height()); }

    bool Visible() const { return FVisible; }
    void SetVisible(bool value);

    // An opaque control paints all of its rectangle; the parent paints nothing beneath it.
    virtual bool Opaque() const { return true; }

    // Asks for a repaint of the control; with `eraseBackground` the parent paints beneath it
    // first, this once.
    void Invalidate(bool eraseBackground = false);

    // Paints the control on `canvas`, whose origin is the control's top left and whose clip
    // is the control's rectangle.
    virtual void Paint(HDC canvas) = 0;

    MouseDownEvent OnMouseDown;
    NotifyEvent OnDblClick;

protected:
    TPanel& Parent() const { return FParent; }
    // True once after Invalidate(true): the parent paints beneath the control this time.
    bool TakeEraseRequest();

private:
    TPanel& FParent;
    RECT FBounds{0, 0, 0, 0};
    bool FVisible = true;
    bool FEraseRequested = false;

    friend class TPanel;
};
