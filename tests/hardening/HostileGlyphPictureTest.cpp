// Glyph pictures (DigitalFile) no one should name: a folder, a FIFO, a device, a truncated
// or absurdly large bitmap. Each leaves the strip usable, says why it was not loaded, never
// stops the clock, and the rest of the settings still load.
#include "core/controls/GlyphStrip.h"
#include "platform/fake/FakePlatform.h"
#include "qt/app/Main.h"
#include "qt/controls/BMPLabel.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray bitmapBytes(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(qRgb(255, 255, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

void putLittleEndian32(QByteArray& bytes, int at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Watches a FIFO for a reader: opening its write end without blocking succeeds only while
// someone has it open for reading, and that also frees a reader stuck waiting for a writer.
class FifoWatch {
public:
    explicit FifoWatch(const QString& path) : path_(path.toStdString()) {
        thread_ = std::thread([this] {
            while (!stop_) {
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    opened_ = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~FifoWatch() {
        stop_ = true;
        thread_.join();
    }
    bool opened() const { return opened_; }

private:
    std::string path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};

class HostileGlyphPicture : public testing::Test {
protected:
    HostileGlyphPicture() { label.SetBitmapString(GlyphStrip::BuiltinBitmapString); }

    QTemporaryDir folder;
    TBitmapLabel label;

    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    void write(const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // Not loaded, a reason given, the built-in strip still drawn.
    void expectRefused(const QString& file) {
        QString why;
        EXPECT_FALSE(label.LoadBaseBitmapFromFile(file, &why)) << file.toStdString();
        EXPECT_FALSE(why.isEmpty()) << file.toStdString();
        EXPECT_EQ(label.BaseBitmap(), GlyphStrip::builtin()) << file.toStdString();
    }
};

TEST_F(HostileGlyphPicture, AFolderOrADeviceIsNotAPicture) {
    label.SetBaseBitmap(&GlyphStrip::builtin());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.bmp")));
    expectRefused(path("folder.bmp"));
    expectRefused(QStringLiteral("/dev/zero"));
}

TEST_F(HostileGlyphPicture, AFifoIsNeverOpenedSoTheLoadCannotWaitForAWriter) {
    label.SetBaseBitmap(&GlyphStrip::builtin());
    ASSERT_EQ(::mkfifo(path("fifo.bmp").toUtf8().constData(), 0600), 0);
    FifoWatch watch(path("fifo.bmp"));
    expectRefused(path("fifo.bmp"));
    EXPECT_FALSE(watch.opened()) << "the load opened the FIFO and waited for a writer";
}

TEST_F(HostileGlyphPicture, TruncatedBitmapsLoadWhatIsThereOrNothing) {
    const QByteArray whole = bitmapBytes(150, 9);
    for (const int length : {0, 2, 14, 30, 54, static_cast<int>(whole.size()) / 2}) {
        label.SetBaseBitmap(&GlyphStrip::builtin());
        write(path("cut.bmp"), whole.left(length));
        QString why;
        if (label.LoadBaseBitmapFromFile(path("cut.bmp"), &why)) {
            EXPECT_EQ(label.BaseBitmap().width, 150) << length;
            EXPECT_EQ(label.BW(), 6) << length;
        } else {
            EXPECT_EQ(label.BaseBitmap(), GlyphStrip::builtin()) << length;
        }
    }
}

// Headers that claim a picture of billions of pixels are refused before any allocation.
TEST_F(HostileGlyphPicture, AbsurdDimensionsAreRefused) {
    label.SetBaseBitmap(&GlyphStrip::builtin());
    QByteArray bytes = bitmapBytes(150, 9);
    putLittleEndian32(bytes, 18, 100000); // width
    putLittleEndian32(bytes, 22, 100000); // height
    write(path("huge.bmp"), bytes);
    expectRefused(path("huge.bmp"));

    putLittleEndian32(bytes, 18, 0x7FFFFFFF);
    putLittleEndian32(bytes, 22, 0x80000001); // negative: a top-down picture
    write(path("huge.bmp"), bytes);
    expectRefused(path("huge.bmp"));
}

TEST_F(HostileGlyphPicture, ALargeButSaneBitmapLoads) {
    write(path("wide.bmp"), bitmapBytes(25 * 600, 9));
    QString why;
    ASSERT_TRUE(label.LoadBaseBitmapFromFile(path("wide.bmp"), &why)) << why.toStdString();
    EXPECT_EQ(label.BaseBitmap().width, 15000);
}

// The clock window: a FIFO named as the glyph picture neither freezes the start nor keeps the
// exclusion list from loading, and the clock ticks with the built-in strip.
TEST_F(HostileGlyphPicture, TheClockStartsWithAFifoAsItsGlyphPicture) {
    ASSERT_EQ(::mkfifo(path("fifo.bmp").toUtf8().constData(), 0600), 0);
    FifoWatch watch(path("fifo.bmp"));
    FakePlatform platform;
    platform.setWindow(
        FakePlatform::normalWindow(0x400001, u"Notepad - memo.txt", {100, 50, 900, 650}));
    platform.setProgramFolder(folder.path().toStdString());
    LoadedSettings settings;
    settings.digitalFile = u"fifo.bmp";
    settings.settings.RmvList = {u"Secret"};
    auto window = std::make_unique<TfmHovra>(platform, [&] { return settings; });
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_FALSE(watch.opened());
    EXPECT_EQ(window->Settings().RmvList, std::vector<std::u16string>{u"Secret"});
    EXPECT_EQ(window->bmplblDateTime->BaseBitmap(), GlyphStrip::builtin());
    window->tmTimeTimer();
    EXPECT_TRUE(window->isVisible());
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window.get())
            top->close();
    }
}

} // namespace
