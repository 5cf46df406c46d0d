#include "qt/controls/BMPLabel.h"
#include "support/ReferenceGlyphs.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QImage>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr QRgb Marker = 0xFFFF00FF; // never a glyph colour: shows what the label left alone
constexpr QRgb Cyan = 0xFF00FFFF;
constexpr QRgb Black = 0xFF000000;

class BitmapLabelTest : public testing::Test {
protected:
    BitmapLabelTest() {
        parent.resize(400, 100);
        label = new TBitmapLabel(&parent);
        label->SetBaseBitmap(&GlyphStrip::builtin());
        label->SetBitmapString(std::u16string(GlyphStrip::BuiltinBitmapString));
    }

    // One paint of the label onto a canvas of `canvasSize` first filled with the marker.
    QImage paint(QSize canvasSize = {200, 40}) {
        QImage canvas(canvasSize, QImage::Format_RGB32);
        canvas.fill(Marker);
        label->render(&canvas, QPoint(), QRegion(), QWidget::RenderFlags());
        return canvas;
    }

    // The strip the built-in font must give for `caption`, from the tests' own glyph table, as
    // a Qt image.
    static QImage expectedStrip(std::u16string_view caption) {
        const RgbImage strip = ReferenceGlyphs::caption(caption);
        QImage image(strip.width, strip.height, QImage::Format_RGB32);
        for (int y = 0; y < strip.height; ++y) {
            for (int x = 0; x < strip.width; ++x) {
                image.setPixel(x, y, 0xFF000000u | strip.at(x, y));
            }
        }
        return image;
    }

    QWidget parent;
    TBitmapLabel* label = nullptr;
};

