#pragma once

#include "core/controls/BitmapLabelModel.h"
#include "core/controls/LabelFace.h"
#include "core/controls/RgbImage.h"
#include "core/controls/TColor.h"
#include "win32/controls/GraphicControl.h"

#include <filesystem>
#include <string>
#include <string_view>

// A one-line label drawn from a strip of bitmap glyphs, painted on its panel without a window
// of its own. It paints the caption cell by cell from BaseBitmap, sizes itself to the caption
// when painted (AutoSize) or stretches the caption to its own size (StretchMode),
// nearest-neighbour, never smoothed. What to do is decided by the window-free
// BitmapLabelModel; this control applies it with GDI.
class TBitmapLabel : public TGraphicControl {
public:
    explicit TBitmapLabel(TPanel& parent);

    bool AutoSize() const { return FModel.autoSize(); }
    void SetAutoSize(bool value);

    const RgbImage& BaseBitmap() const { return FModel.baseBitmap(); }
    // Copies `value` into the owned strip (null empties it) and recomputes the cell size.
    void SetBaseBitmap(const RgbImage* value);
    // Reads a Windows bitmap into the owned strip in place: the cell size is kept, so the new
    // picture is cut with the cells of the previous one. On failure the strip is unchanged and
    // `why` says why.
    bool LoadBaseBitmapFromFile(const std::filesystem::path& file, std::u16string& why);

    std::u16string_view BitmapString() const { return FModel.bitmapString(); }
    void SetBitmapString(std::u16string_view value);

    std::u16string_view Caption() const { return FModel.caption(); }
    void SetCaption(std::u16string_view value);

    TStretchMode StretchMode() const { return FModel.stretchMode(); }
    void SetStretchMode(TStretchMode value);

    // The parent's colour; it shows only while BitmapString is empty.
    TColor Color() const;

    std::int32_t BW() const { return FModel.cellSize().width; }
    std::int32_t BH() const { return FModel.cellSize().height; }

    // The font as the tick sees it: the characters and the cell size at 1x.
    LabelFace Face() const;

    // The whole factor the label draws at: every pixel of its glyphs, and its size, that many
    // times over (never smoothed). The label's properties keep their pixels at 1x.
    std::int32_t Scale() const { return FScale; }
    void SetScale(std::int32_t value);

    // Takes now the size the next paint would give the current caption.
    void FitToCaption();

    void Paint(HDC canvas) override;

private:
    void Apply(Repaint repaint);
    PaintPlan Plan() const;

    static LabelSize Times(LabelSize size, std::int32_t factor);

    BitmapLabelModel FModel;
    std::int32_t FScale = 1;
};
