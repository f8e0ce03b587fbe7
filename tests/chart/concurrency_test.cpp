/*
 * Checks that no logged point or waypoint change is lost while a second thread keeps reading the
 * route and waypoint layers. The GUI thread logs 400 positions, switches layer settings and adds
 * and deletes waypoints. Afterwards the logged-signal count, the waypoint count and the points
 * stored across the live route's segments are checked. Atomics carry the stop flag and the drawing
 * totals between the threads.
 */
#include "chart/maproutelayer.h"
#include "chart/routemanager.h"
#include "chart/waypointset.h"
#include "chart/waypointslayer.h"
#include "chartfixture.h"

#include <QPainter>

#include <atomic>
#include <thread>

namespace {

// The chart's render thread draws the routes and lists the waypoint
// billboards (carrying out deletions), while the GUI thread logs points, adds
// and deletes waypoints and changes what the layers show.
TEST_F(SandboxTest, RenderThreadReadsWhileTheGuiThreadLogsAndDeletes)
{
    RouteManager manager;
    manager.initialize();
    // With a 3D fix and a date supplied, starting a user route is expected to succeed.
    manager.slotGpsFix(GpsProcessor::Autonomous, GpsProcessor::Fix3D, GpsProcessor::GpsFix);
    tm now {};
    now.tm_year = 121;
    now.tm_mday = 1;
    manager.slotDateTimeUpdated(now, now);
    ASSERT_EQ(manager.startRecordingUserRoute(QStringLiteral("Bay")), Route::Done);
    WaypointSet set;
    MapRouteLayer routeLayer;
    routeLayer.setRouteManager(&manager);
    routeLayer.slotShowLiveRoute(true);
    WaypointsLayer waypointsLayer;
    waypointsLayer.slotWaypointListUpdated(&set);
    waypointsLayer.slotShowSavedWaypoints(true);

    LayerView view;
    view.lowerLeft = { 44.9, -93.1 };
    view.upperRight = { 45.1, -92.9 };
    // Maps the view's 0.2-degree square onto 100 pixels, which is 500 pixels per degree, with y
    // growing southward.
    view.toPixel = [](const GeoLocation &at) {
        return QPointF((at.lon + 93.1) * 500.0, (45.1 - at.lat) * 500.0);
    };
    std::atomic<bool> done { false };
    std::atomic<long> drawn { 0 };
    std::atomic<long> billboards { 0 };
    std::thread renderer([&] {
        QImage image(100, 100, QImage::Format_RGB16);
        while (!done.load()) {
            QPainter painter(&image);
            // Each pass paints into a fresh QPainter on the thread's own image, so only the layers
            // are shared with the GUI thread.
            drawn += routeLayer.Render(view, painter);
            billboards += waypointsLayer.GetBillboardObjects(view).size();
        }
    });

    const int points = 400;
    int logged = 0;
    QObject::connect(&manager, &RouteManager::signalDataLogged, [&] { ++logged; });
    for (int i = 1; i <= points; ++i) {
        // Positions are in 1e-7 degrees, so each step moves the boat 1e-7 degrees north and east.
        manager.slotPositionUpdated({ 450000000 + i, -930000000 + i });
        // Every 50 points the saved route's colour and visibility and the go-to route switch,
        // alternating between odd and even multiples of 50.
        if (i % 50 == 0) {
            routeLayer.slotSavedRouteColor(i % 100 ? Qt::red : Qt::blue);
            routeLayer.slotShowSavedRoute(i % 100 == 0);
            routeLayer.setGoToWaypointDestination({ 450000000, -930000000 + i });
            routeLayer.setShowGoToWaypointRoute(i % 100 != 0);
        }
        // A waypoint every 20 points adds 20 in all. Every 40 points the one added 20 earlier is
        // deleted (W20, W60 … W380), which leaves 10.
        if (i % 20 == 0) {
            Waypoint waypoint = makeWaypoint(QStringLiteral("W%1").arg(i), i);
            set.addWaypoint(waypoint);
            if (i % 40 == 0)
                set.deleteWaypoint(QStringLiteral("W%1").arg(i - 20));
        }
    }
    done = true;
    renderer.join();

    EXPECT_EQ(logged, points);
    EXPECT_GT(drawn.load(), 0);
    // The deletions show in the count once performDeletions has run.
    set.performDeletions();
    EXPECT_EQ(set.waypointsCount(), 10);
    // Every point went in, none lost to a drawing pass: the segments share a
    // point at each boundary.
    const int segments = manager.liveRoute().getNumSegments();
    int stored = 0;
    for (int i = 0; i < segments; ++i) {
        stored += manager.liveRoute().lockSegment(i)->numPoints;
        manager.liveRoute().unlockSegment();
    }
    // Consecutive segments share their boundary point, so 400 points over 3 segments are stored as
    // 402.
    EXPECT_EQ(stored, points + segments - 1);
}

} // namespace