TEST_F(BitmapLabelTest, StartsAsTheDesignSaysAndCutsTheBuiltinStripInSixByNine) {
    TBitmapLabel fresh;
    EXPECT_TRUE(fresh.AutoSize());
    EXPECT_TRUE(fresh.StretchMode().empty());
    EXPECT_EQ(fresh.size(), QSize(100, 20));
    EXPECT_TRUE(fresh.Caption().empty());
    EXPECT_TRUE(fresh.BitmapString().empty());
    EXPECT_EQ(fresh.BW(), 0);
    EXPECT_EQ(label->BW(), 6);
    EXPECT_EQ(label->BH(), 9);
    EXPECT_TRUE(label->testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST_F(BitmapLabelTest, AutoSizeTakesTheCaptionsSizeAtThePaintAndDrawsItPixelForPixel) {
    label->SetCaption(u"12:34");
    EXPECT_EQ(label->size(), QSize(100, 20)) << "setting the caption alone does not resize";

    const QImage canvas = paint();
    EXPECT_EQ(label->size(), QSize(30, 9));
    EXPECT_EQ(canvas.copy(0, 0, 30, 9), expectedStrip(u"12:34"));
    // The figure 1 is the right-hand segments of its cell: column 5, rows 1-3 and 5-7.
    EXPECT_EQ(canvas.pixel(5, 1), Cyan);
    EXPECT_EQ(canvas.pixel(5, 0), Black);
    EXPECT_EQ(canvas.pixel(4, 2), Black);
    EXPECT_EQ(canvas.pixel(30, 0), Marker) << "nothing right of the strip is painted";
}

TEST_F(BitmapLabelTest, SkipsUnknownCharactersWithoutAGapAndUsesTheFirstCellOfARepeat) {
    label->SetCaption(u"1x2");
    QImage canvas = paint();
    EXPECT_EQ(label->size(), QSize(12, 9));
    EXPECT_EQ(canvas.copy(0, 0, 12, 9), expectedStrip(u"12"));

    label->SetCaption(u" 12 ");
    paint(); // this paint resizes; it is still clipped to the old 12 columns
    canvas = paint();
    EXPECT_EQ(label->width(), 24);
    for (int y = 0; y < 9; ++y) {
        for (int x : {0, 5, 18, 23}) {
            EXPECT_EQ(canvas.pixel(x, y), Black) << "spaces are black cells at " << x << "," << y;
        }
    }

    // "1" twice: the second 1 maps to the first cell, never to the "2" that follows it.
    label->SetBitmapString(u"1123");
    label->SetCaption(u"1");
    EXPECT_EQ(paint().copy(0, 0, 6, 9), expectedStrip(u"1"));
}

TEST_F(BitmapLabelTest, AnEmptyCaptionGivesFiveByTwentyAndAnUnknownOneZeroWidth) {
    label->SetCaption(u"");
    paint();
    EXPECT_EQ(label->size(), QSize(5, 20));

    label->SetCaption(u"xyz");
    paint();
    EXPECT_EQ(label->size(), QSize(0, 9));
}

TEST_F(BitmapLabelTest, FitToCaptionGivesTheSizeTheNextPaintWouldGive) {
    label->SetCaption(u"01/15(M) 09:05:07 A");
    label->FitToCaption();
    EXPECT_EQ(label->size(), QSize(114, 9));
    paint();
    EXPECT_EQ(label->size(), QSize(114, 9));
}

TEST_F(BitmapLabelTest, AutoSizeAndStretchModeExcludeEachOther) {
    label->SetStretchMode(smHorizontal);
    EXPECT_FALSE(label->AutoSize());
    label->SetAutoSize(true);
    EXPECT_TRUE(label->StretchMode().empty());
    label->SetAutoSize(false);
    label->SetStretchMode(smHorizontal | smVertical);
    EXPECT_EQ(label->StretchMode(), smHorizontal | smVertical);
}

TEST_F(BitmapLabelTest, StretchesNearestNeighbourAlongTheChosenAxes) {
    struct Case {
        TStretchMode mode;
        QSize control;
        QSize drawn;
    };
    const QImage natural = expectedStrip(u"1234"); // 24 x 9
    for (const Case& c :
         {Case{smVertical, {60, 18}, {24, 18}}, Case{smHorizontal, {48, 30}, {48, 9}},
          Case{smHorizontal, {12, 30}, {12, 9}},
          Case{smHorizontal | smVertical, {48, 27}, {48, 27}}}) {
        label->SetStretchMode({});
        label->SetAutoSize(false);
        label->SetStretchMode(c.mode);
        label->SetCaption(u"1234");
        label->resize(c.control);
        const QImage erased = paint();
        if (c.drawn != c.control) {
            EXPECT_EQ(erased.pixel(c.control.width() - 1, c.control.height() - 1),
                      parent.palette().color(QPalette::Window).rgb())
                << "a new stretch mode clears the whole control once";
        }
        const QImage canvas = paint();
        EXPECT_EQ(label->size(), c.control) << "stretching never resizes the control";
        EXPECT_EQ(canvas.copy(QRect(QPoint(), c.drawn)),
                  natural.scaled(c.drawn, Qt::IgnoreAspectRatio, Qt::FastTransformation))
            << "mode " << int(c.mode.bits);
        if (c.drawn.width() < c.control.width()) {
            EXPECT_EQ(canvas.pixel(c.drawn.width(), 0), Marker);
        }
        if (c.drawn.height() < c.control.height()) {
            EXPECT_EQ(canvas.pixel(0, c.drawn.height()), Marker);
        }
    }
}

TEST_F(BitmapLabelTest, SqueezingKeepsEveryGlyphAndNeverSmooths) {
    label->SetStretchMode(smHorizontal | smVertical);
    label->SetCaption(u"8");
    label->resize(3, 9);
    const QImage canvas = paint({3, 9});
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 3; ++x) {
            const QRgb p = canvas.pixel(x, y);
            EXPECT_TRUE(p == Cyan || p == Black) << "a blended colour at " << x << "," << y;
        }
    }
}

