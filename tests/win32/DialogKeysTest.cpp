// Enter and Esc in a dialog's edits: the dialog takes them for its default and cancel buttons
// only without Shift or Ctrl, and Esc only where it has a cancel button; every other of these
// keys stays in the edit, which refuses it with the error beep. The keys go through the
// dialog's own message loop, as a user's would.
#include "win32/controls/DialogKeys.h"
#include "win32/controls/EllipsEd.h"
#include "win32/controls/SaNumEdit.h"
#include "win32/controls/SystemBeep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

int okCommands = 0;
int cancelCommands = 0;

INT_PTR CALLBACK dialogProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        ++okCommands;
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        ++cancelCommands;
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// An empty modeless dialog from an in-memory template; its default button is IDOK.
HWND createDialog() {
    struct alignas(4) Template {
        DLGTEMPLATE header;
        WORD menu;
        WORD windowClass;
        WORD title;
    } dialog{};
    dialog.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    dialog.header.cx = 200;
    dialog.header.cy = 120;
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &dialog.header, nullptr,
                                      dialogProc, 0);
}

enum class Edit { Numeric, Ellipsis, Plain };

const char* nameOf(Edit edit) {
    switch (edit) {
    case Edit::Numeric:
        return "numeric edit";
    case Edit::Ellipsis:
        return "ellipsis edit";
    case Edit::Plain:
        return "plain edit";
    }
    return "";
}

struct KeyCase {
    const char* key;
    WORD virtualKey;
    bool ctrl;
    bool shift;
    bool dialogHasCancel;
    int ok;     // presses of the default button
    int cancel; // of the cancel button
    int beeps;
};

class DialogKeysTest : public testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override {
        okCommands = 0;
        cancelCommands = 0;
        previousBeep = SystemBeep::setHook([this] { ++beeps; });
        dialog = createDialog();
        ASSERT_NE(dialog, nullptr);
        numeric = std::make_unique<TSaNumEdit>(dialog, RECT{10, 10, 131, 30});
        // Without its button: a plain Enter is the dialog's, as in a plain edit.
        ellipsis = std::make_unique<TEllipsesEdit>(dialog, RECT{10, 40, 131, 60});
        ellipsis->SetEditStyle(TEditStyle::esNormal);
        plain =
            CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10,
                            70, 120, 22, dialog, nullptr, GetModuleHandleW(nullptr), nullptr);
        Win32DialogKeys::refuseKeysTheFormLeaves(plain);
        SetForegroundWindow(dialog);
        drain();
    }

    void TearDown() override {
        numeric.reset();
        ellipsis.reset();
        Win32DialogKeys::forgetNoCancelButton(dialog);
        DestroyWindow(dialog);
        drain();
        SystemBeep::setHook(previousBeep);
    }

    void drain() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageW(dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }

    HWND focusTarget(Edit edit) const {
        switch (edit) {
        case Edit::Numeric:
            return numeric->Handle();
        case Edit::Ellipsis:
            return ellipsis->EditHandle();
        case Edit::Plain:
            return plain;
        }
        return nullptr;
    }

    // A key pressed and released on the focused window with Ctrl or Shift held, as the
    // keyboard driver posts it; the dialog's loop translates it into characters.
    void press(WORD key, bool ctrl, bool shift) {
        BYTE state[256] = {};
        GetKeyboardState(state);
        BYTE held[256];
        std::memcpy(held, state, sizeof held);
        const BYTE down = 0x80;
        held[VK_CONTROL] = held[VK_LCONTROL] = ctrl ? down : 0;
        held[VK_SHIFT] = held[VK_LSHIFT] = shift ? down : 0;
        SetKeyboardState(held);
        const HWND target = GetFocus();
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
        PostMessageW(target, WM_KEYDOWN, key, 1 | scan);
        drain();
        PostMessageW(target, WM_KEYUP, key, 1 | scan | 0xC0000000);
        drain();
        SetKeyboardState(state);
    }

    HWND dialog = nullptr;
    std::unique_ptr<TSaNumEdit> numeric;
    std::unique_ptr<TEllipsesEdit> ellipsis;
    HWND plain = nullptr;
    int beeps = 0;
    std::function<void()> previousBeep;
};

TEST_P(DialogKeysTest, TheDialogTakesOnlyPlainEnterAndEscForItsButtonsTheEditsRefuseTheRest) {
    const KeyCase& c = GetParam();
    if (!c.dialogHasCancel) {
        Win32DialogKeys::markNoCancelButton(dialog);
    }
    for (const Edit edit : {Edit::Numeric, Edit::Ellipsis, Edit::Plain}) {
        SCOPED_TRACE(nameOf(edit));
        SetFocus(focusTarget(edit));
        drain();
        ASSERT_EQ(GetFocus(), focusTarget(edit));
        okCommands = 0;
        cancelCommands = 0;
        beeps = 0;
        press(c.virtualKey, c.ctrl, c.shift);
        EXPECT_EQ(okCommands, c.ok) << "presses of the default button";
        EXPECT_EQ(cancelCommands, c.cancel) << "presses of the cancel button";
        // The ellipsis edit uses an Enter the dialog leaves it (it selects all): no beep.
        const bool ellipsisEnter = edit == Edit::Ellipsis && c.virtualKey == VK_RETURN;
        EXPECT_EQ(beeps, ellipsisEnter ? 0 : c.beeps) << "error beeps";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeysTest,
    testing::Values(KeyCase{"Enter", VK_RETURN, false, false, true, 1, 0, 0},
                    KeyCase{"ShiftEnter", VK_RETURN, false, true, true, 0, 0, 1},
                    KeyCase{"CtrlEnter", VK_RETURN, true, false, true, 0, 0, 1},
                    KeyCase{"Esc", VK_ESCAPE, false, false, true, 0, 1, 0},
                    KeyCase{"ShiftEsc", VK_ESCAPE, false, true, true, 0, 0, 1},
                    KeyCase{"EscWithoutCancelButton", VK_ESCAPE, false, false, false, 0, 0, 1},
                    KeyCase{"EnterWithoutCancelButton", VK_RETURN, false, false, false, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.key); });

} // namespace
