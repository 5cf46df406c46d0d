// Test entry for widget tests: a real QApplication on Qt's offscreen platform.
#include "qt/dialogs/JapaneseFont.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // A real display is never needed for widget tests; keep them off any running desktop.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's own file and message dialogs whatever desktop theme is installed, so tests can
    // drive them.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    JapaneseFont::installSubstitutes();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