TEST_F(BitmapLabelTest, AlignedLabelKeepsItsSizeAndDrawsTheStripAtItsNaturalSize) {
    parent.show();
    label->SetCaption(u"12");
    label->SetAlign(TAlign::alClient);
    EXPECT_EQ(label->size(), QSize(400, 100));
    const QImage canvas = paint({400, 100});
    EXPECT_EQ(label->size(), QSize(400, 100));
    EXPECT_EQ(canvas.copy(0, 0, 12, 9), expectedStrip(u"12"));
    EXPECT_EQ(canvas.pixel(12, 0), Marker);
    EXPECT_EQ(canvas.pixel(0, 9), Marker);
    parent.resize(300, 50);
    EXPECT_EQ(label->size(), QSize(300, 50)) << "an aligned label follows its parent";
}

TEST_F(BitmapLabelTest, WithoutBitmapStringTheLabelIsFilledWithItsColourAndTinyLabelsGrow) {
    label->SetBitmapString(u"");
    label->SetCaption(u"12");
    label->resize(3, 3);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(10, 20, 30));
    parent.setPalette(palette);
    const QImage canvas = paint();
    EXPECT_EQ(label->size(), QSize(5, 10));
    EXPECT_EQ(label->Color(), QColor(10, 20, 30)) << "the colour follows the parent's";
    EXPECT_EQ(canvas.pixel(2, 1), qRgb(10, 20, 30));
}

TEST_F(BitmapLabelTest, CellWidthIsAWholeDivisionOfTheStrip) {
    label->SetBitmapString(u"1234567890/: ()SMTWtFs%B"); // 24 characters over 150 columns
    EXPECT_EQ(label->BW(), 6);
    label->SetBaseBitmap(nullptr);
    EXPECT_TRUE(label->BaseBitmap().empty());
    EXPECT_EQ(label->BW(), 0);
    EXPECT_EQ(label->BH(), 0);
    label->SetCaption(u"12");
    paint();
    EXPECT_EQ(label->size(), QSize(0, 0));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }

public:
    QRegion painted;
};

// Runs the event loop's pending work until a round brings no paint; false when paints go on
// after `rounds` rounds.
bool paintsComeToRest(const PaintCounter& counter, int rounds = 100) {
    for (int round = 0; round < rounds; ++round) {
        const int before = counter.paints;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (counter.paints == before && round > 0)
            return true;
    }
    return false;
}

// Shows the label with `caption` and waits until its paints are done; what is painted from
// then on is counted afresh.
bool showAtRest(QWidget& parent, TBitmapLabel& label, std::u16string_view caption,
                PaintCounter& counter) {
    label.SetCaption(caption);
    parent.show();
    const bool rest = QTest::qWaitForWindowExposed(&parent) && paintsComeToRest(counter);
    counter.painted = QRegion();
    return rest;
}

// Cells smaller than 5 x 5: the caption's size is one a tiny control would grow from, but a
// paint never asks for another paint of the same caption.
TEST_F(BitmapLabelTest, SmallGlyphCellsNeverRepaintEndlessly) {
    struct Case {
        QSize cell;
        std::u16string caption;
        QSize size;
    };
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    for (const Case& c :
         {Case{{2, 3}, u"12", {4, 3}}, Case{{1, 1}, u"1", {1, 1}}, Case{{4, 4}, u"1", {4, 4}},
          Case{{2, 3}, u"x", {0, 3}}, Case{{0, 0}, u"12", {0, 0}}}) {
        RgbImage strip(c.cell.width() * 3, c.cell.height(), 0x00FFFF);
        label->SetBaseBitmap(&strip);
        label->SetBitmapString(u"123");
        label->SetCaption(c.caption);
        label->resize(50, 20); // a control of no area is never painted
        label->show();
        const PaintCounter counter(label);
        label->update();
        EXPECT_TRUE(paintsComeToRest(counter)) << c.cell.width() << "x" << c.cell.height();
        EXPECT_EQ(label->size(), c.size);
        EXPECT_GT(counter.paints, 0);
        const int painted = counter.paints;
        label->update();
        EXPECT_TRUE(paintsComeToRest(counter));
        EXPECT_LE(counter.paints, painted + 1) << "one update, one paint";
        label->SetCaption(u"");
        EXPECT_TRUE(paintsComeToRest(counter));
    }
}

