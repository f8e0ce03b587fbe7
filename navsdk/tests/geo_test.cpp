/*
 * Checks the chart geometry: the spherical Mercator conversion in GeographicPosition, MapContext's
 * mapping between Mercator metres, pixels and positions for heading and tilt, rectangles that
 * cross the antimeridian, the unit Converter, and how ChartViewer and Camera turn altitude,
 * heading, pitch and timed motion into a view. MapContext is built directly from a centre in
 * Mercator metres, metres per pixel, heading, screen size and an optional tilt. The camera tests
 * drive ChartViewer through SetPosition and Resize and read the resulting MapContext back. The
 * motion tests replace the clock with a counter, so every distance follows from the milliseconds
 * added.
 */
#include "camera.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/chartviewer.h"
#include "navsdk/converter.h"
#include "navsdk/mapcontext.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace navsdk;

TEST(Projection, RoundTripsAndKnownValues)
{
    struct Case
    {
        double lat, lon, x, y;
    };
    // Reference values of spherical Mercator (EPSG:3857).
    const Case cases[] = {
        { 0, 0, 0, 0 },
        { 0, 180, 20037508.34, 0 },
        { 0, -180, -20037508.34, 0 },
        { 85.0511287798, 0, 0, 20037508.34 },
        { 45, 0, 0, 5621521.49 },
        { 60, 0, 0, 8399737.89 },
        { -45.5, 170.25, 18952143.31, -5700582.73 },
    };
    for (const Case &c : cases) {
        GeographicPosition p(c.lat, c.lon);
        // The reference values are rounded to centimetres, hence the tolerance of 0.05 m.
        EXPECT_NEAR(p.GetMMX(), c.x, 0.05) << c.lat << "," << c.lon;
        EXPECT_NEAR(p.GetMMY(), c.y, 0.05) << c.lat << "," << c.lon;
        GeographicPosition back;
        // Setting the Mercator metres back must recover the latitude and longitude to within 1e-9
        // degrees.
        back.SetMM(p.GetMMX(), p.GetMMY());
        EXPECT_NEAR(back.GetLatitude(), c.lat, 1e-9);
        EXPECT_NEAR(back.GetLongitude(), c.lon, 1e-9);
    }
    // Beyond the Mercator square latitudes clamp instead of running off to infinity.
    EXPECT_NEAR(GeographicPosition(90, 0).GetMMY(), kMercatorHalfWorld, 1e-3);
    // The pole clamps to kMercatorHalfWorld, the same y that latitude 85.0511287798 reaches above.
    EXPECT_NEAR(GeographicPosition(-90, 0).GetMMY(), -kMercatorHalfWorld, 1e-3);
}

TEST(Projection, PixelAndPositionAgreeAtZoomsAndHeadings)
{
    const GeographicPosition centre(46.24, -93.65);
    for (double resolution : { 30000.0, 500.0, 2.0 })
        for (double heading : { 0.0, 37.0, 90.0, 180.0, 271.5 }) {
            // Arguments: centre x and y in Mercator metres, metres per pixel, heading in degrees,
            // then width and height in pixels.
            const MapContext view(centre.GetMMX(), centre.GetMMY(), resolution, heading, 800, 480);
            double x, y;
            view.ConvertLatLonToPixel(centre, x, y);
            EXPECT_NEAR(x, 400, 1e-6);
            // The centre maps to the middle of the 800 by 480 screen at every resolution and
            // heading.
            EXPECT_NEAR(y, 240, 1e-6);
            for (auto [px, py] : { std::pair { 0.0, 0.0 }, { 799.0, 13.0 }, { 250.5, 479.0 } }) {
                // Corner and off-centre pixels go to a position and come back to the same pixel.
                const GeographicPosition at = view.ConvertPixelToLatLon(px, py);
                view.ConvertLatLonToPixel(at, x, y);
                EXPECT_NEAR(x, px, 1e-6);
                EXPECT_NEAR(y, py, 1e-6);
            }
        }
}

