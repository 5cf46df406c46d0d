/*
 * Checks the version box: its text, size and default button, the focus on opening, and the ways of
 * closing it. The closing test runs once per parameter, each a key to press or 0 for a click.
 */
#include "qt/dialogs/ver.h"

#include "qt/controls/ShadoLbl.h"

#include "DialogTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using DialogTestSupport::showActive;

TEST(AboutBox, ShowsVersionLineAndFrame) {
    TAboutBox box(QStringLiteral("0.02"));
    EXPECT_EQ(box.Version->text(), QStringLiteral("Version 0.02"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    EXPECT_EQ(box.size(), QSize(294, 189));
    EXPECT_EQ(box.OKButton->geometry(), QRect(112, 160, 70, 25));
    EXPECT_TRUE(box.OKButton->isDefault());
}

TEST(AboutBox, OkHasTheFocusWhenOpened) {
    TAboutBox box(QStringLiteral("0.02"));
    showActive(box);
    EXPECT_EQ(QApplication::focusWidget(), box.OKButton);
}

// Enter presses the default button, Esc the cancel button; the click on OK closes it as well.
class AboutBoxClosing : public testing::TestWithParam<int> {};

TEST_P(AboutBoxClosing, ClosesTheBox) {
    TAboutBox box(QStringLiteral("0.02"));
    // QDialog reports 0 for rejected and 1 for accepted, so -1 remains only if finished was never
    // emitted.
    int result = -1;
    QObject::connect(&box, &QDialog::finished, [&](int code) { result = code; });
    showActive(box);
    const int key = GetParam();
    // No Qt key has the value 0, which leaves it free to mean the mouse click.
    if (key == 0) {
        QTest::mouseClick(box.OKButton, Qt::LeftButton);
    } else {
        QTest::keyClick(&box, static_cast<Qt::Key>(key));
    }
    EXPECT_FALSE(box.isVisible());
    EXPECT_NE(result, -1);
}

INSTANTIATE_TEST_SUITE_P(EnterEscOrClick, AboutBoxClosing,
                         testing::Values(int(Qt::Key_Return), int(Qt::Key_Enter),
                                         int(Qt::Key_Escape), 0));
