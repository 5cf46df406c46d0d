#pragma once

#include "core/app/WindowFacts.h"
#include "core/controls/LabelFace.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A mouse button as the clock window reports it.
enum class MouseButton { Left, Right, Middle, Other };

// A command of the strip's menu; None when the menu closed without one.
enum class MenuCommand { None, Setting, Ver, End };

// What a tick at rest may know of the window, as the window's thread published it.
struct WindowAtRest {
    WindowHandle ownWindow = kNoWindow;
    LabelFace label;
};

// The clock window as ClockController drives it. Each front end implements it with its own
// toolkit: the controller decides what happens and in which order, these only do it.
class ClockWindowHost {
public:
    virtual ~ClockWindowHost();

    // --- what a tick reads of the window
    virtual WindowHandle ownWindow() const = 0;
    // The label's font: its characters and the size of one cell.
    virtual LabelFace labelFace() const = 0;

    // --- a tick's outcome, in the order ClockController applies it
    virtual void hideStrip() = 0;
    // The inner panel turns black, without caption, from the first placement on.
    virtual void markPlaced() = 0;
    // The strip's glyphs and bevel are drawn at a whole `factor` from now on (the tick's
    // TickOutcome::scale); the label's size follows at its next fit. A front end whose label
    // face is in device pixels already keeps 1 and need not draw anything differently.
    virtual void setStripScale(std::int32_t factor) { (void)factor; }
    virtual void setLabelCaption(std::u16string_view caption) = 0;
    virtual void showLabel() = 0;
    // The label takes now the size its next paint would give its caption.
    virtual void fitLabel() = 0;
    virtual void setStripBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                                std::int32_t height) = 0;
    virtual void moveLabel(std::int32_t left, std::int32_t top) = 0;
    // Shows the strip above all windows, making it stay-on-top again if it lost that.
    virtual void showStripOnTop() = 0;

    // --- a tick at rest, run on another thread while the window's own sleeps, holding the lock
    // the window's thread runs under (ClockController::tickAtRest). It touches nothing of the
    // toolkit: it reads and draws from what the window's thread published before it went to
    // sleep. A host that cannot keeps the defaults.
    // The window as published; none where its label cannot be drawn past the toolkit.
    virtual std::optional<WindowAtRest> windowAtRest() const { return std::nullopt; }
    // Draws `caption` straight to the screen at the label's present size; false, with the
    // label and the screen as they were, when it cannot.
    virtual bool drawCaptionPastToolkit(std::u16string_view caption) {
        (void)caption;
        return false;
    }

    // --- the window's tick timer, which runs ClockController::tick: it fires `delay` after
    // it starts, then every TickPeriod, until it is stopped or started again
    virtual void stopTickTimer() = 0;
    virtual void startTickTimer(std::chrono::milliseconds delay) = 0;

    // --- a second one-shot timer, which runs ClockController::follow; starting it while it
    // runs restarts it
    virtual void stopFollowTimer() = 0;
    virtual void startFollowTimer(std::chrono::milliseconds delay) = 0;

    // --- settings
    // Replaces the label's glyph picture in place by the bitmap in `file`, keeping the cell
    // size; false, the picture unchanged and `why` set when it cannot.
    virtual bool loadGlyphPicture(const std::filesystem::path& file, std::u16string& why) = 0;
    // Tells the user what went wrong in a settings load, without stopping the clock.
    virtual void showLoadProblems(std::u16string_view message) = 0;

    // --- the menu and the dialogs
    // Opens the menu at the mouse position; returns once it has closed.
    virtual MenuCommand popupMenu() = 0;
    // Shows the settings dialog for `settingsFile` modally, then releases it.
    virtual void runSettingsDialog(const std::filesystem::path& settingsFile) = 0;
    // Shows the About box modally, then releases it.
    virtual void runAboutBox() = 0;
    // Closes the window, which ends the program; its close query comes back to the controller.
    virtual void closeWindow() = 0;
};