// A clock's caption changes a cell or two each second: only those cells are painted, and a
// paint of part of the label draws that part of the strip exactly.
TEST_F(BitmapLabelTest, ACaptionChangePaintsOnlyTheCellsThatChanged) {
    PaintCounter counter(label);
    ASSERT_TRUE(showAtRest(parent, *label, u"09:17:29", counter));
    label->SetCaption(u"09:17:30");
    ASSERT_TRUE(paintsComeToRest(counter));
    EXPECT_EQ(counter.painted, QRegion(36, 0, 12, 9));

    QImage canvas(QSize(200, 40), QImage::Format_RGB32);
    canvas.fill(Marker);
    label->render(&canvas, QPoint(36, 0), QRegion(36, 0, 12, 9), QWidget::RenderFlags());
    const QImage strip = expectedStrip(u"09:17:30");
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool inside = x >= 36 && x < 48 && y < 9;
            ASSERT_EQ(canvas.pixel(x, y), inside ? strip.pixel(x, y) : Marker) << x << "," << y;
        }
    }

    // Stretched, the columns no longer match the caption's: the whole label is painted.
    label->SetStretchMode(smHorizontal);
    label->resize(100, 9);
    ASSERT_TRUE(paintsComeToRest(counter));
    counter.painted = QRegion();
    label->SetCaption(u"09:17:31");
    ASSERT_TRUE(paintsComeToRest(counter));
    EXPECT_EQ(counter.painted, QRegion(label->rect()));
}

// With a screen writer the changed cells go to the screen past Qt, where the label stands in
// its window; Qt paints them itself when the writer cannot, when part of the label is
// clipped, and, to bring its own copy up to date, before the window is shown again.
TEST_F(BitmapLabelTest, AScreenWriterTakesTheChangedCellsAndAnExposeRepaintsThemThroughQt) {
    struct Write {
        QPoint at;
        QRect part;
        RgbImage picture;
        bool afterToolkit;
    };
    std::vector<Write> writes;
    bool writerDraws = true;
    label->SetScreenWriter([&](std::int32_t left, std::int32_t top, const RgbImage& picture,
                               const PixelRect& part, bool afterToolkit) {
        writes.push_back(
            {QPoint(left, top),
             QRect(part.left, part.top, part.right - part.left, part.bottom - part.top), picture,
             afterToolkit});
        return writerDraws;
    });
    label->move(5, 7);
    PaintCounter counter(label);
    ASSERT_TRUE(showAtRest(parent, *label, u"09:17:29", counter));

    label->SetCaption(u"09:17:30");
    ASSERT_TRUE(paintsComeToRest(counter));
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].at, QPoint(5 + 36, 7));
    EXPECT_EQ(writes[0].part, QRect(36, 0, 12, 9));
    EXPECT_EQ(writes[0].picture, label->CaptionImage());
    EXPECT_TRUE(writes[0].afterToolkit) << "Qt painted the label when it was shown";
    EXPECT_TRUE(counter.painted.isEmpty()) << "nothing painted through Qt";

    QExposeEvent expose(QRegion(0, 0, 50, 20));
    QCoreApplication::sendEvent(parent.windowHandle(), &expose);
    ASSERT_TRUE(paintsComeToRest(counter));
    EXPECT_TRUE(counter.painted.contains(QRect(36, 0, 12, 9))) << "Qt's copy made current";

    writerDraws = false;
    counter.painted = QRegion();
    label->SetCaption(u"09:17:31");
    ASSERT_TRUE(paintsComeToRest(counter));
    EXPECT_EQ(writes.size(), 2u);
    EXPECT_EQ(counter.painted, QRegion(42, 0, 6, 9)) << "painted by Qt when the writer cannot";

    // Refused after a cell went past Qt: that one may be lost too, so Qt paints all.
    writerDraws = true;
    label->SetCaption(u"09:17:32");
    ASSERT_EQ(writes.size(), 3u);
    writerDraws = false;
    counter.painted = QRegion();
    label->SetCaption(u"09:17:33");
    ASSERT_TRUE(paintsComeToRest(counter));
    EXPECT_EQ(counter.painted, QRegion(label->rect()));

    writerDraws = true;
    label->move(parent.width() - 45, 7); // the changed cell is cut by the parent's edge
    ASSERT_TRUE(paintsComeToRest(counter));
    counter.painted = QRegion();
    label->SetCaption(u"09:17:32");
    ASSERT_TRUE(paintsComeToRest(counter));
    EXPECT_EQ(writes.size(), 4u) << "a clipped label is not written past its parent";
    EXPECT_FALSE(counter.painted.isEmpty());

    parent.hide();
    label->move(5, 7);
    label->SetCaption(u"09:17:35");
    EXPECT_EQ(writes.size(), 4u) << "nothing is written while the window is hidden";
}

