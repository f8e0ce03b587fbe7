/*
 * Checks the circular range scale texture and the flasher dial pictures by their pixels. The first
 * test paints the scale at a 40 ft range and looks for inked pixels near each label anchor with
 * inkBox, and checks that the space between the quarter hours stays clear. The second test clears
 * the texture flag before each call it checks, so each expectation sees only the call before it.
 * The third test loads both dial pictures and samples their alpha along 72 rays around the centre.
 */
#include "display/circularrangescale.h"
#include "display/flasherparams.h"
#include "hardware/lcd.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include <cmath>

namespace {
// The box of non-transparent pixels inside a rectangle of the picture.
QRect inkBox(const QImage &image, const QRect &area)
{
    // A null QRect is empty, and each union with a 1 x 1 pixel widens it. If no pixel passes, the
    // result stays empty, which the callers read as "no label here". The alpha threshold of 100
    // leaves out faint edge pixels.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(image.pixel(x, y)) > 100)
                box |= QRect(x, y, 1, 1);
    return box;
}
} // namespace

TEST(CircularRangeScale, FortyFeetLabelsAtTheQuarterHours)
{
    CircularRangeScale scale(nullptr, nullptr);
    scale.setViewRange(12.192f); // 40 ft
    const QImage image = scale.paintScale();
    const FlasherParams &params = FlasherParams::getParams(false);
    ASSERT_EQ(image.size(), QSize(256, 256));

    // m is the centre of the scale picture and cy is the anchor row one pixel below it. Horizontal
    // offsets from the centre are scaled by Lcd::widthFactor(), vertical ones are not.
    const double m = params.scaleImageSize * 0.5;
    const double r = params.labelRadius;
    const double w = Lcd::widthFactor();
    const int cy = int(m + 1);
    const QFontMetrics metrics(CircularRangeScale::resizeFont(scale.font(), params.scaleFontSize));

    // 12 o'clock: "0" centred below its anchor, and no "40" on top of it.
    const QRect top = inkBox(image, QRect(int(m) - 30, cy - int(r), 61, 30));
    ASSERT_FALSE(top.isEmpty());
    EXPECT_NEAR(top.center().x(), m, 2.5);
    // A box no wider than a tight "0" plus two pixels means only one label is drawn at the top,
    // not "40" on top of "0".
    EXPECT_LE(top.width(), metrics.tightBoundingRect(QStringLiteral("0")).width() + 2);
    // 3 o'clock: "10" ends at its anchor.
    const double right = m + w * r;
    // The 40 px wide search box ends at the anchor and spans 15 px above and below cy, so a
    // right-aligned "10" falls inside it.
    const QRect three = inkBox(image, QRect(int(right) - 40, cy - 15, 40, 31));
    ASSERT_FALSE(three.isEmpty());
    EXPECT_NEAR(three.right(), right, 2.5);
    EXPECT_NEAR(three.width(), metrics.tightBoundingRect(QStringLiteral("10")).width(), 2.5);
    // 6 o'clock: "20" centred above its anchor.
    const QRect six = inkBox(image, QRect(int(m) - 30, cy + int(r) - 30, 61, 30));
    ASSERT_FALSE(six.isEmpty());
    EXPECT_NEAR(six.center().x(), m, 2.5);
    EXPECT_NEAR(six.bottom(), cy + r, 2.5);
    // 9 o'clock: "30" starts at its anchor.
    const double left = m - w * r;
    const QRect nine = inkBox(image, QRect(int(left), cy - 15, 40, 31));
    ASSERT_FALSE(nine.isEmpty());
    EXPECT_NEAR(nine.left(), left, 2.5);
    // No other labels: halfway between the quarter hours the lens stays clear.
    for (double turn : { 0.125, 0.375, 0.625, 0.875 }) {
        // A turn is measured clockwise from 12 o'clock, with x = m + w sin and y = cy - cos. For
        // example, 0.125 gives theta = pi/4, a point 10 px inside the label radius at sin = cos =
        // 0.707, with a 17 x 17 box centred on it.
        const double theta = 2 * M_PI * turn;
        const QRect between(int(m + w * std::sin(theta) * (r - 10)) - 8,
                            int(cy - std::cos(theta) * (r - 10)) - 8, 17, 17);
        EXPECT_TRUE(inkBox(image, between).isEmpty()) << turn;
    }
}

TEST(CircularRangeScale, RepaintsOnlyOnRealChanges)
{
    CircularRangeScale scale(nullptr, nullptr);
    scale.setShouldUpdateTexture(false);
    // A change of 0.005 m is too small to count. setZoomViewRange is ignored because this scale is
    // not a zoom scale. 18.288 m (60 ft) is a real change.
    scale.setViewRange(scale.viewRange() + 0.005f);
    EXPECT_FALSE(scale.shouldUpdateTexture());
    scale.setZoomViewRange(3.0f); // not a zoom scale
    EXPECT_FALSE(scale.shouldUpdateTexture());
    scale.setViewRange(18.288f);
    EXPECT_TRUE(scale.shouldUpdateTexture());
    scale.setShouldUpdateTexture(false);
    scale.setLengthUnits(1);
    EXPECT_TRUE(scale.shouldUpdateTexture());
}

TEST(FlasherPictures, DialsAreOpaqueWithAClearAnnulusOverTheRing)
{
    for (bool big : { false, true }) {
        const FlasherParams &params = FlasherParams::getParams(big);
        const QImage image
            = QImage(QString::fromLatin1(params.imagePath)).convertToFormat(QImage::Format_ARGB32);
        // Each picture has its own fixed size. A mismatch aborts before any pixel lookup, so no
        // sample can fall outside the picture.
        ASSERT_EQ(image.size(), big ? QSize(448, 476) : QSize(367, 390)) << params.imagePath;
        const double cx = image.width() / 2.0;
        const double cy = image.height() / 2.0;
        // The ring radii are multiplied by 240 to turn them into picture pixels. The bezel sample
        // lies midway between the outer ring radius and half the picture height.
        const double inner = params.ringInnerRadius * 240.0;
        const double outer = params.ringOuterRadius * 240.0;
        const double bezel = (outer + image.height() / 2.0) / 2.0;
        // 72 steps put a ray every 5 degrees. Samples in the ring start 1.5 px inside the inner
        // radius and stop 3 px short of the outer one, so they stay off the ring's edges.
        for (int step = 0; step < 72; ++step) {
            const double theta = 2 * M_PI * step / 72;
            const auto at = [&](double r) {
                return qAlpha(image.pixel(int(cx + r * Lcd::widthFactor() * std::sin(theta)),
                                          int(cy - r * std::cos(theta))));
            };
            for (double r = inner + 1.5; r < outer - 3; r += 4)
                ASSERT_EQ(at(r), 0) << "ring at radius " << r << ", step " << step;
            EXPECT_EQ(at(inner - 3), 255) << "lens, step " << step;
            EXPECT_EQ(at(bezel), 255) << "bezel, step " << step;
        }
        EXPECT_EQ(qAlpha(image.pixel(int(cx), int(cy))), 255);
    }
}
