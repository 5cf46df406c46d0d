/*
 * Checks that Click is raised by mouse and keyboard input but not by setChecked, and that a
 * disabled box ignores the mouse.
 */
#include "qt/dialogs/ClickCheckBox.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(ClickCheckBox, TickSetInCodeRaisesNoClick) {
    TClickCheckBox box(QStringLiteral("日付を表示"));
    QSignalSpy clicks(&box, &TClickCheckBox::Click);
    box.setChecked(true);
    box.setChecked(false);
    EXPECT_EQ(clicks.count(), 0);
}

TEST(ClickCheckBox, UserClickTogglesFirstThenRaisesClick) {
    TClickCheckBox box(QStringLiteral("日付を表示"));
    box.resize(120, 20);
    box.show();
    std::vector<bool> tickSeenByHandler;
    // Reading the state inside the handler is what tests the order: a signal raised before the
    // toggle would record the old value.
    QObject::connect(&box, &TClickCheckBox::Click,
                     [&] { tickSeenByHandler.push_back(box.Checked()); });

    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 10));
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);

    // The mouse click ticks the box and the space key clears it again, hence true and then false.
    EXPECT_EQ(tickSeenByHandler, (std::vector<bool>{true, false}));
}

TEST(ClickCheckBox, DisabledBoxIgnoresTheUser) {
    TClickCheckBox box(QStringLiteral("年も表示"));
    box.resize(120, 20);
    box.setEnabled(false);
    box.show();
    QSignalSpy clicks(&box, &TClickCheckBox::Click);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks.count(), 0);
}
