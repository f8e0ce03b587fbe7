#include "chart/positionaverager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr double lat0 = 46.2377413;
constexpr double lon0 = -93.7739347;
constexpr double metresPerDegree = 111319.49;

PositionAverager::Fix at(double eastMetres, double northMetres, bool fix3D = true,
                         float speedKmh = 0.0f, float hdop = 0.9f)
{
    PositionAverager::Fix f;
    f.lat = lat0 + northMetres / metresPerDegree;
    f.lon = lon0 + eastMetres / (metresPerDegree * std::cos(lat0 * M_PI / 180.0));
    f.fix3D = fix3D;
    f.speedKmh = speedKmh;
    f.hdop = hdop;
    return f;
}

double metresFromTruth(const PositionAverager &a)
{
    const double north = (a.latitude() - lat0) * metresPerDegree;
    const double east = (a.longitude() - lon0) * metresPerDegree * std::cos(lat0 * M_PI / 180.0);
    return std::hypot(east, north);
}

// The fix of second i of a scene.
using Scene = std::function<PositionAverager::Fix(int second, std::mt19937 &random)>;

struct AverageCase
{
    const char *name;
    Scene scene;
    int seconds; // fixes offered, one a second, until the average ends
    PositionAverager::Status status;
    int secondsToEnd; // fixes taken before the average ended
    double maxOffMetres; // of the mark from the true spot
    double minError, maxError;
};

PositionAverager::Fix noisy(std::mt19937 &random, double sigma)
{
    std::normal_distribution<double> n(0.0, sigma);
    return at(n(random), n(random));
}

const AverageCase averageCases[] = {
    // White noise of 3 m: averaging pins the spot to well under a metre, but
    // the receiver's slow error (2 m per HDOP) stays; the error settles on
    // it and says so.
    { "WhiteNoiseSettlesOnTheSlowError", [](int, std::mt19937 &r) { return noisy(r, 3.0); }, 60,
      PositionAverager::CannotImprove, -1, 1.5, 1.7, 2.3 },
    // A receiver wandering slowly (a drift of 5 cm/s): its fixes agree with
    // their neighbours, so they count as few and the error stays large.
    { "SlowDriftCountsAsFewFixes",
      [](int s, std::mt19937 &) { return at(0.05 * s, 0.05 * s); }, 30,
      PositionAverager::CannotImprove, -1, 1.2, 0.5, 3.0 },
    { "TwoDimensionalFixesAreRefused",
      [](int, std::mt19937 &r) {
          PositionAverager::Fix f = noisy(r, 1.0);
          f.fix3D = false;
          return f;
      },
      20, PositionAverager::Waiting, -1, -1, 0, 0 },
    // A far fix now and then (multipath) is left out, not averaged in.
    { "OutliersLeftOut",
      [](int s, std::mt19937 &r) { return s % 7 == 3 ? at(12.0, -9.0) : noisy(r, 0.8); }, 9,
      PositionAverager::Averaging, -1, 0.6, 1.0, 3.0 },
    // The angler walks on: two fixes at walking speed end it, and the
    // mark stays where he stood.
    { "WalkingEnds",
      [](int s, std::mt19937 &r) {
          return s < 6 ? noisy(r, 1.0) : at(1.4 * (s - 5), 0, true, 5.0f);
      },
      20, PositionAverager::Moved, 8, 1.5, 1.0, 3.0 },
    // Or drives off with a receiver that reports no speed.
    { "WalkedAwayEnds",
      [](int s, std::mt19937 &r) { return s < 6 ? noisy(r, 1.0) : at(30.0, 0.0); }, 20,
      PositionAverager::Moved, 8, 1.5, 1.0, 3.0 },
    // Fixes so scattered that a minute of them still helps end after the
    // minute.
    { "MinuteEnds", [](int, std::mt19937 &r) { return noisy(r, 6.0); }, 90,
      PositionAverager::TimedOut, 61, 3.0, 1.7, 3.0 },
};

class Averaging : public testing::TestWithParam<AverageCase>
{
};

TEST_P(Averaging, MarksTheSpotWithAnHonestError)
{
    const AverageCase &c = GetParam();
    qint64 nowMs = 0;
    PositionAverager averager([&nowMs] { return nowMs; });
    averager.start();
    std::mt19937 random(7);
    int taken = 0;
    for (int s = 0; s < c.seconds && averager.isRunning(); ++s) {
        nowMs = s * 1000;
        averager.add(c.scene(s, random));
        ++taken;
    }
    EXPECT_EQ(averager.status(), c.status);
    if (c.secondsToEnd > 0)
        EXPECT_EQ(taken, c.secondsToEnd);
    if (c.maxOffMetres < 0) {
        EXPECT_FALSE(averager.hasPosition());
        EXPECT_EQ(averager.fixesRefused(), c.seconds);
        return;
    }
    ASSERT_TRUE(averager.hasPosition());
    EXPECT_LE(metresFromTruth(averager), c.maxOffMetres);
    EXPECT_GE(averager.errorMetres(), c.minError);
    EXPECT_LE(averager.errorMetres(), c.maxError);
}

INSTANTIATE_TEST_SUITE_P(PositionAverager, Averaging, testing::ValuesIn(averageCases),
                         [](const testing::TestParamInfo<AverageCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(PositionAverager, OneFixIsAsGoodAsItsHdopAndOutliersAreCounted)
{
    qint64 nowMs = 0;
    PositionAverager averager([&nowMs] { return nowMs; });
    averager.start();
    EXPECT_EQ(averager.add(at(0, 0, true, 0.0f, 1.2f)), PositionAverager::Averaging);
    EXPECT_NEAR(averager.errorMetres(), 1.2 * PositionAverager::metresPerHdop, 1e-6);
    for (int s = 1; s < 8; ++s) {
        nowMs = s * 1000;
        averager.add(s == 4 ? at(10, 0) : at(0.1 * (s % 2), 0));
    }
    EXPECT_EQ(averager.outliers(), 1);
    EXPECT_EQ(averager.fixesUsed(), 7);
    EXPECT_LT(metresFromTruth(averager), 0.1);
}

TEST(PositionAverager, EndedAverageTakesNoMoreFixes)
{
    qint64 nowMs = 0;
    PositionAverager averager([&nowMs] { return nowMs; });
    averager.start();
    averager.add(at(0, 0));
    nowMs = PositionAverager::maxDurationMs;
    EXPECT_EQ(averager.add(at(0, 0)), PositionAverager::TimedOut);
    EXPECT_EQ(averager.add(at(5, 5)), PositionAverager::TimedOut);
    EXPECT_EQ(averager.fixesUsed(), 1);
}

} // namespace
