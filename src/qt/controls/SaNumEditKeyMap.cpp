/*
 * Splits a Qt key press into three separate answers that share no state: the virtual key, the
 * modifier set and the typed characters. The event handler passes the first two on as a key-down
 * and then the characters one by one.
 */
#include "qt/controls/SaNumEditKeyMap.h"

namespace SaNumEditKeyMap {

TSaNumEditKey VirtualKey(int qtKey) {
    // Letter and digit keys share their numbers with the virtual keys.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        // The cast relies on equal numbers: Qt::Key_A is 0x41, as is the virtual key for A.
        return static_cast<TSaNumEditKey>(qtKey);
    }
    switch (qtKey) {
    case Qt::Key_Backspace:
        return vkBack;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vkReturn;
    case Qt::Key_Escape:
        return vkEscape;
    case Qt::Key_PageUp:
        return vkPrior;
    case Qt::Key_PageDown:
        return vkNext;
    case Qt::Key_End:
        return vkEnd;
    case Qt::Key_Home:
        return vkHome;
    case Qt::Key_Left:
        return vkLeft;
    case Qt::Key_Up:
        return vkUp;
    case Qt::Key_Right:
        return vkRight;
    case Qt::Key_Down:
        return vkDown;
    case Qt::Key_Delete:
        return vkDelete;
    default:
        return vkNone;
    }
}

TShiftState ShiftState(Qt::KeyboardModifiers modifiers) {
    TShiftState shift = ssNone;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        shift = shift | ssShift;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        shift = shift | ssCtrl;
    }
    // Alt and Meta both become ssAlt, so callers can't tell them apart.
    if (modifiers.testFlag(Qt::AltModifier) || modifiers.testFlag(Qt::MetaModifier)) {
        shift = shift | ssAlt;
    }
    return shift;
}

std::u16string TypedCharacters(const QKeyEvent& event) {
    const int key = event.key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return u"\r";
    case Qt::Key_Backspace:
        return u"\b";
    case Qt::Key_Escape:
        return u"\x1b";
    case Qt::Key_Delete:
        return {};
    default:
        break;
    }
    if (event.modifiers().testFlag(Qt::ControlModifier)) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z) {
            // Ctrl+A gives 1 and Ctrl+C gives 3, the usual control codes.
            return std::u16string(1, static_cast<char16_t>(key - Qt::Key_A + 1));
        }
        return {};
    }
    std::u16string typed = event.text().toStdU16String();
    // DEL is stripped here as well, so it can't arrive as a typed character by way of another
    // key's text.
    std::erase(typed, u'\x7f');
    return typed;
}

} // namespace SaNumEditKeyMap
