#include "staircase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kStep = 1 / 1200.0; // 3 arc seconds

// Distance of a point from the line through a and b.
double offLine(const std::pair<double, double> &p, const std::pair<double, double> &a,
               const std::pair<double, double> &b)
{
    const double dx = b.first - a.first, dy = b.second - a.second;
    return std::abs((p.first - a.first) * dy - (p.second - a.second) * dx) / std::hypot(dx, dy);
}

} // namespace

// A triangle whose long side runs north-east in 20 stairs of one step east
// and one north, closed by a side west and one south 20 steps long.
TEST(Staircase, StairsBecomeTheirSlopeAndLongEdgesKeepTheirLine)
{
    CoastPoints ring { { 0, 0 } };
    for (int i = 0; i < 20; ++i) {
        ring.push_back({ (i + 1) * kStep, i * kStep });
        ring.push_back({ (i + 1) * kStep, (i + 1) * kStep });
    }
    ring.push_back({ 0, 20 * kStep });
    ring.push_back({ 0, 0 });
    const CoastPoints smooth = smoothStaircase(ring);
    ASSERT_GE(smooth.size(), 4u);
    EXPECT_EQ(smooth.front(), smooth.back()) << "still closed";
    // The line halfway between the stairs' inner and outer corners.
    const std::pair<double, double> from(0.5 * kStep, 0), to(20 * kStep, 19.5 * kStep);
    double worst = 0;
    for (const auto &p : smooth) {
        const bool onStairs = p.first > 2 * kStep && p.first < 18 * kStep && p.second > 2 * kStep
            && p.second < 18 * kStep;
        if (onStairs)
            worst = std::max(worst, offLine(p, from, to));
        // Nothing moves more than a step from the ring it came from.
        EXPECT_GE(p.first, -1e-12);
        EXPECT_LE(p.second, 20 * kStep + 1e-12);
    }
    EXPECT_LT(worst, 0.05 * kStep) << "the stairs' corners were 0.35 of a step off it";
}

// A natural shore, edges of all directions and a long straight one, stays
// as it was.
TEST(Staircase, OtherRingsStayAsTheyWere)
{
    const CoastPoints ring { { 0, 0 }, { 0.0031, 0.0007 }, { 0.0052, 0.0029 },
                             { 0.0043, 0.0061 }, { 0.0012, 0.0048 }, { 0, 0 } };
    EXPECT_EQ(smoothStaircase(ring), ring);
    const CoastPoints tiny { { 0, 0 }, { 1, 0 }, { 0, 0 } };
    EXPECT_EQ(smoothStaircase(tiny), tiny);
}
