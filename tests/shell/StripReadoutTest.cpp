#include "qt/shell/StripReadout.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A ReadStrip call as the bus would hand it to the program.
QDBusMessage readCall(quint32 serial = 7) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral(":1.5"), QStringLiteral("/org/hovra/Clock"),
        QStringLiteral("org.hovra.Clock.Compositor1"), QStringLiteral("ReadStrip"));
    call << serial;
    return call;
}

class StripReadoutTest : public testing::Test {
protected:
    QVariantMap lastReply() const {
        EXPECT_FALSE(replies_.empty());
        return replies_.empty() ? QVariantMap{} : replies_.back().arguments().at(0).toMap();
    }

    std::vector<QDBusMessage> replies_;
    StripReadout readout_{nullptr,
                          [this](const QDBusMessage& reply) { replies_.push_back(reply); }};
};

TEST_F(StripReadoutTest, AFirstReadGetsTheWholeStripAtOnce) {
    const QByteArray rgb(3 * 2 * 1, '\x40');
    readout_.picture(2, 1, rgb);
    readout_.shown(42, 500, 220, 122, 18);
    readout_.read(0, readCall());
    ASSERT_EQ(replies_.size(), 1u);
    EXPECT_EQ(replies_[0].type(), QDBusMessage::ReplyMessage);
    const QVariantMap state = lastReply();
    EXPECT_EQ(state.value("serial").toUInt(), readout_.serial());
    EXPECT_TRUE(state.value("shown").toBool());
    EXPECT_EQ(state.value("window").toULongLong(), 42u);
    EXPECT_EQ(state.value("x").toInt(), 500);
    EXPECT_EQ(state.value("y").toInt(), 220);
    EXPECT_EQ(state.value("width").toInt(), 122);
    EXPECT_EQ(state.value("height").toInt(), 18);
    // The picture as a PPM image in a data URL, its pixels as sent.
    const QString url = state.value("picture").toString();
    const QString prefix = QStringLiteral("data:image/x-portable-pixmap;base64,");
    ASSERT_TRUE(url.startsWith(prefix)) << url.toStdString();
    EXPECT_EQ(QByteArray::fromBase64(url.mid(prefix.size()).toLatin1()),
              QByteArray("P6\n2 1\n255\n") + rgb);
    EXPECT_EQ(state.value("picture-width").toInt(), 2);
    EXPECT_FALSE(state.contains("menu"));
}

TEST_F(StripReadoutTest, AReadOfTheCurrentStateWaitsForTheNextChange) {
    readout_.picture(1, 1, QByteArray(3, '\0'));
    readout_.shown(42, 1, 2, 3, 4);
    const quint32 known = readout_.serial();
    readout_.read(known, readCall());
    EXPECT_TRUE(replies_.empty());

    // A move: the place, not the picture the reader has.
    readout_.shown(42, 11, 2, 3, 4);
    ASSERT_EQ(replies_.size(), 1u);
    QVariantMap state = lastReply();
    EXPECT_EQ(state.value("x").toInt(), 11);
    EXPECT_GT(state.value("serial").toUInt(), known);
    EXPECT_FALSE(state.contains("picture"));

    // Hidden, then the menu asked for and closed: each a new state.
    readout_.read(readout_.serial(), readCall());
    readout_.hidden();
    state = lastReply();
    EXPECT_FALSE(state.value("shown").toBool());
    EXPECT_FALSE(state.contains("x"));
    readout_.read(readout_.serial(), readCall());
    readout_.menuRequested({QStringLiteral("設定 (S)"), QStringLiteral("終了 (X)")}, 30, 40);
    state = lastReply();
    EXPECT_EQ(state.value("menu").toStringList().size(), 2);
    EXPECT_EQ(state.value("menu-x").toInt(), 30);
    const quint32 menuSerial = state.value("menu-serial").toUInt();
    EXPECT_EQ(menuSerial, readout_.serial());
    // Read again before the answer: the same request, by the same serial.
    readout_.read(0, readCall());
    EXPECT_EQ(lastReply().value("menu-serial").toUInt(), menuSerial);
    readout_.menuClosed();
    readout_.read(0, readCall());
    EXPECT_FALSE(lastReply().contains("menu"));
}

TEST_F(StripReadoutTest, AReaderOfAnotherRunGetsThePictureAgain) {
    readout_.picture(1, 1, QByteArray(3, '\0'));
    readout_.read(readout_.serial() + 100, readCall());
    ASSERT_EQ(replies_.size(), 1u);
    EXPECT_TRUE(lastReply().contains("picture"));
}

TEST_F(StripReadoutTest, AReaderThatWentIsNotAnswered) {
    readout_.read(readout_.serial(), readCall());
    readout_.forget();
    readout_.hidden();
    EXPECT_TRUE(replies_.empty());
}

// Nothing changes: the held read is answered with the same state before the caller's D-Bus
// timeout (25 s) runs out. Checked with the readout's timer made short, not with a wait.
TEST_F(StripReadoutTest, AnIdleReadIsAnsweredWithinTheCallersTimeout) {
    static_assert(StripReadout::KeepAlive < std::chrono::seconds(25));
    readout_.setKeepAlive(std::chrono::milliseconds(20));
    const quint32 known = readout_.serial();
    readout_.read(known, readCall());
    QElapsedTimer waited;
    waited.start();
    while (replies_.empty() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_EQ(replies_.size(), 1u);
    EXPECT_EQ(lastReply().value("serial").toUInt(), known);
}

} // namespace
