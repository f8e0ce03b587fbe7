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

// Rows of text pixels in the columns from x on: the first and the last row
// of the band around row y (-1 when none).
std::pair<int, int> textRows(const QImage &image, int y, int x = 8)
{
    int first = -1, last = -1;
    for (int row = std::max(y - 20, 0); row <= std::min(y + 20, image.height() - 1); ++row) {
        if (opaqueCount(image, row, x) > 0) {
            if (first < 0)
                first = row;
            last = row;
        }
    }
    return { first, last };
}

TEST(RangeScale, FortyFeetChartScale)
{
    // 40 ft over 400 rows: 10 rows a foot. Row 2 of the feet table: step 1,
    // major every 2, a number every 10 ticks. Ticks lie on their depths.
    RangeScale::Picture picture;
    picture.rangeMetres = 40 * metresPerFoot;
    const QImage image = paintScale(picture, 40, 400);

    // The top 12 % (4.8 ft) stays clear.
    EXPECT_TRUE(rowsClear(image, 0, 45));
    // 5 ft: the first tick, minor: 5 pixels, 1 row.
    EXPECT_EQ(leadingRun(image, 50), 5);
    EXPECT_EQ(opaqueCount(image, 49) + opaqueCount(image, 51), 0);
    // 6 ft: major, 7 pixels.
    int widest = 0;
    for (int y = 59; y <= 61; ++y)
        widest = std::max(widest, leadingRun(image, y));
    EXPECT_EQ(widest, 7);
    // 7 ft minor again.
    EXPECT_EQ(leadingRun(image, 70), 5);
    // 10 ft: the number's digits (with their halo) centred on row 100, no tick there.
    const auto [top, bottom] = textRows(image, 100);
    ASSERT_GE(top, 0);
    EXPECT_NEAR((top + bottom) / 2.0, 100.0, 3.0);
    EXPECT_EQ(opaqueCount(image, 100, 0, 1), 0);
    // 40 ft, the end: the number stands just inside the picture.
    EXPECT_GE(textRows(image, 390).first, 370);
    EXPECT_TRUE(rowsClear(image, 400, 511));
}

// Numbers write the depth of their row, on every scale and in both units,
// also when the window starts at an odd depth (auto zoom in metres).
TEST(RangeScale, NumbersWriteTheDepthOfTheirRow)
{
    struct Case
    {
        int lengthUnits;
        bool isZoom, inBarFlasher;
        float startMetres, rangeMetres;
    };
    const Case cases[] = {
        { 1, true, false, 6.25f, 6.0f },     { 1, true, true, 6.25f, 6.0f },
        { 1, true, false, 5.9f, 2.0f },      { 1, true, true, 31.3f, 12.0f },
        { 0, true, false, 3.9624f, 6.096f }, { 0, true, true, 3.9624f, 6.096f },
        { 1, false, false, 0.0f, 20.0f },    { 0, false, false, 0.0f, 12.192f },
        { 0, false, false, 0.0f, 91.44f },   { 1, false, false, 0.0f, 100.0f },
    };
    constexpr int height = 370;
    for (const Case &c : cases) {
        for (const bool tenths : { false, true }) {
            SCOPED_TRACE(testing::Message()
                         << "unit " << c.lengthUnits << " zoom " << c.isZoom << " bar "
                         << c.inBarFlasher << " from " << c.startMetres << " tenths " << tenths);
            RangeScale::Picture picture;
            picture.lengthUnits = c.lengthUnits;
            picture.isZoom = c.isZoom;
            picture.inBarFlasher = c.inBarFlasher;
            picture.startMetres = c.startMetres;
            picture.rangeMetres = c.rangeMetres;
            picture.showTenths = tenths;
            const float toUnit = c.lengthUnits ? 1.0f : 1.0f / metresPerFoot;
            const float rowsPerUnit = float(height) / (c.rangeMetres * toUnit);
            int numbers = 0;
            for (const RangeScale::Mark &mark : RangeScale::marks(picture, height)) {
                const float rowDepth = c.startMetres * toUnit + float(mark.row) / rowsPerUnit;
                EXPECT_NEAR(rowDepth, mark.depth, 0.5f / rowsPerUnit + 1e-3f);
                if (mark.kind != RangeScale::Mark::Number)
                    continue;
                ++numbers;
                // The text read back is the depth of the row, not a rounding of it.
                EXPECT_NEAR(mark.text.toFloat(), rowDepth, 0.5f / rowsPerUnit + 1e-3f)
                    << qPrintable(mark.text);
            }
            EXPECT_GE(numbers, 1);
        }
    }
}

TEST(RangeScale, TicksCanBeSwitchedOffAndNumbersAligned)
{
    RangeScale::Picture picture;
    picture.rangeMetres = 40 * metresPerFoot;
    picture.showTickMarks = false;
    picture.textOption = QTextOption(Qt::AlignRight);
    const QImage right = paintScale(picture, 40, 400);
    EXPECT_EQ(leadingRun(right, 50), 0);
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
    // 1 m; the top 0.72 m stays clear, so the first tick is 6.75 m (row 60
    // of 480) and the first number "7" is centred on row 80.
    picture = RangeScale::Picture();
    picture.isZoom = true;
    picture.lengthUnits = 1;
    picture.startMetres = 6.0f;
    picture.rangeMetres = 6.0f;
    const QImage image = paintScale(picture, 40, 480);
    EXPECT_TRUE(rowsClear(image, 0, 55));
    EXPECT_EQ(leadingRun(image, 60), 5);
    const auto [top, bottom] = textRows(image, 80);
    ASSERT_GE(top, 0);
    EXPECT_NEAR((top + bottom) / 2.0, 80.0, 3.0);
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

// The main bar flasher's numbers lie on its echo column: each gets a
// see-through backing just around its digits. A chart's numbers and the zoom
// flasher's (beside its column) keep only their halo.
TEST(RangeScale, MainBarFlasherNumbersHaveBackingAroundDigitsOnly)
{
    const struct
    {
        bool inBarFlasher, isZoom, backed;
    } cases[] = {
        { false, false, false },
        { true, false, true },
        { true, true, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "bar " << c.inBarFlasher << " zoom " << c.isZoom);
        RangeScale::Picture picture;
        picture.rangeMetres = 40 * metresPerFoot;
        picture.showTickMarks = false;
        picture.textOption = QTextOption(Qt::AlignRight);
        picture.inBarFlasher = c.inBarFlasher;
        picture.isZoom = c.isZoom;
        const auto marks = RangeScale::marks(picture, 400);
        ASSERT_GE(marks.size(), 2u);
        const int row = marks[0].row, nextRow = marks[1].row;
        const QImage image = paintScale(picture, 40, 400);
        // The number's row: its painted run, from the first to the last
        // painted column, is unbroken only with a backing.
        int first = -1, last = -1;
        for (int x = 0; x < 40; ++x) {
            if (qAlpha(image.pixel(x, row)) != 0) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        ASSERT_GE(first, 8); // the left of the column stays clear
        EXPECT_EQ(opaqueCount(image, row, first, last + 1) == last + 1 - first, c.backed);
        if (c.backed) {
            const int edge = qAlpha(image.pixel(first, row));
            EXPECT_GT(edge, 100);
            EXPECT_LT(edge, 255); // the echo shows through
        }
        // Between the numbers the echoes are not covered.
        const int middle = (row + nextRow) / 2;
        EXPECT_TRUE(rowsClear(image, middle - 10, middle + 10));
    }
}
