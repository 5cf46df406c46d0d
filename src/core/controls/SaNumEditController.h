#pragma once

#include "core/controls/SaNumEditHost.h"
#include "core/controls/SaNumEditModel.h"
#include "core/controls/SaNumEditTypes.h"

// What the numeric edit does with the events of its window: keys, typed characters, focus,
// mouse, size and font. A front end's control translates its platform's events into these
// calls and keeps only the drawing and the platform glue; every decision is made here, once.
class TSaNumEditController {
public:
    TSaNumEditController(TSaNumEditModel& model, TSaNumEditHost& host);
    TSaNumEditController(const TSaNumEditController&) = delete;
    TSaNumEditController& operator=(const TSaNumEditController&) = delete;

    // Select everything when the control becomes the form's active control.
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value);
    // Clear the selection when the control stops being the active control.
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value) { FHideSelection = value; }
    // Enter moves the focus on; the control then also takes Enter and Escape from the form.
    bool EnterFocusMove() const { return FEnterFocusMove; }
    void SetEnterFocusMove(bool value) { FEnterFocusMove = value; }
    // Up and Down move the focus (with eoArrowUp, eoArrowDown in the model's Options).
    bool ArrowFocusMove() const { return FArrowFocusMove; }
    void SetArrowFocusMove(bool value) { FArrowFocusMove = value; }

    // Whether Enter and Escape reach the control before the form's default and cancel buttons.
    bool WantsAllKeys() const { return FEnterFocusMove; }
    // Whether the form takes `key` for one of its buttons instead of the control: Enter for a
    // visible default button, Escape for a cancel button, and only without Shift or Ctrl;
    // every other key stays with the control, which refuses what it does not take.
    bool FormTakesKey(TSaNumEditKey key, TShiftState shift, bool formHasDefaultButton,
                      bool formHasCancelButton) const;

    // A key went down. Returns whether the control used it (the platform then does nothing
    // more with it).
    bool KeyDown(TSaNumEditKey key, TShiftState shift);
    // A character was typed; on return it is 0 when the control consumed it.
    void KeyPress(char16_t& key);
    // A character from the input method: full-width digits, minus and point count as typed
    // ASCII ones.
    void ImeChar(char16_t& key);

    // The window got or lost the keyboard focus: the caret lives in between.
    void FocusGained();
    void FocusLost();
    // The control became, or stopped being, its form's active control.
    void DoEnter();
    void DoExit();

    // The left (or another) mouse button went down; the window has already taken the focus.
    void MouseDown(bool leftButton);
    // A double click; the press that follows it leaves its selection alone.
    void DblClick();
    // The mouse moved to client x with the left button down or not.
    void MouseMove(bool leftButtonDown, int x);

    // The window was resized.
    void Resized();
    // The control got a parent window, and with it a font whose "M" is `fontHeight` high.
    void ParentAssigned(int fontHeight);
    // The control's font changed.
    void FontChanged(int fontHeight, bool bold);

private:
    void MoveFocus(bool next, char16_t* key);
    void RefuseChar(char16_t& key);

    TSaNumEditModel& FModel;
    TSaNumEditHost& FHost;
    bool FAutoSelect = true;
    bool FHideSelection = true;
    bool FEnterFocusMove = false;
    bool FArrowFocusMove = false;
    // Set by a double click, cleared by the next mouse-button press.
    bool DblClickFlag = false;
};
