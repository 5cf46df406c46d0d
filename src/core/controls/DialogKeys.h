#pragma once

#include "core/controls/SaNumEditTypes.h"

// Which of Enter and Esc pressed in a dialog's edit go to the dialog's buttons. The dialog
// takes Enter for its default button and Esc for its cancel button, and only without Shift or
// Ctrl; any other of these keys stays with the edit, which uses it or refuses it with the
// error beep. The Qt and Win32 edits ask this for every Enter and Esc.
namespace DialogKeys {

bool formTakesKey(TSaNumEditKey key, TShiftState shift, bool formHasDefaultButton,
                  bool formHasCancelButton);

} // namespace DialogKeys
