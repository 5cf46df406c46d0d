// The helper that drives modal dialogs: a dialog nobody closes costs a failure, not a hang.
#include "support/ModalDriver.h"

#include <QDialog>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

TEST(ModalDriver, ADialogLeftOpenPastTheDeadlineIsClosedAndFails) {
    EXPECT_NONFATAL_FAILURE(
        {
            const ModalDriver idle([] {}, std::chrono::milliseconds(100));
            QDialog dialog;
            EXPECT_EQ(dialog.exec(), QDialog::Rejected);
            EXPECT_TRUE(idle.gaveUp());
        },
        "still open");
}

TEST(ModalDriver, StepsRepeatUntilTheDialogAcceptsAndAreNotReentered) {
    int attempts = 0;
    int depth = 0;
    int deepest = 0;
    QDialog dialog;
    const ModalDriver driver([&] {
        ++depth;
        deepest = std::max(deepest, depth);
        // Refused twice; the third attempt also opens a nested modal loop.
        if (dialog.isVisible() && ++attempts == 3) {
            QDialog nested;
            const ModalDriver closer([&] {
                if (nested.isVisible()) {
                    nested.accept();
                }
            });
            nested.exec();
            dialog.accept();
        }
        --depth;
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(deepest, 1);
    EXPECT_FALSE(driver.gaveUp());
}
