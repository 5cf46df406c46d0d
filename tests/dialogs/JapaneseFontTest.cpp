#include "qt/dialogs/JapaneseFont.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

// The Windows font names must land on an installed font that has Japanese glyphs.
TEST(JapaneseFont, NamedGothicResolvesToAFontWithKana) {
    for (const QString& family : {JapaneseFont::ProportionalGothic, JapaneseFont::FixedGothic}) {
        const QFont font = JapaneseFont::gothic(family, 12);
        EXPECT_EQ(QFontInfo(font).pixelSize(), 12);
        const QFontMetrics metrics(font);
        for (QChar c : QStringLiteral("設定ﾊﾞｰｼﾞｮﾝ情報終了")) {
            EXPECT_TRUE(metrics.inFont(c))
                << family.toStdString() << " lacks U+" << std::hex << static_cast<int>(c.unicode());
        }
    }
}
