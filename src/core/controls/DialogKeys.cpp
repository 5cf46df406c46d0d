/*
 * Gives the dialog an unmodified Enter or Esc if it has the matching button; any other key yields
 * false.
 */
#include "core/controls/DialogKeys.h"

namespace DialogKeys {

bool formTakesKey(TSaNumEditKey key, TShiftState shift, bool formHasDefaultButton,
                  bool formHasCancelButton) {
    if (shift != ssNone) {
        return false;
    }
    if (key == vkReturn) {
        return formHasDefaultButton;
    }
    return key == vkEscape && formHasCancelButton;
}

} // namespace DialogKeys
