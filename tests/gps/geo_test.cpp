/*
 * Checks GeoRect overlap and GpsSimulator stepping without running an event loop. Overlap is
 * tested in both directions against a 100 by 100 base, where a shared edge or corner counts and a
 * one-unit gap does not. A default GeoRect sits at the origin. The simulator fixture delivers
 * timer events by hand, so each call to tick makes exactly one step.
 */
#include "gps/geolocation.h"
#include "gps/gpssimulator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimerEvent>

#include <cmath>
#include <cstdlib>

namespace {
TEST(GeoRect, OverlapIncludesTouchingEdges)
{
    const GeoRect base({ 0, 0 }, { 100, 100 });
    const struct
    {
        GeoRect other;
        bool overlaps;
    } cases[] = {
        { GeoRect({ 50, 50 }, { 60, 60 }), true }, // inside
        { GeoRect({ -50, -50 }, { 150, 150 }), true }, // around
        { GeoRect({ 100, 100 }, { 200, 200 }), true }, // corner touches
        { GeoRect({ -10, 100 }, { 10, 110 }), true }, // edge touches
        { GeoRect({ 101, 0 }, { 200, 100 }), false }, // north of it
        { GeoRect({ 0, -200 }, { 100, -1 }), false }, // west of it
        { GeoRect({ -20, -20 }, { -1, 50 }), false }, // south of it
    };
    // Each case is checked both ways, so the overlap test must give the same answer from either
    // rectangle.
    for (const auto &c : cases) {
        EXPECT_EQ(base.isWithinRect(c.other), c.overlaps)
            << c.other.getLL().lat << "," << c.other.getLL().lon;
        EXPECT_EQ(c.other.isWithinRect(base), c.overlaps);
    }
    const GeoRect empty;
    EXPECT_EQ(empty.getLL(), (GeoPos2D { 0, 0 }));
    EXPECT_EQ(empty.getUR(), (GeoPos2D { 0, 0 }));
}

class Simulator : public ::testing::Test
{
protected:
    void tick()
    {
        // The event carries the simulator's own timer id and is sent synchronously, so one step
        // has run before tick returns.
        QTimerEvent event(simulator.timerId());
        QCoreApplication::sendEvent(&simulator, &event);
    }
    GpsSimulator simulator;
};

TEST_F(Simulator, TheFirstStepIsAlmostDueNorth)
{
    // Reseeding with the same seed after reading r makes r the value rand yields next, and the
    // expected heading below is derived from it.
    std::srand(7);
    const int r = std::rand();
    std::srand(7);
    simulator.start(GpsSimulator::MilleLacsLakeLocation(), 0.0f, 0.001f, 1000);
    ASSERT_TRUE(simulator.isRunning());
    tick();
    // r % 360 lies in 0..359, so the heading lies between 0 and 0.03 * 359 = 10.77 degrees, the
    // bound checked below.
    const float heading = 0.03f * float(r % 360);
    EXPECT_FLOAT_EQ(simulator.currentHeading(), heading);
    EXPECT_LE(simulator.currentHeading(), 10.77f);
    double lat, lon;
    simulator.currentLocation(lat, lon);
    const float radians = heading * 3.1415927f / 180.0f;
    EXPECT_NEAR(lat, 46.2377413 + std::cos(radians) * 0.001f, 1e-9);
    EXPECT_NEAR(lon, -93.7739347 + std::sin(radians) * 0.001f, 1e-9);
    // Below 10.77 degrees cos is larger than sin (about 0.98 against 0.19), so the northward move
    // is larger than the eastward one.
    EXPECT_GT(lat - 46.2377413, lon + 93.7739347);
}

TEST_F(Simulator, StopsMoving)
{
    simulator.start(GpsSimulator::MiamiLocation(), 90.0f, 0.01f, 1000);
    // Read before stop, so the event below carries the id of the timer that was running.
    const int timer = simulator.timerId();
    simulator.stop();
    EXPECT_FALSE(simulator.isRunning());
    QTimerEvent event(timer);
    QCoreApplication::sendEvent(&simulator, &event);
    // The start values are unchanged, so a timer event arriving after stop moved nothing.
    EXPECT_DOUBLE_EQ(simulator.currentLocation().lat, 25.76416);
    EXPECT_DOUBLE_EQ(simulator.currentLocation().lon, -80.18893);
}
} // namespace
