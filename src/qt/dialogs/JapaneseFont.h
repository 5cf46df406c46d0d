#pragma once

#include <QFont>
#include <QString>

// The Japanese Gothic fonts the windows ask for, mapped to what is installed.
namespace JapaneseFont {
inline const QString ProportionalGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString FixedGothic = QStringLiteral("ＭＳ ゴシック");

// Maps the Windows font names to installed Japanese Gothic fonts. Call once, after the
// application object exists.
void installSubstitutes();

// The named font at a pixel size, as the dialogs use it.
QFont gothic(const QString& family, int pixelSize, bool bold = false);
} // namespace JapaneseFont
