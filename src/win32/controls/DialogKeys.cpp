/*
 * Settles whether Enter or Esc pressed in a dialog's edit goes to the dialog's buttons or stays
 * with the edit. The subclass catches the dialog's WM_GETDLGCODE question, and formTakes weighs
 * the form's buttons and the held modifier keys. A key the form leaves comes to the edit, which
 * swallows it and beeps at its character.
 */
#include "win32/controls/DialogKeys.h"

#include "core/controls/DialogKeys.h"
#include "win32/controls/SystemBeep.h"

#include <commctrl.h>

namespace {

constexpr wchar_t NoCancelButton[] = L"Hovra.NoCancelButton";
constexpr UINT_PTR RefusingSubclass = 1;

bool isDialogKey(WPARAM key) {
    return key == VK_RETURN || key == VK_ESCAPE;
}

// The characters Enter, Ctrl+Enter and Esc type.
bool isDialogCharacter(WPARAM character) {
    return character == L'\r' || character == L'\n' || character == 0x1B;
}

LRESULT CALLBACK refusingEdit(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR) {
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = DefSubclassProc(edit, message, wParam, lParam);
        // Null when the dialog asks in general and not about one message.
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg != nullptr && msg->message == WM_KEYDOWN && isDialogKey(msg->wParam) &&
            !Win32DialogKeys::formTakes(edit, msg->wParam)) {
            code |= DLGC_WANTALLKEYS;
        }
        return code;
    }
    case WM_KEYDOWN:
        if (isDialogKey(wParam)) {
            // No beep here: the same press also brings a WM_CHAR, and one sound is enough.
            return 0; // refused with its character
        }
        break;
    case WM_CHAR:
        if (isDialogCharacter(wParam)) {
            SystemBeep::play();
            return 0;
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, &refusingEdit, RefusingSubclass);
        break;
    default:
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

} // namespace

namespace Win32DialogKeys {

void markNoCancelButton(HWND dialog) {
    // Any value but null will do, since GetPropW returns null for an absent property.
    SetPropW(dialog, NoCancelButton, reinterpret_cast<HANDLE>(1));
}

void forgetNoCancelButton(HWND dialog) {
    RemovePropW(dialog, NoCancelButton);
}

TShiftState heldShiftState() {
    TShiftState shift = ssNone;
    // A negative value means the high bit is set: the key is down.
    if (GetKeyState(VK_SHIFT) < 0) {
        shift = shift | ssShift;
    }
    if (GetKeyState(VK_CONTROL) < 0) {
        shift = shift | ssCtrl;
    }
    if (GetKeyState(VK_MENU) < 0) {
        shift = shift | ssAlt;
    }
    return shift;
}

FormButtons formButtons(HWND control) {
    const HWND form = GetAncestor(control, GA_ROOT);
    if (form == nullptr || form == control) {
        return {};
    }
    const auto defaultId = SendMessageW(form, DM_GETDEFID, 0, 0);
    // The high word is DC_HASDEFID only when a default button exists, with its id in the low word;
    // a reply of 0 therefore means none.
    return FormButtons{HIWORD(defaultId) == DC_HASDEFID, GetPropW(form, NoCancelButton) == nullptr};
}

bool formTakes(HWND control, WPARAM key) {
    const FormButtons buttons = formButtons(control);
    return DialogKeys::formTakesKey(static_cast<TSaNumEditKey>(key), heldShiftState(),
                                    buttons.hasDefault, buttons.hasCancel);
}

void refuseKeysTheFormLeaves(HWND edit) {
    SetWindowSubclass(edit, &refusingEdit, RefusingSubclass, 0);
}

} // namespace Win32DialogKeys