// What the label publishes for a caption written from another thread: where it stands in
// its window, and the part of it no parent clips.
TEST_F(BitmapLabelTest, PublishesItsPlaceInItsWindowForWritesFromAnotherThread) {
    QWidget* panel = new QWidget(&parent);
    panel->setGeometry(10, 20, 60, 30);
    label->setParent(panel);
    label->move(30, 5);
    PaintCounter counter(label);
    ASSERT_TRUE(showAtRest(parent, *label, u"09:17:29", counter));
    label->PublishPlacement();
    const LabelPlacement& placement = label->Direct().placement();
    EXPECT_TRUE(placement.shown);
    EXPECT_EQ(placement.size, (LabelSize{48, 9}));
    EXPECT_EQ(placement.left, 40);
    EXPECT_EQ(placement.top, 25);
    EXPECT_EQ(placement.unclipped, (PixelRect{0, 0, 30, 9})) << "the panel cuts it at 60";

    parent.hide();
    label->PublishPlacement();
    EXPECT_FALSE(label->Direct().placement().shown);
}

class BitmapFileTest : public BitmapLabelTest {
protected:
    // A 300 x 18 picture: cell 1 (the top-left 6 x 9) red, everything else green.
    QString writeBitmap(const char* format) {
        QImage picture(300, 18, QImage::Format_RGB32);
        picture.fill(qRgb(0, 255, 0));
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 6; ++x) {
                picture.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
        const QString path = folder.filePath(QStringLiteral("glyphs.") + format);
        EXPECT_TRUE(picture.save(path, format));
        return path;
    }

    QTemporaryDir folder;
};

TEST_F(BitmapFileTest, AWindowsBitmapReplacesTheStripInPlaceAndKeepsTheCells) {
    QString error;
    ASSERT_TRUE(label->LoadBaseBitmapFromFile(writeBitmap("bmp"), &error)) << error.toStdString();
    EXPECT_EQ(label->BaseBitmap().width, 300);
    EXPECT_EQ(label->BW(), 6);
    EXPECT_EQ(label->BH(), 9);

    label->SetCaption(u"12");
    const QImage canvas = paint();
    EXPECT_EQ(label->size(), QSize(12, 9));
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(6, 0), qRgb(0, 255, 0));

    // Assigning through the property recomputes the cells: 300 / 25 = 12 by 18.
    const RgbImage loaded = label->BaseBitmap();
    label->SetBaseBitmap(&loaded);
    EXPECT_EQ(label->BW(), 12);
    EXPECT_EQ(label->BH(), 18);
}

TEST_F(BitmapFileTest, AFileThatIsNoWindowsBitmapLeavesTheStripAndSaysWhy) {
    for (const QString& path :
         {folder.filePath(QStringLiteral("missing.bmp")), writeBitmap("png")}) {
        QString error;
        EXPECT_FALSE(label->LoadBaseBitmapFromFile(path, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(label->BaseBitmap(), GlyphStrip::builtin());
    }
}

} // namespace
