#include "chart/gosteering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Where the angler wants to be, on the lake.
const GeoPos2D spot { 462377413, -937739347 };

// A position east and north of the spot by so many metres (on the chart's
// sphere; good to centimetres over the distances here).
GeoPos2D offset(double eastMetres, double northMetres)
{
    const double radius = 6378137.0;
    const double lat = spot.lat * 1e-7;
    const double dLat = northMetres / radius * 180.0 / M_PI;
    const double dLon = eastMetres / (radius * std::cos(lat * M_PI / 180.0)) * 180.0 / M_PI;
    return { int32_t(std::lround(spot.lat + dLat * 1e7)),
             int32_t(std::lround(spot.lon + dLon * 1e7)) };
}

struct SteerCase
{
    const char *name;
    // The spot as seen from the boat.
    double spotEast, spotNorth;
    float courseDeg, speedKmh;
    double distance, bearing, arrow;
    bool fromNorth;
    GoSteering::Approach approach;
};

class Steering : public testing::TestWithParam<SteerCase>
{
};

TEST_P(Steering, DistanceBearingArrowAndApproach)
{
    const SteerCase &c = GetParam();
    const GoSteering::Steer s
        = GoSteering::steer(offset(-c.spotEast, -c.spotNorth), spot, c.courseDeg, c.speedKmh);
    EXPECT_NEAR(s.distanceMetres, c.distance, 0.05);
    // Positions are whole 1e-7 degrees (about a centimetre): a few metres
    // out, that turns the bearing by a tenth of a degree.
    EXPECT_NEAR(s.bearingDeg, c.bearing, 0.2);
    EXPECT_NEAR(s.arrowDeg, c.arrow, 0.2);
    EXPECT_GT(s.arrowDeg, -180.0);
    EXPECT_LE(s.arrowDeg, 180.0);
    EXPECT_EQ(s.fromNorth, c.fromNorth);
    EXPECT_EQ(s.approach, c.approach);
    EXPECT_NEAR(s.eastMetres, c.spotEast, 0.05);
    EXPECT_NEAR(s.northMetres, c.spotNorth, 0.05);
}

const double d45 = 100.0 / std::sqrt(2.0);

INSTANTIATE_TEST_SUITE_P(
    Table, Steering,
    testing::Values(
        SteerCase { "AheadOnTheCourse", 0, 200, 0, 12, 200, 0, 0, false, GoSteering::Far },
        SteerCase { "ToStarboard", 200, 0, 0, 12, 200, 90, 90, false, GoSteering::Far },
        SteerCase { "StraightBehindIsPlus180", 0, -200, 0, 12, 200, 180, 180, false,
                    GoSteering::Far },
        SteerCase { "CourseWestOfNorthSpotEastOfIt", d45, d45, 315, 12, 100, 45, 90, false,
                    GoSteering::Far },
        SteerCase { "CourseEastOfNorthSpotWestOfIt", -d45, d45, 45, 12, 100, 315, -90, false,
                    GoSteering::Far },
        SteerCase { "StandingArrowFromNorth", 200, 0, 200, 0.5f, 200, 90, 90, true,
                    GoSteering::Far },
        SteerCase { "JustOutsideTheFineApproach", 0, 31, 0, 4, 31, 0, 0, false, GoSteering::Far },
        SteerCase { "FineApproach", -20, 0, 100, 4, 20, 270, 170, false, GoSteering::Fine },
        SteerCase { "Arrived", 3, -3, 0, 0, std::sqrt(18.0), 135, 135, true, GoSteering::Arrived },
        SteerCase { "OnTheSpot", 0, 0, 123, 0, 0, 0, 0, true, GoSteering::Arrived }),
    [](const testing::TestParamInfo<SteerCase> &info) { return std::string(info.param.name); });

TEST(ArrivalTone, OnceOnArrivalAgainOnlyAfterLeavingAndComingBack)
{
    struct Step
    {
        double distance;
        bool tone;
    };
    // The fix wanders over the arrival circle's edge: no second tone until
    // the boat has been well out.
    const std::vector<Step> walk { { 40, false },   { 12, false }, { 5.0, true }, { 2, false },
                                   { 6, false },    { 4, false },  { 9, false },  { 3, false },
                                   { 10.5, false }, { 4.5, true } };
    GoSteering steering;
    for (const Step &step : walk)
        EXPECT_EQ(steering.arrivalTone(step.distance), step.tone) << step.distance << " m";
}

TEST(ArrivalTone, ANewDestinationSoundsWhereTheLastOneDid)
{
    GoSteering steering;
    EXPECT_TRUE(steering.arrivalTone(1));
    EXPECT_FALSE(steering.arrivalTone(1));
    steering.rearm();
    EXPECT_TRUE(steering.arrivalTone(1));
}

} // namespace
