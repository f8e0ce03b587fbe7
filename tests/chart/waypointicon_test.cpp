/*
 * Checks the waypoint icon images: each shape is painted in the requested colour with transparent
 * pixels around it, night images stay dim but visible on dark water and keep their hue, and keys
 * with no icon give a fully transparent 19 by 19 image. Images come from a WaypointIcon and are
 * checked pixel by pixel.
 */
#include "chart/waypointicon.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each case names one pixel that must carry the colour and one that must stay transparent. Every
// shape is tried in three colours.
TEST(WaypointIcon, ShapesDrawnInTheirColour)
{
    struct Case
    {
        BasicShapes::Shape shape;
        QPoint inside;
        QPoint outside; // (-1, -1): the shape fills the whole icon
    };
    const Case cases[] = {
        { BasicShapes::Circle, { 9, 9 }, { 0, 0 } },
        { BasicShapes::Square, { 9, 9 }, { -1, -1 } },
        { BasicShapes::Diamond, { 9, 9 }, { 2, 2 } },
        { BasicShapes::Triangle, { 9, 10 }, { 9, 17 } },
        { BasicShapes::Hexagon, { 9, 9 }, { 1, 0 } },
    };
    for (const Case &c : cases) {
        for (uint8_t color : { BasicColors::White, BasicColors::Navy, BasicColors::Fushia }) {
            SCOPED_TRACE(testing::Message() << int(c.shape) << " " << int(color));
            const QImage image = _waypointIcon.getImage(c.shape, color);
            ASSERT_EQ(image.size(), QSize(19, 19));
            EXPECT_EQ(image.format(), QImage::Format_ARGB32);
            EXPECT_EQ(image.pixelColor(c.inside), BasicColors(color).toQColor());
            // The square has no transparent pixel, so its (-1, -1) skips this check rather than
            // reading outside the image.
            if (c.outside.x() >= 0) {
                EXPECT_EQ(qAlpha(image.pixel(c.outside)), 0);
            }
        }
    }
}

// Night is night on the chart's marks too: no icon outshines the night
// chart's coast line, each keeps its hue, and even a black one stands apart
// from the night water by its rim.
TEST(WaypointIcon, NightIconsDimmedKeepTheirHueAndStandOutOnNightWater)
{
    const QColor nightWater(0x0b, 0x17, 0x24);
    const QColor coast(0x8a, 0x74, 0x4c);
    WaypointIcon icons;
    // Every key below blankKey is tried. The last line of the test shows that blankKey itself
    // draws nothing.
    for (int key = 0; key < WaypointIcon::blankKey; ++key) {
        SCOPED_TRACE(key);
        const QImage day = icons.getImage(key);
        const QImage night = icons.getNightImage(key);
        // The night icon is drawn over opaque water, so transparent pixels count as water and the
        // brightest pixel is what is actually seen.
        QImage onWater(night.size(), QImage::Format_ARGB32);
        onWater.fill(nightWater);
        QPainter(&onWater).drawImage(0, 0, night);
        int brightest = 0;
        for (int y = 0; y < onWater.height(); ++y)
            for (int x = 0; x < onWater.width(); ++x)
                brightest = std::max(brightest, onWater.pixelColor(x, y).value());
        // Water's value is 0x24 = 36 and the coast's is 0x8a = 138, so the brightest pixel must
        // lie between 116 and 138.
        EXPECT_LE(brightest, coast.value());
        EXPECT_GE(brightest - nightWater.value(), 80) << "seen on the water";
        // (9, 10) is inside every shape, per the first test. A grey fill has saturation 0 and no
        // meaningful hue, so only coloured fills compare hue.
        const QColor dayFill = day.pixelColor(9, 10), nightFill = night.pixelColor(9, 10);
        if (dayFill.hsvSaturation() > 0) {
            EXPECT_EQ(nightFill.hsvHue(), dayFill.hsvHue());
        }
    }
    EXPECT_EQ(icons.getNightImage(WaypointIcon::blankKey).pixel(9, 9), 0u);
}

TEST(WaypointIcon, BlankKeysAndCache)
{
    WaypointIcon icons;
    // 80 and 81 lie just past key 79, the hexagon in purple; -1 and 1000 are far out of range.
    for (int key : { 80, 81, -1, 1000 }) {
        const QImage blank = icons.getImage(key);
        ASSERT_EQ(blank.size(), QSize(19, 19)) << key;
        bool anyPainted = false;
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 19; ++x)
                anyPainted = anyPainted || qAlpha(blank.pixel(x, y)) != 0;
        EXPECT_FALSE(anyPainted) << key;
    }
    EXPECT_EQ(WaypointIcon::iconKey(BasicShapes::Hexagon, BasicColors::Purple), 79);
    // Drawn once, then handed out from the cache.
    EXPECT_EQ(icons.getImage(79).cacheKey(), icons.getImage(79).cacheKey());
}

} // namespace
