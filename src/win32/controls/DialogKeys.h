#pragma once

#include "core/controls/SaNumEditTypes.h"

#include <windows.h>

// Enter and Esc in a dialog's edits: the dialog's message loop (IsDialogMessageW) would take
// them for its default and cancel buttons whatever Shift and Ctrl say. An edit asks
// `formTakes` when the dialog asks it for its keys (WM_GETDLGCODE) and keeps what the form
// does not take, to use it or to refuse it with the error beep (core/controls/DialogKeys).
namespace Win32DialogKeys {

// Set on a dialog that has no cancel button: Esc in its edits is then refused. The mark goes
// before the dialog's window does (forgetNoCancelButton, at WM_DESTROY).
void markNoCancelButton(HWND dialog);
void forgetNoCancelButton(HWND dialog);

// Shift, Ctrl and Alt as they are held now.
TShiftState heldShiftState();

// Which buttons the top-level window of `control` has for Enter (DM_GETDEFID names one) and
// Esc (it is not marked as having none); false and false for a control without a form.
struct FormButtons {
    bool hasDefault = false;
    bool hasCancel = false;
};
FormButtons formButtons(HWND control);

// Whether the top-level window of `control` takes `key` (a virtual key) for one of its buttons.
bool formTakes(HWND control, WPARAM key);

// A plain EDIT window that refuses (with the error beep) the Enter and Esc its dialog does not
// take, instead of handing them to the dialog's buttons.
void refuseKeysTheFormLeaves(HWND edit);

} // namespace Win32DialogKeys