TEST(Projection, HeadingPointsUp)
{
    // Looking east (heading 90): a point east of the centre is above it,
    // a point north of it is to its left.
    const GeographicPosition centre(10, 40);
    // 100 metres per pixel: 10000 metres is 100 pixels.
    const MapContext view(centre.GetMMX(), centre.GetMMY(), 100.0, 90.0, 800, 480);
    double x, y;
    view.ConvertMMToPixel(centre.GetMMX() + 10000, centre.GetMMY(), x, y);
    EXPECT_NEAR(x, 400, 1e-6);
    // With heading 90, east is up: y = 240 - 100 = 140.
    EXPECT_NEAR(y, 140, 1e-6);
    view.ConvertMMToPixel(centre.GetMMX(), centre.GetMMY() + 10000, x, y);
    // North lies to the left: x = 400 - 100 = 300.
    EXPECT_NEAR(x, 300, 1e-6);
    EXPECT_NEAR(y, 240, 1e-6);
}

TEST(Projection, ExtentsHoldTheTurnedView)
{
    const GeographicPosition centre(25.7, -80.2);
    const MapContext north(centre.GetMMX(), centre.GetMMY(), 50.0, 0.0, 800, 480);
    const MapContext turned(centre.GetMMX(), centre.GetMMY(), 50.0, 45.0, 800, 480);
    const GeographicRect a = north.GetGeographicExtents();
    const GeographicRect b = turned.GetGeographicExtents();
    EXPECT_TRUE(a.Contains(centre));
    // The extents enclose the whole rotated screen, so at 45 degrees they span more latitude than
    // the north-up view at the same scale.
    EXPECT_GT(b.GetNorth() - b.GetSouth(), a.GetNorth() - a.GetSouth());
    // Every screen corner of the turned view falls inside its extents.
    for (double px : { 0.0, 800.0 })
        for (double py : { 0.0, 480.0 })
            EXPECT_TRUE(b.Contains(turned.ConvertPixelToLatLon(px, py)));
}

