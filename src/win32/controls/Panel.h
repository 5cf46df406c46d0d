#pragma once

#include "core/app/ClockWindowHost.h"
#include "core/controls/TColor.h"
#include "win32/controls/CustomControl.h"
#include "win32/controls/GdiColor.h"

#include <functional>
#include <vector>

class TGraphicControl;

// A plain panel: a coloured area with an optional one-pixel bevel inside its edge, carrying
// windowless controls. Presses and double clicks on it, or on a control on it, are reported
// by that control, or by the panel where no control is.
class TPanel : public TCustomControl {
public:
    enum class TBevel { bvNone, bvLowered, bvRaised };

    TPanel(HWND parent, const RECT& bounds);
    ~TPanel() override;

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevel value);
    // How many pixels wide the bevel is drawn (1 unless the panel is drawn at a larger factor).
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);
    void SetBounds(const RECT& bounds);

    std::function<void(MouseButton button)> OnMouseDown;
    std::function<void()> OnDblClick;

    // For TGraphicControl: its place on the panel and its repaints.
    void AddGraphicControl(TGraphicControl& control);
    void RemoveGraphicControl(TGraphicControl& control);
    void InvalidateArea(const RECT& area, bool eraseBackground);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC canvas, const RECT& client) override;

private:
    void PaintBevel(HDC canvas, const RECT& client) const;
    void MouseDown(MouseButton button, LPARAM position, bool doubleClick);
    TGraphicControl* ControlAt(POINT point) const;

    TColor FColor;
    TBevel FBevelInner = TBevel::bvNone;
    int FBevelWidth = 1;
    std::vector<TGraphicControl*> FControls;
};
