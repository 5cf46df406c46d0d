/*
 * Translates the events of the edit's window into calls on the model, which holds the text and
 * selection, and on the host, which provides focus, beep and repaint. A keystroke can arrive
 * twice, first in KeyDown as a command and then in KeyPress as a character, so KeyPress swallows
 * the control characters of commands that KeyDown deals with. A selection made here covers
 * everything, whether it comes from a key, a double click or a drag. DblClick and MouseDown share
 * a flag that lets the selection survive the press belonging to the double click.
 */
#include "core/controls/SaNumEditController.h"

#include "core/controls/DialogKeys.h"

namespace {

constexpr char16_t NoKey = 0;

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The caret never moves: these keys only clear the selection.
bool isCaretKey(TSaNumEditKey key) {
    switch (key) {
    case vkPrior:
    case vkNext:
    case vkEnd:
    case vkHome:
    case vkLeft:
    case vkRight:
        return true;
    default:
        return false;
    }
}

} // namespace

TSaNumEditController::TSaNumEditController(TSaNumEditModel& model, TSaNumEditHost& host)
    : FModel(model), FHost(host) {}

void TSaNumEditController::SetAutoSelect(bool value) {
    if (value != FAutoSelect) {
        FAutoSelect = value;
        FHost.Invalidate();
    }
}

// --- keyboard -----------------------------------------------------------------------------

bool TSaNumEditController::KeyDown(TSaNumEditKey key, TShiftState shift) {
    if (shift == ssShift && (key == vkLeft || key == vkRight)) {
        FModel.SelectAll();
        return true;
    }
    if (shift == ssCtrl && key == vkA) {
        FModel.SelectAll();
        return true;
    }
    if (shift == ssCtrl && key == vkC) {
        FModel.CopyToClipboard();
        return true;
    }
    if (shift == ssNone && isCaretKey(key)) {
        FModel.ClearSelect();
        return true;
    }
    if (shift == ssNone && (key == vkUp || key == vkDown)) {
        FModel.ClearSelect();
        const bool up = key == vkUp;
        // Two settings must agree: the general switch and the option for this direction. The key
        // counts as used either way. No character is passed on, as there is none to clear for an
        // arrow key.
        if (FArrowFocusMove && FModel.Options().Contains(up ? eoArrowUp : eoArrowDown)) {
            MoveFocus(!up, nullptr);
        }
        return true;
    }
    // The keys above leave the text unchanged and so work in a read-only control as well; paste,
    // cut and delete must stay below this test.
    if (FModel.ReadOnly()) {
        return false;
    }
    if (shift == ssCtrl && key == vkV) {
        FModel.PasteFromClipboard();
        return true;
    }
    if (shift == ssCtrl && key == vkX) {
        FModel.CutToClipboard();
        return true;
    }
    if (shift == ssNone && (key == vkBack || key == vkDelete)) {
        FModel.DeleteLastChar();
        return true;
    }
    return false;
}

void TSaNumEditController::KeyPress(char16_t& key) {
    // A read-only control swallows every character silently, Enter included, so Enter does not
    // move the focus there.
    if (FModel.ReadOnly()) {
        key = NoKey;
        return;
    }
    switch (key) {
    // Left to the end of the method, these would reach RefuseChar and could beep after a command
    // that had worked.
    case 1:          // Ctrl+A
    case 3:          // Ctrl+C
    case 8:          // Backspace
    case 22:         // Ctrl+V
    case 24:         // Ctrl+X
        key = NoKey; // done when the key went down
        return;
    case u'\r':
        if (FEnterFocusMove) {
            MoveFocus(true, &key);
        } else {
            RefuseChar(key);
        }
        return;
    case u'-':
        FModel.InputMinus(key);
        return;
    case u'.':
        FModel.InputPoint(key);
        return;
    default:
        break;
    }
    if (isDigit(key)) {
        FModel.InputNumber(key);
        return;
    }
    RefuseChar(key); // the comma and Ctrl+Z (there is no undo key) included
}

void TSaNumEditController::ImeChar(char16_t& key) {
    // `key` is the caller's variable, so folding and clearing both reach the caller. U+FF15, for
    // example, goes on as '5' and then takes the same path as a typed digit.
    key = FoldFullWidth(key);
    KeyPress(key);
}

void TSaNumEditController::RefuseChar(char16_t& key) {
    // The beep is optional, but the character is cleared in either case.
    if (FModel.ErrorBeep()) {
        FHost.Beep();
    }
    key = NoKey;
}

// The move is posted to the form, so it happens after the current key. Without a form the
// typed character is left alone.
void TSaNumEditController::MoveFocus(bool next, char16_t* key) {
    if (FHost.MoveFocus(next) && key != nullptr) {
        *key = NoKey;
    }
}

// --- focus --------------------------------------------------------------------------------

void TSaNumEditController::FocusGained() {
    FModel.CreateEditCaret();
    FModel.UpdateCaretPos();
}

void TSaNumEditController::FocusLost() {
    FModel.DestroyEditCaret();
}

void TSaNumEditController::DoEnter() {
    if (FAutoSelect) {
        FModel.SelectAll();
    }
}

void TSaNumEditController::DoExit() {
    FModel.LeaveControl();
    if (FHideSelection) {
        FModel.ClearSelect();
    }
}

// --- mouse --------------------------------------------------------------------------------

void TSaNumEditController::MouseDown(bool leftButton) {
    // By the time a double click's own press arrives here everything is already selected; without
    // the flag that press would clear the selection at once.
    if (!DblClickFlag && leftButton) {
        FModel.ClearSelect();
    }
    // Reset by a press of any button, so one double click spares one press.
    DblClickFlag = false;
}

void TSaNumEditController::DblClick() {
    FModel.SelectAll();
    DblClickFlag = true;
}

void TSaNumEditController::MouseMove(bool leftButtonDown, int x) {
    // Only x is tested: dragging across the number's columns selects it.
    const TRect drawn = FModel.DrawRect();
    if (leftButtonDown && drawn.Left <= x && x <= drawn.Right) {
        FModel.SelectAll();
    }
}

// --- size and font ------------------------------------------------------------------------

void TSaNumEditController::Resized() {
    // The caret exists only while the control has the focus, so there is nothing to move
    // otherwise.
    if (FHost.Focused()) {
        FModel.UpdateCaretPos();
    }
}

void TSaNumEditController::ParentAssigned(int fontHeight) {
    // The height goes in first because AdjustHeight computes the client height from it.
    FModel.SetFontHeight(fontHeight);
    FModel.AdjustHeight();
    FModel.AdjustWidth();
}

void TSaNumEditController::FontChanged(int fontHeight, bool bold) {
    // The caret takes the new height and width: it is made again around the change.
    const bool focused = FHost.Focused();
    if (focused) {
        FModel.DestroyEditCaret();
    }
    FModel.SetFontHeight(fontHeight);
    FModel.AdjustHeight();
    FModel.AdjustWidth();
    // Set before the caret is created again, so that the new one can be made with it.
    FModel.SetCaretWidth(bold ? 2 : 1);
    if (focused) {
        FModel.CreateEditCaret();
        FModel.UpdateCaretPos();
    }
}

bool TSaNumEditController::FormTakesKey(TSaNumEditKey key, TShiftState shift,
                                        bool formHasDefaultButton, bool formHasCancelButton) const {
    // With EnterFocusMove on, the form gets no key at all, which is how Enter reaches KeyPress and
    // moves the focus.
    return !WantsAllKeys() &&
           DialogKeys::formTakesKey(key, shift, formHasDefaultButton, formHasCancelButton);
}