TEST(Projection, TiltedViewInPerspective)
{
    const GeographicPosition centre(46.24, -93.65);
    // 240 / tan(22.5) is about 579.4, so the 240 pixels from centre to top edge span 22.5 degrees.
    const double f = 240 / std::tan(22.5 * M_PI / 180); // the focal length, pixels
    for (double tilt : { 30.0, 60.0, 80.0 })
        for (double heading : { 0.0, 37.0, 271.5 }) {
            // The seventh argument is the tilt in degrees.
            const MapContext view(centre.GetMMX(), centre.GetMMY(), 2.0, heading, 800, 480, tilt);
            const std::string what = "tilt " + std::to_string(tilt) + " heading "
                + std::to_string(heading);
            // The centre stays put, at the centre's scale across the screen.
            double x, y;
            view.ConvertLatLonToPixel(centre, x, y);
            EXPECT_NEAR(x, 400, 1e-6) << what;
            EXPECT_NEAR(y, 240, 1e-6) << what;
            // Every pixel of the ground goes to the chart and back.
            for (auto [px, py] : { std::pair { 0.0, 479.0 }, { 799.0, 300.0 }, { 400.0, 240.0 },
                                   { 123.0, view.GetGroundTop() + 1 } }) {
                const GeographicPosition at = view.ConvertPixelToLatLon(px, py);
                view.ConvertLatLonToPixel(at, x, y);
                EXPECT_NEAR(x, px, 1e-6) << what;
                EXPECT_NEAR(y, py, 1e-6) << what;
            }
            // Equal steps along the view's up direction shrink toward the
            // horizon; the horizon is where the ground would end at infinity.
            const double h = heading * M_PI / 180;
            // gap starts huge so the first comparison passes; previous is only read once k > -2.
            double previous = NAN, gap = 1e9;
            for (int k = -2; k <= 6; ++k) {
                const double metres = k * 400.0;
                // Steps of 400 m from -800 m to 2400 m along the heading stay in the centre column
                // and below the horizon.
                view.ConvertMMToPixel(centre.GetMMX() + metres * std::sin(h),
                                      centre.GetMMY() + metres * std::cos(h), x, y);
                EXPECT_NEAR(x, 400, 1e-6) << what;
                EXPECT_GT(y, view.GetHorizon()) << what;
                if (k > -2) {
                    // Each step's pixel gap must be smaller than the one before it.
                    EXPECT_LT(previous - y, gap) << what << " step " << k;
                    gap = previous - y;
                }
                previous = y;
            }
            // At tilt 80 the horizon is at 240 - 579.4 / 5.671, about row 137.8; at 60 it is about
            // row -94.5, above the screen.
            EXPECT_NEAR(view.GetHorizon(), 240 - f / std::tan(tilt * M_PI / 180), 1e-6) << what;
        }
    // Tilted far enough, the ground ends below the horizon; above that row,
    // pixels give the far edge's point of their column.
    const MapContext steep(centre.GetMMX(), centre.GetMMY(), 2.0, 0.0, 800, 480, 80);
    // At tilt 80 the ground stops below row 137.8, so the rows between the horizon and the top of
    // the ground show no chart.
    EXPECT_GT(steep.GetGroundTop(), steep.GetHorizon());
    EXPECT_GT(steep.GetHorizon(), 0);
    double mx1, my1, mx2, my2;
    steep.ConvertPixelToMM(200, 0, mx1, my1);
    steep.ConvertPixelToMM(200, steep.GetGroundTop(), mx2, my2);
    // Row 0 lies above the ground, so it gives the same point as the top of the ground in column
    // 200.
    EXPECT_DOUBLE_EQ(mx1, mx2);
    EXPECT_DOUBLE_EQ(my1, my2);
    EXPECT_TRUE(steep.GetGeographicExtents().Contains(steep.ConvertPixelToLatLon(0, 0)));
    // Mildly tilted, the ground fills the view and goes on above it; flat,
    // nothing changes.
    const MapContext mild(centre.GetMMX(), centre.GetMMY(), 2.0, 0.0, 800, 480, 50);
    EXPECT_EQ(mild.GetGroundTop(), 0.0);
    // At tilt 50 the horizon is near row -246, and the ground's far edge lies above the screen
    // too.
    EXPECT_LT(mild.GetFarEdge(), -100);
    // A row above the screen still maps to a position and back to the same row.
    const GeographicPosition above = mild.ConvertPixelToLatLon(400, -50);
    double x, y;
    mild.ConvertLatLonToPixel(above, x, y);
    EXPECT_NEAR(y, -50, 1e-6);
    EXPECT_EQ(MapContext(0, 0, 2.0, 0.0, 800, 480).GetTilt(), 0.0);
    // A tilt of 120 is clamped to kMaxTilt.
    EXPECT_EQ(MapContext(0, 0, 2.0, 0.0, 800, 480, 120).GetTilt(), MapContext::kMaxTilt);
}

TEST(Projection, RectsAcrossTheAntimeridian)
{
    // South-west at longitude 170 and north-east at -170: the rect wraps across 180 degrees, not
    // around the globe the other way.
    const GeographicRect pacific(GeographicPosition(-25, 170), GeographicPosition(10, -170));
    EXPECT_TRUE(pacific.Contains(GeographicPosition(0, 179.5)));
    EXPECT_TRUE(pacific.Contains(GeographicPosition(0, -175)));
    EXPECT_FALSE(pacific.Contains(GeographicPosition(0, 0)));
    // Inside the longitude span but outside the latitudes at either side.
    EXPECT_FALSE(pacific.Contains(GeographicPosition(11, 175)));
    EXPECT_FALSE(pacific.Contains(GeographicPosition(-26, 175)));
    const GeographicRect fiji(GeographicPosition(-20, 177), GeographicPosition(-15, 179));
    const GeographicRect africa(GeographicPosition(-35, -20), GeographicPosition(35, 50));
    EXPECT_TRUE(pacific.Intersects(fiji));
    EXPECT_TRUE(fiji.Intersects(pacific));
    // Africa's longitudes, -20 to 50, lie outside the wrapped span.
    EXPECT_FALSE(pacific.Intersects(africa));
    EXPECT_TRUE(GeographicRect().IsEmpty());
    // A default rect is empty and contains no point.
    EXPECT_FALSE(GeographicRect().Contains(GeographicPosition(0, 0)));
}

