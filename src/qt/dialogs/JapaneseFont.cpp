#include "qt/dialogs/JapaneseFont.h"

#include <QStringList>

namespace JapaneseFont {

void installSubstitutes() {
    // Proportional names first, so that "Ｐゴシック" stays proportional where it can.
    QFont::insertSubstitutions(ProportionalGothic,
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
    QFont::insertSubstitutions(
        FixedGothic, {QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans CJK JP")});
}

QFont gothic(const QString& family, int pixelSize, bool bold) {
    QFont font(family);
    // Pixels, unlike points, don't vary with the screen's DPI, which suits fixed layouts.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace JapaneseFont
