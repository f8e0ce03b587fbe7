#include "display/rangescale.h"

#include <gtest/gtest.h>

namespace {

constexpr float metresPerFoot = 0.3048f;

// Opaque pixels of one row, counted from the left edge until the first
// transparent one.
int leadingRun(const QImage &image, int row)
{
    int x = 0;
    while (x < image.width() && qAlpha(image.pixel(x, row)) != 0)
        ++x;
    return x;
}

int opaqueCount(const QImage &image, int row, int fromX = 0, int toX = -1)
{
    if (toX < 0)
        toX = image.width();
    int n = 0;
    for (int x = fromX; x < toX; ++x)
        n += qAlpha(image.pixel(x, row)) != 0;
    return n;
}

bool rowsClear(const QImage &image, int from, int to)
{
    for (int y = from; y <= to; ++y) {
        if (opaqueCount(image, y) != 0)
            return false;
    }
    return true;
}

QImage paintScale(const RangeScale::Picture &picture, int w, int h)
{
    QImage image(64, 512, QImage::Format_RGBA8888);
    RangeScale::paint(image, w, h, picture);
    return image;
}

} // namespace

TEST(RangeScale, FortyFeetChartScale)
{
    // 40 ft over 400 rows: 10 rows a foot. Row 2 of the feet table: step 1,
    // major every 2, a number every 10 ticks. Ticks move up by half the
    // 16-point font (8 rows) so they line up with the numbers' middles.
    RangeScale::Picture picture;
    picture.rangeMetres = 40 * metresPerFoot;
    const QImage image = paintScale(picture, 40, 400);

    // The top 12 % (4.8 ft) stays clear.
    EXPECT_TRUE(rowsClear(image, 0, 40));
    // 5 ft: the first tick, minor: 5 pixels, 1 row.
    EXPECT_EQ(leadingRun(image, 50 - 8), 5);
    EXPECT_EQ(opaqueCount(image, 50 - 8 - 1) + opaqueCount(image, 50 - 8 + 1), 0);
    // 6 ft: major, 7 pixels.
    int widest = 0;
    for (int y = 60 - 9; y <= 60 - 7; ++y)
        widest = std::max(widest, leadingRun(image, y));
    EXPECT_EQ(widest, 7);
    // 7 ft minor again, 8 ft major.
    EXPECT_EQ(leadingRun(image, 70 - 8), 5);
    // 10 ft and 20 ft: numbers written in the box ending at their rows, no
    // tick there.
    int textPixels = 0;
    for (int y = 80; y < 100; ++y)
        textPixels += opaqueCount(image, y, 8);
    EXPECT_GT(textPixels, 10);
    EXPECT_EQ(opaqueCount(image, 100 - 8, 0, 1), 0);
    // No label at 40 ft (the end, 400) beyond the picture.
    EXPECT_TRUE(rowsClear(image, 401, 511));
}

TEST(RangeScale, TicksCanBeSwitchedOffAndNumbersAligned)
{
    RangeScale::Picture picture;
    picture.rangeMetres = 40 * metresPerFoot;
    picture.showTickMarks = false;
    picture.textOption = QTextOption(Qt::AlignRight);
    const QImage right = paintScale(picture, 40, 400);
    EXPECT_EQ(leadingRun(right, 50 - 8), 0);
    picture.textOption = QTextOption(Qt::AlignLeft);
    const QImage left = paintScale(picture, 40, 400);

    // The number "10" sits against the right edge in one and the left edge
    // in the other.
    int rightHalf = 0, leftHalf = 0;
    for (int y = 80; y < 100; ++y) {
        rightHalf += opaqueCount(right, y, 20, 40) - opaqueCount(right, y, 0, 20);
        leftHalf += opaqueCount(left, y, 0, 20) - opaqueCount(left, y, 20, 40);
    }
    EXPECT_GT(rightHalf, 10);
    EXPECT_GT(leftHalf, 10);
}

TEST(RangeScale, NegativeOrEmptyRangePaintsNothing)
{
    RangeScale::Picture picture;
    for (float range : { -5.0f, 0.0f }) {
        picture.rangeMetres = range;
        const QImage image = paintScale(picture, 40, 400);
        EXPECT_TRUE(rowsClear(image, 0, 511)) << range;
    }
}

TEST(RangeScale, ZoomScaleOfBarFlasherDoublesStep)
{
    RangeScale::Picture picture;
    picture.isZoom = true;
    picture.rangeMetres = 20 * metresPerFoot;
    ScaleParams chart = RangeScale::params(picture);
    EXPECT_FLOAT_EQ(chart.step, 1.0f);
    EXPECT_EQ(chart.ticksPerLabel, 4u);
    picture.inBarFlasher = true;
    EXPECT_FLOAT_EQ(RangeScale::params(picture).step, 2.0f); // labels every 8 ft
    picture.isZoom = false;
    EXPECT_FLOAT_EQ(RangeScale::params(picture).step, 0.5f); // main row 1 for 20 ft

    // Metres, 6 m zoom window starting at 6 m: step 0.25, a number every
    // 1 m, tenths shown: "7.0" in the box ending at row 100 of 600.
    picture = RangeScale::Picture();
    picture.isZoom = true;
    picture.lengthUnits = 1;
    picture.startMetres = 6.0f;
    picture.rangeMetres = 6.0f;
    const QImage image = paintScale(picture, 40, 480);
    // 6.25 m is the first tick (d = 6 is a label step); it lies 10 rows
    // below the top, moved up by 8.
    EXPECT_EQ(leadingRun(image, 20 - 8), 5);
    int textPixels = 0;
    for (int y = 60; y < 80; ++y)
        textPixels += opaqueCount(image, y, 8);
    EXPECT_GT(textPixels, 10);
}

TEST(RangeScale, ColoursFollowBackground)
{
    struct Case
    {
        int id;
        bool barFlasher;
        QColor expected;
    };
    const Case cases[] = {
        { 0, false, Qt::white }, { 0, true, Qt::white },      { 1, false, Qt::black },
        { 1, true, Qt::white },  { 2, false, Qt::lightGray }, { 2, true, Qt::lightGray },
        { 3, false, Qt::black }, { 3, true, Qt::white },      { 4, false, Qt::white },
    };
    for (const Case &c : cases)
        EXPECT_EQ(RangeScale::colorForBackground(c.id, c.barFlasher), c.expected)
            << c.id << " " << c.barFlasher;
}
