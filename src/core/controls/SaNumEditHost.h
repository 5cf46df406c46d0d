#pragma once

#include "core/controls/SaNumEditTypes.h"

#include <string>

// What the numeric edit's model and controller need from the window that shows them. Each
// front end's control provides the real services; tests provide a fake.
class TSaNumEditHost {
public:
    virtual ~TSaNumEditHost() = default;

    // Width in pixels of `text` as the control's font draws it, an ampersand taken as a
    // mnemonic prefix.
    virtual int TextExtent(const std::u16string& text) = 0;

    // The client area: the control without its frame.
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual void SetClientWidth(int width) = 0;
    virtual void SetClientHeight(int height) = 0;

    // The frame (border style or 3-D look) changed: rebuild it around the same state.
    virtual void FrameChanged() = 0;

    // Mark the control for a later repaint.
    virtual void Invalidate() = 0;

    virtual bool Focused() const = 0;
    // True while the control is edited in a form designer; a running program never is.
    virtual bool Designing() const { return false; }

    // The caret: created hidden, shown at a client point, destroyed with the focus.
    virtual void CreateCaret(int width, int height) = 0;
    virtual void ShowCaretAt(TPoint point) = 0;
    virtual void DestroyCaret() = 0;

    // The platform's default error beep.
    virtual void Beep() = 0;

    virtual bool ClipboardHasText() = 0;
    virtual std::u16string ClipboardText() = 0;
    virtual void SetClipboardText(const std::u16string& text) = 0;

    // Moves the focus to the next control of the form (or the previous one), after the key
    // being handled; false when the control has no form to move within.
    virtual bool MoveFocus(bool next) = 0;

    // Called after OnChange, whenever an edit fired it.
    virtual void Changed() {}
};
