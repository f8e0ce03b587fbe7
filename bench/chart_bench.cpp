// Waypoint and route stores: loading the largest sets the unit keeps, drawing
// a full route at world and at lake zoom (segments outside the view are
// skipped), and what a logged point costs on the card.
#include "chart/maproutelayer.h"
#include "chart/route.h"
#include "chart/waypointset.h"
#include "platform/systempaths.h"

#include "allocations.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>

namespace {

// A track that winds around a 5 km lake for a whole full route.
RouteData trackPoint(int i)
{
    // Builds one track point: a slow circle of 0.02° by 0.03° (one lap about every 12 566 points)
    // plus a 0.002° wiggle every 126 points, stored as degrees times 1e7; i = 0 gives lat
    // 460000000, lon -934700000.
    RouteData data;
    const double angle = i * 0.0005;
    data.lat = int32_t((46.0 + 0.02 * std::sin(angle) + 0.002 * std::sin(i * 0.05)) * 1e7);
    data.lon = int32_t((-93.5 + 0.03 * std::cos(angle)) * 1e7);
    data.setDepth(4.5f);
    return data;
}

struct Store
{
    Store()
    {
        SystemPaths::setRoot(dir.path());
        tm time {};
        time.tm_year = 125;
        Route route;
        route.initialize(Route::UserRoute, QStringLiteral("full"));
        // Logs points until the route reports full, so the stored route is the largest one the
        // store allows.
        for (int i = 0; !route.isFull(); ++i)
            route.logData(trackPoint(i), time);
        route.closeRouteFile();

        WaypointSet set;
        QVector<Waypoint> records;
        // Waypoints sit on every 80th track point, spreading them along the same shoreline the
        // route follows.
        for (int i = 0; i < WaypointSet::maxWaypoints; ++i) {
            Waypoint waypoint;
            waypoint.setName(QStringLiteral("Hole %1").arg(i));
            waypoint.lat = trackPoint(i * 80).lat;
            waypoint.lon = trackPoint(i * 80).lon;
            records << waypoint;
        }
        int added = 0;
        set.addWaypoints(records, added);
    }
    QTemporaryDir dir;
};

Store &store()
{
    // Built once, on the first call, and kept until exit; each benchmark calls it before timing,
    // so the route and waypoint files exist in the temporary root.
    static Store instance;
    return instance;
}

LayerView view(double south, double west, double north, double east)
{
    LayerView v;
    v.lowerLeft = { south, west };
    v.upperRight = { north, east };
    // Maps the view linearly onto an 800 × 480 image, north at the top: in the world view,
    // longitude 0 gives x = 180 / 360 × 800 = 400.
    v.toPixel = [=](const GeoLocation &at) {
        return QPointF((at.lon - west) / (east - west) * 800.0,
                       (north - at.lat) / (north - south) * 480.0);
    };
    return v;
}
} // namespace

static void BM_LoadThousandWaypoints(benchmark::State &state)
{
    store();
    WaypointSet set;
    for (auto _ : state)
        benchmark::DoNotOptimize(set.load());
    state.counters["waypoints"] = set.waypointsCount();
}
BENCHMARK(BM_LoadThousandWaypoints)->Unit(benchmark::kMillisecond);

static void BM_LoadFullRoute(benchmark::State &state)
{
    store();
    Route route;
    for (auto _ : state)
        benchmark::DoNotOptimize(route.initialize(Route::UserRoute, QStringLiteral("full")));
    state.counters["segments"] = route.getNumSegments();
}
BENCHMARK(BM_LoadFullRoute)->Unit(benchmark::kMillisecond);

// Arg 0: the whole world in view; 1: a 1 km window on the lake shore.
static void BM_DrawFullRoute(benchmark::State &state)
{
    store();
    Route route;
    route.initialize(Route::UserRoute, QStringLiteral("full"));
    // The lake window, -93.48 to -93.465, covers only the east edge of the track's -93.53 to
    // -93.47, so most segments fall outside it.
    const LayerView v = state.range(0) == 0 ? view(-85.0, -180.0, 85.0, 180.0)
                                            : view(45.975, -93.48, 45.985, -93.465);
    QImage image(800, 480, QImage::Format_RGB16);
    QPainter painter(&image);
    // Taken after the image and painter exist, so only what rendering allocates is counted.
    const long before = benchalloc::count.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(MapRouteLayer::renderRoute(v, painter, route, Qt::red));
    state.counters["allocations_per_frame"]
        = double(benchalloc::count.load() - before) / double(state.iterations());
}
BENCHMARK(BM_DrawFullRoute)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_LogPoint(benchmark::State &state)
{
    store();
    Route route;
    // Deleted first, so the log holds no points from an earlier run.
    QFile::remove(Route::FilePathName(Route::UserRoute, QStringLiteral("log")));
    route.initialize(Route::UserRoute, QStringLiteral("log"));
    tm time {};
    time.tm_year = 125;
    const QString file = Route::FilePathName(Route::UserRoute, QStringLiteral("log"));
    long points = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        // On a full route, timing pauses while the file's size is banked, the file is removed and
        // the route restarted; that iteration adds no point.
        if (route.logData(trackPoint(int(points % 80000)), time) == Route::Full) {
            state.PauseTiming();
            bytes += QFileInfo(file).size();
            QFile::remove(file);
            route.initialize(Route::UserRoute, QStringLiteral("log"));
            state.ResumeTiming();
            continue;
        }
        ++points;
    }
    route.closeRouteFile();
    bytes += QFileInfo(file).size();
    // Bytes of every filled file plus the last one, divided by the points that were logged.
    state.counters["bytes_per_point"] = double(bytes) / double(points);
}
BENCHMARK(BM_LogPoint);
