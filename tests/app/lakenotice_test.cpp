#include "app/lakenotice.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

int brightest(const QImage &image)
{
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, image.pixelColor(x, y).value());
    return most;
}

// The desktop's notice sits over the chart's corner: by night it is no
// brighter than the night chart's own text.
TEST(LakeNotice, NightTakesTheNightChartsColours)
{
    LakeNotice notice;
    EXPECT_GT(brightest(notice.render()), 240) << "by day";
    notice.slotNightMode(true);
    EXPECT_LE(brightest(notice.render()), 0xc8);
    notice.slotNightMode(false);
    EXPECT_GT(brightest(notice.render()), 240);
}

} // namespace
