#pragma once

#include "core/controls/BitmapLabelModel.h"
#include "core/controls/RgbImage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A rectangle of pixels, [left, right) x [top, bottom).
struct PixelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool contains(const PixelRect& other) const {
        return other.left >= left && other.top >= top && other.right <= right &&
               other.bottom <= bottom;
    }
    bool operator==(const PixelRect&) const = default;
};

// Where a bitmap label stands, as its toolkit's thread last published it.
struct LabelPlacement {
    // The label and all it stands in are shown, and its window exists.
    bool shown = false;
    LabelSize size;
    // The label is aligned to nothing (its AutoSize then fits it to the caption).
    bool alignNone = true;
    // Its next paint erases the background first.
    bool eraseDue = false;
    // Its top-left corner in its window.
    std::int32_t left = 0;
    std::int32_t top = 0;
    // The part of the label no parent clips, in the label's own pixels.
    PixelRect unclipped;

    bool operator==(const LabelPlacement&) const = default;
};

// A bitmap label's caption sent straight to the screen, cell by cell, past its toolkit's
// painting: what a clock's second costs at rest. Everything it reads is plain data (the
// label's model and what the toolkit's thread published of the label's place), so another
// thread may write a caption while it holds the lock the toolkit's thread runs under.
//
// The toolkit's own copy of the window then holds an older caption; screenAhead() says so
// until the toolkit has painted the label whole again. The toolkit's painting and these
// pictures may reach the screen by different ways: the first picture after a paint through
// the toolkit is asked to land after it.
class DirectCaption {
public:
    // Sends `part` of `picture` to the screen with the part's top-left corner at (left, top)
    // of the label's window; `afterToolkit` asks it to land after all the toolkit drew before.
    // False when it cannot.
    using ScreenWriter =
        std::function<bool(std::int32_t left, std::int32_t top, const RgbImage& picture,
                           const PixelRect& part, bool afterToolkit)>;

    explicit DirectCaption(BitmapLabelModel& model) : FModel(model) {}
    DirectCaption(const DirectCaption&) = delete;
    DirectCaption& operator=(const DirectCaption&) = delete;

    void setScreenWriter(ScreenWriter writer) { FWriter = std::move(writer); }
    bool hasScreenWriter() const { return static_cast<bool>(FWriter); }

    // By the toolkit's thread, whenever the label's place may have changed and before any
    // other thread writes.
    void publish(const LabelPlacement& placement) { FPlacement = placement; }
    const LabelPlacement& placement() const { return FPlacement; }

    // By the toolkit's thread after it painted the label (`whole`: all of it) from the model.
    void toolkitPainted(bool whole);
    // The screen shows cells the toolkit's copy of the window lacks.
    bool screenAhead() const { return FScreenAhead; }
    // A picture was refused after others had gone straight to the screen: the screen may be
    // behind the model anywhere, and the toolkit must paint the label whole; no picture is
    // sent until it has.
    bool repaintDue() const { return FRepaintDue; }

    // Takes `caption` only if its changed cells go straight to the screen (or none changed);
    // otherwise false, with the model's caption as it was.
    bool write(std::u16string_view caption);
    // Sends `columns` of the model's caption as it stands (a caption the toolkit's thread has
    // just set); false when they cannot go straight to the screen.
    bool writeColumns(ColumnSpan columns);
    // Whether a caption of the model's present length is drawn at the label's size as it
    // stands, cell for pixel, with nothing else to paint: only then can cells be sent alone.
    bool drawsAtNaturalSize() const;

private:
    bool send(ColumnSpan columns);

    BitmapLabelModel& FModel;
    ScreenWriter FWriter;
    LabelPlacement FPlacement;
    bool FScreenAhead = false;
    bool FRepaintDue = false;
    bool FToolkitPaintedSince = false;
    std::u16string FPreviousCaption; // kept so that taking a caption back allocates nothing
};
