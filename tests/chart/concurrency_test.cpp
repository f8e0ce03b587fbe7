#include "chart/routemanager.h"
#include "chart/waypointset.h"
#include "chartfixture.h"

#include <QThread>

#include <atomic>

namespace {

// The chart's render thread walks the routes segment by segment and the
// waypoints under their lock, and carries out deletions, while the GUI thread
// logs points and adds and deletes waypoints.
TEST_F(SandboxTest, RenderThreadReadsWhileTheGuiThreadLogsAndDeletes)
{
    RouteManager manager;
    manager.initialize();
    manager.slotGpsFix(GpsProcessor::Autonomous, GpsProcessor::Fix3D, GpsProcessor::GpsFix);
    tm now {};
    now.tm_year = 121;
    now.tm_mday = 1;
    manager.slotDateTimeUpdated(now, now);
    ASSERT_EQ(manager.startRecordingUserRoute(QStringLiteral("Bay")), Route::Done);
    WaypointSet set;

    std::atomic<bool> done { false };
    std::atomic<long> pointsSeen { 0 };
    QThread *renderer = QThread::create([&] {
        while (!done.load()) {
            for (Route *route : { &manager.liveRoute(), &manager.userRoute() }) {
                for (int i = 0;; ++i) {
                    const RouteSegment *segment = route->lockSegment(i);
                    if (!segment)
                        break;
                    for (int p = 0; p < segment->pointCount(); ++p)
                        pointsSeen += segment->points[p].lat != 0;
                    route->unlockSegment();
                }
            }
            set.performDeletions();
            QMutexLocker lock(&set.waypointsLock());
            for (int i = 0; i < set.waypointsCount(); ++i)
                pointsSeen += set.waypoints()[i].isValid();
        }
    });
    renderer->start();

    const int points = 400;
    int logged = 0;
    QObject::connect(&manager, &RouteManager::signalDataLogged, [&] { ++logged; });
    for (int i = 1; i <= points; ++i) {
        manager.slotPositionUpdated({ 450000000 + i, -930000000 + i });
        if (i % 20 == 0) {
            Waypoint waypoint = makeWaypoint(QStringLiteral("W%1").arg(i), i);
            set.addWaypoint(waypoint);
            if (i % 40 == 0)
                set.deleteWaypoint(QStringLiteral("W%1").arg(i - 20));
        }
    }
    done = true;
    renderer->wait();
    delete renderer;

    EXPECT_EQ(logged, points);
    EXPECT_GT(pointsSeen.load(), 0);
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
    EXPECT_EQ(stored, points + segments - 1);
}

} // namespace
