/*
 * Builds the version line from a fixed prefix and unchecked caller text.
 */
#include "core/dialogs/AboutBoxText.h"

namespace AboutBoxText {

std::u16string versionLine(std::u16string_view versionText) {
    std::u16string line = u"Version ";
    line += versionText;
    return line;
}

} // namespace AboutBoxText