TEST(Converter, DepthAndSpeed)
{
    // One foot is 0.3048 m, so 10 m is 32.8084 ft.
    EXPECT_NEAR(Converter::ConvertDepth(10, eDepthMeters, eDepthFeet), 32.8084, 1e-4);
    EXPECT_NEAR(Converter::ConvertDepth(6, eDepthFeet, eDepthFathoms), 1.0, 1e-12);
    // Three fathoms are 18 ft, which is 18 * 0.3048 = 5.4864 m.
    EXPECT_NEAR(Converter::ConvertDepth(3, eDepthFathoms, eDepthMeters), 5.4864, 1e-12);
    // One knot is 1.852 km/h.
    EXPECT_NEAR(Converter::ConvertSpeed(10, eSpeedKnots, eSpeedKmh), 18.52, 1e-9);
    EXPECT_NEAR(Converter::ConvertSpeed(18.52, eSpeedKmh, eSpeedKnots), 10.0, 1e-9);
    EXPECT_NEAR(Converter::ConvertSpeed(1, eSpeedMph, eSpeedKmh), 1.609344, 1e-9);
}

TEST(Camera, AltitudeSetsTheScaleAndIsClamped)
{
    CartridgeManager manager;
    ChartViewer viewer(&manager);
    viewer.Resize(800, 480);
    // Arguments after the position: altitude in metres, heading, pitch.
    viewer.SetPosition(GeographicPosition(0, 0), 1000.0, -30.0, -10.0);
    // 2 * 1000 m * tan(22.5 deg) over 480 pixels, at the equator.
    EXPECT_NEAR(viewer.GetResolution(), 1.72593, 1e-4);
    double heading, pitch;
    viewer.GetRotation(heading, pitch);
    EXPECT_DOUBLE_EQ(heading, 330.0);
    // The negative angles wrap into 0 to 360: -30 gives 330 and -10 gives 350.
    EXPECT_DOUBLE_EQ(pitch, 350.0);
    EXPECT_DOUBLE_EQ(viewer.GetDistanceToTargetProjection(), 1000.0);
    // At 60 degrees the same altitude shows twice the Mercator metres per pixel.
    viewer.SetPosition(GeographicPosition(60, 0), 1000.0, 0.0, 0.0);
    // Mercator metres per metre of ground grow as 1 / cos(latitude), which is 2 at 60 degrees.
    EXPECT_NEAR(viewer.GetResolution(), 2 * 1.72593, 1e-3);
    viewer.SetPosition(GeographicPosition(89, 500), 1.0, 0.0, 0.0);
    // Latitude 89 is clamped to kMaxLatitude, longitude 500 wraps to 500 - 360 = 140, and 1 m
    // altitude is raised to kMinAltitude.
    EXPECT_DOUBLE_EQ(viewer.GetPosition().GetLatitude(), Camera::kMaxLatitude);
    EXPECT_DOUBLE_EQ(viewer.GetPosition().GetLongitude(), 140.0);
    EXPECT_DOUBLE_EQ(viewer.GetDistanceToTargetProjection(), Camera::kMinAltitude);

    // Values that are no numbers change nothing.
    const GeographicPosition before = viewer.GetPosition();
    viewer.SetPosition(GeographicPosition(std::nan(""), 10), std::nan(""), std::nan(""),
                       std::nan(""));
    viewer.SetPosition(GeographicPosition(10, INFINITY));
    // Neither the NaN call nor the infinite longitude moved the camera or changed its altitude.
    EXPECT_EQ(viewer.GetPosition(), before);
    EXPECT_DOUBLE_EQ(viewer.GetDistanceToTargetProjection(), Camera::kMinAltitude);

    double mx, my, x, y;
    ASSERT_TRUE(viewer.ConvertPixelToMM(10, 20, mx, my));
    ASSERT_TRUE(viewer.ConvertMMToPixel(mx, my, x, y));
    EXPECT_NEAR(x, 10, 1e-6);
    EXPECT_NEAR(y, 20, 1e-6);
}

