/*
 * Hands readShellReport variant maps like those a desktop shell sends and compares the typed
 * report. The id decides first: without a positive whole one the report stays at its defaults,
 * whatever else the map holds. With one, a malformed rectangle is left unset.
 */
#include "qt/shell/ShellReport.h"

#include <QDBusVariant>
#include <QVariantList>

#include <gtest/gtest.h>

namespace {

QVariantList four(int a, int b, int c, int d) {
    return {QVariant(a), QVariant(b), QVariant(c), QVariant(d)};
}

// What a KWin script's facts arrive as: every whole number an `i` (or a `d` where it is not
// tagged as an integer), lists as arrays of variants, the frame's maker named.
TEST(ShellReport, AKWinScriptsNumbersAndListsAreRead) {
    QVariantMap window;
    window.insert("id", 3);
    window.insert("title", QStringLiteral("Qt 窓"));
    window.insert("frame", four(312, 215, 712, 552));
    // Each element is wrapped in a QDBusVariant, unlike the plain list in frame, and 252.0 must
    // come out as the integer 252.
    window.insert("client", QVariantList{QVariant::fromValue(QDBusVariant(312)),
                                         QVariant::fromValue(QDBusVariant(252.0)),
                                         QVariant::fromValue(QDBusVariant(712)),
                                         QVariant::fromValue(QDBusVariant(552))});
    window.insert("type", QStringLiteral("normal"));
    window.insert("titlebar", QStringLiteral("compositor"));
    window.insert("frames", QStringLiteral("kwin"));
    window.insert("scale", 1.0);
    window.insert("pid", 4242);
    window.insert("settings", 2);
    window.insert("can-close", true);
    const ShellWindowReport report = readShellReport(window);
    EXPECT_EQ(report.id, 3u);
    EXPECT_EQ(report.title, u"Qt 窓");
    EXPECT_EQ(report.frame, (WindowRect{312, 215, 712, 552}));
    EXPECT_EQ(report.client, (WindowRect{312, 252, 712, 552}));
    EXPECT_EQ(report.titleBar, TitleBarOwner::Compositor);
    EXPECT_EQ(report.frameManager, WindowManagerKind::KWin);
    EXPECT_EQ(report.scale, 1);
    EXPECT_EQ(report.pid, 4242);
    EXPECT_EQ(report.settingsGeneration, 2u);
    EXPECT_TRUE(report.canClose);
}

// An expected 0 means the id is refused; an invalid QVariant stands for a map without the key.
struct IdCase {
    const char* name;
    QVariant id;
    std::uint64_t expected;
};

TEST(ShellReport, TheWindowIdIsAnyPositiveWholeNumber) {
    // The first id needs all 64 bits and would be rounded as a double, and 12345678901 does not
    // fit in 32 bits. The text "7" is refused although QVariant itself could convert it.
    const IdCase cases[] = {
        {"GNOME Shell's t", QVariant(qulonglong{0xFFFF'FFFF'FFFF'FFF0u}), 0xFFFF'FFFF'FFFF'FFF0u},
        {"KWin's i", QVariant(7), 7},
        {"a whole double", QVariant(12345678901.0), 12345678901u},
        {"a fraction", QVariant(2.5), 0},
        {"zero", QVariant(0), 0},
        {"negative", QVariant(-4), 0},
        {"text", QVariant(QStringLiteral("7")), 0},
        {"missing", QVariant(), 0},
    };
    for (const IdCase& c : cases) {
        QVariantMap window;
        if (c.id.isValid()) {
            window.insert("id", c.id);
        }
        // A valid frame goes in every time, so the comparison with an empty report below shows
        // that a refused id keeps it out.
        window.insert("frame", four(1, 2, 3, 4));
        const ShellWindowReport report = readShellReport(window);
        EXPECT_EQ(report.id, c.expected) << c.name;
        if (c.expected == 0) {
            EXPECT_EQ(report, ShellWindowReport{}) << c.name << ": no window, nothing else read";
        }
    }
}

TEST(ShellReport, RectanglesOfAnotherShapeAreNotRead) {
    QVariantMap window;
    // The id must be valid here, or the rectangles would be empty for that reason and the checks
    // would prove nothing.
    window.insert("id", 1);
    window.insert("frame", QVariantList{1, 2, 3});
    window.insert("client", QVariantList{1, 2, 3, QStringLiteral("x")});
    // One bad element rejects the whole rectangle: 2.5 is not cut to 2.
    window.insert("buttons", QVariantList{1, 2.5, 3, 4});
    const ShellWindowReport report = readShellReport(window);
    EXPECT_EQ(report.frame, WindowRect{});
    EXPECT_EQ(report.client, WindowRect{});
    EXPECT_FALSE(report.captionButtons);
    EXPECT_EQ(report.frameManager, WindowManagerKind::Metacity);
}

} // namespace