TEST(Camera, SmoothMotionStopsWhereStopped)
{
    CartridgeManager manager;
    ChartViewer viewer(&manager);
    qint64 now = 1000;
    // The viewer reads time from this counter, so each motion covers exactly the milliseconds
    // added.
    viewer.SetClock([&now] { return now; });
    viewer.Resize(800, 480);
    viewer.SetPosition(GeographicPosition(46.24, -93.65), 5000.0, 0.0, 0.0);
    const double resolution = viewer.GetResolution();

    viewer.StartMovingRight();
    now += 1000; // one second: 200 px/s rising by 300 px/s^2 gives 350 pixels
    // Stopping applies the motion up to the current time and then ends it.
    viewer.StopAnyCameraMovement();
    const GeographicPosition stopped = viewer.GetPosition();
    EXPECT_NEAR(stopped.GetMMX() - GeographicPosition(46.24, -93.65).GetMMX(), 350 * resolution,
                resolution * 1e-6);
    EXPECT_FALSE(viewer.IsMoving());
    now += 5000;
    // A second stop, five seconds later, moves nothing, because no motion is running.
    viewer.StopAnyCameraMovement();
    EXPECT_EQ(viewer.GetPosition(), stopped);

    // Zooming in for 0.8 s halves the altitude once (1.25 halvings a second).
    viewer.StartZoomingIn();
    now += 800;
    viewer.StopAnyCameraMovement();
    // 0.8 s at 1.25 halvings a second is one halving: 5000 m becomes 2500 m.
    EXPECT_NEAR(viewer.GetDistanceToTargetProjection(), 2500.0, 1e-6);
    viewer.StartZoomingOut();
    now += 800;
    viewer.StartMovingUp(); // a new motion ends the last one where it was
    // Zooming out for 0.8 s doubles 2500 m back to 5000 m.
    EXPECT_NEAR(viewer.GetDistanceToTargetProjection(), 5000.0, 1e-6);
    now += 500;
    viewer.StopAnyCameraMovement();
    // At heading 0, moving up for 0.5 s goes north.
    EXPECT_GT(viewer.GetPosition().GetLatitude(), stopped.GetLatitude());
}

TEST(Camera, MotionFollowsTheHeading)
{
    Camera camera;
    camera.setSize(800, 480);
    camera.setView(GeographicPosition(0, 0), 10000.0, 90.0, 0.0);
    // Starts the Up motion at time 0; update then applies it up to 500 ms.
    camera.start(Camera::Up, 0);
    camera.update(500);
    // Looking east, "up" moves east.
    EXPECT_GT(camera.position().GetLongitude(), 0.0);
    // The motion goes east only, so the latitude stays at the equator.
    EXPECT_NEAR(camera.position().GetLatitude(), 0.0, 1e-9);
}

TEST(Camera, PitchTiltsTheViewIn3DOnly)
{
    CartridgeManager manager;
    ChartViewer viewer(&manager);
    viewer.Resize(800, 480);
    struct Case
    {
        double pitch, tilt;
    };
    // 270 looks straight down; 270 + t leans t toward the horizon, at most 80.
    const Case cases[] = { { 270, 0 }, { 320, 50 }, { 350, 80 }, { 359, 80 }, { 50, 0 }, { 0, 0 } };
    for (const Case &c : cases) {
        viewer.SetPosition(GeographicPosition(10, 10), 5000.0, 0.0, c.pitch);
        viewer.GetChartSettings()->Show2DChart(true);
        // The 2D chart always has tilt 0, whatever the pitch.
        EXPECT_EQ(viewer.GetMapContext().GetTilt(), 0.0) << c.pitch;
        viewer.GetChartSettings()->Show2DChart(false);
        // Pitch 320 gives tilt 50 and 350 gives 80; 359 is clamped to 80; pitch 50 and 0 give no
        // tilt.
        EXPECT_DOUBLE_EQ(viewer.GetMapContext().GetTilt(), c.tilt) << c.pitch;
    }
    // A pixel of the sky is no place on the chart.
    viewer.SetPosition(GeographicPosition(10, 10), 5000.0, 0.0, 350);
    double mx, my;
    // Pitch 350 gives tilt 80, whose horizon is near row 137.8, so row 5 is sky while row 400 is
    // ground.
    EXPECT_FALSE(viewer.ConvertPixelToMM(400, 5, mx, my));
    EXPECT_TRUE(viewer.ConvertPixelToMM(400, 400, mx, my));
}
