/*
 * Tests map layers by drawing them into 200 × 200 images and reading pixels back. lakeView
 * projects positions to whole pixels, and at() turns a pixel back into a position, so a route
 * given by pixels lands exactly on them. The LayersTest fixture gives a RouteManager a 3D fix and
 * a date and ties a MapRouteLayer to it with set colours. The tests then cover live, saved, go-to
 * and replay tracks and the update signals the layer sends. Two more tests check which waypoint
 * and hole billboards WaypointsLayer and HolesLayer return for the same view.
 */
#include "chart/holeslayer.h"
#include "chart/maproutelayer.h"
#include "chart/routemanager.h"
#include "chart/waypointicon.h"
#include "chart/waypointset.h"
#include "chart/waypointslayer.h"
#include "chartfixture.h"

#include <QPainter>
#include <QSignalSpy>

namespace {

constexpr int imageSize = 200;

// A 0.01° square view over a lake, 200 × 200 pixels, north up, projecting to
// whole pixels.
LayerView lakeView()
{
    LayerView view;
    view.lowerLeft = { 45.0, -93.0 };
    view.upperRight = { 45.01, -92.99 };
    // Each 0.01° side spans 200 pixels, so 1 pixel is 0.00005°. Latitude counts down from the top
    // edge, and the result is rounded to a whole pixel.
    view.toPixel = [](const GeoLocation &at) {
        return QPointF(std::round((at.lon + 93.0) / 0.01 * imageSize),
                       std::round((45.01 - at.lat) / 0.01 * imageSize));
    };
    return view;
}

// The position of a pixel of the lake view.
GeoPos2D at(int x, int y)
{
    // Inverse of lakeView's projection, in 1e-7 degrees. For example, x = 100 gives longitude -93
    // + 0.005 = -92.995°. Rounding to the nearest unit lets the projection land back on the same
    // pixel.
    return { int32_t(std::lround((45.01 - y * 0.01 / imageSize) * 1e7)),
             int32_t(std::lround((-93.0 + x * 0.01 / imageSize) * 1e7)) };
}

QImage blankImage()
{
    // RGB16 keeps 5-6-5 bits per pixel. White and the pure colours compared below fit exactly, so
    // exact equality checks can be used.
    QImage image(imageSize, imageSize, QImage::Format_RGB16);
    image.fill(Qt::white);
    return image;
}

int pixelsOf(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color;
    return count;
}

class LayersTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        // Gives the manager a 3D GPS fix and a calendar date (tm_year counts from 1900) before the
        // layer is attached.
        manager.initialize();
        manager.slotGpsFix(GpsProcessor::Autonomous, GpsProcessor::Fix3D, GpsProcessor::GpsFix);
        tm now {};
        now.tm_year = 125;
        now.tm_mday = 1;
        manager.slotDateTimeUpdated(now, now);
        layer.setRouteManager(&manager);
        layer.slotAppState(AppState::ConnectSlots);
        layer.slotLiveRouteColor(Qt::red);
        layer.slotSavedRouteColor(Qt::blue);
        layer.slotGoToWaypointColor(Qt::green);
    }

    // Render's result is expected false in every case here where the image is left blank, and true
    // where something is drawn.
    bool render(QImage &image)
    {
        QPainter painter(&image);
        return layer.Render(lakeView(), painter);
    }

    RouteManager manager;
    MapRouteLayer layer;
};

TEST_F(LayersTest, LiveRouteDrawnWhereItsPointsProject)
{
    layer.slotShowLiveRoute(true);
    for (QPoint p : { QPoint(20, 20), QPoint(100, 20), QPoint(100, 150) })
        manager.slotPositionUpdated(at(p.x(), p.y()));
    QImage image = blankImage();
    ASSERT_TRUE(render(image));
    // The corners, and points between them, on the two legs must be red.
    for (QPoint p :
         { QPoint(20, 20), QPoint(60, 20), QPoint(100, 20), QPoint(100, 90), QPoint(100, 150) })
        EXPECT_EQ(image.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixelColor(60, 90), QColor(Qt::white));
    // The horizontal leg covers x 20 to 100 (81 pixels) and the vertical leg y 21 to 150 (130
    // more), so the line is exactly one pixel wide.
    EXPECT_EQ(pixelsOf(image, Qt::red), 81 + 130);

    layer.slotShowLiveRoute(false);
    QImage hidden = blankImage();
    EXPECT_FALSE(render(hidden));
    EXPECT_EQ(pixelsOf(hidden, Qt::white), imageSize * imageSize);
}

// Magenta is the colour the chart engine keeps see-through in its overlay:
// a route drawn in it must still show.
TEST_F(LayersTest, MagentaRouteStaysVisible)
{
    layer.slotShowLiveRoute(true);
    layer.slotLiveRouteColor(BasicColors(BasicColors::Fushia).toQColor());
    manager.slotPositionUpdated(at(20, 100));
    manager.slotPositionUpdated(at(180, 100));
    QImage image(imageSize, imageSize, QImage::Format_RGB16);
    image.fill(Qt::white);
    ASSERT_TRUE(render(image));
    // Reads the raw 16-bit value at the middle of the line. It must differ from the engine's
    // transparent key and from white (0xFFFF), yet still read as full red and full blue.
    const uint16_t drawn = reinterpret_cast<const uint16_t *>(image.constScanLine(100))[100];
    EXPECT_NE(drawn, navsdk::ChartViewer::kOverlayTransparent);
    EXPECT_NE(drawn, 0xFFFF) << "not drawn";
    EXPECT_EQ(image.pixelColor(100, 100).red(), 255);
    EXPECT_EQ(image.pixelColor(100, 100).blue(), 255);
}

TEST_F(LayersTest, SegmentsNotDrawn)
{
    layer.slotShowLiveRoute(true);
    struct Case
    {
        const char *what;
        QVector<GeoPos2D> points;
    };
    const Case cases[] = {
        { "a single point", { at(50, 50) } },
        { "outside the view", { at(-400, 50), at(-300, 60) } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The same live route is reset by initialize() for each case, so one case's points never
        // join the next case's.
        Route &live = manager.liveRoute();
        live.initialize(Route::UserRoute, QStringLiteral("scratch"));
        tm now {};
        for (const GeoPos2D &p : c.points) {
            RouteData data;
            data.setPosition(p);
            live.logData(data, now);
        }
        QImage image = blankImage();
        EXPECT_FALSE(render(image));
        EXPECT_EQ(pixelsOf(image, Qt::white), imageSize * imageSize);
    }
}

TEST_F(LayersTest, SavedRouteOrTheUserRouteBeingRecorded)
{
    layer.slotShowSavedRoute(true);
    QSignalSpy updates(&layer, &MapRouteLayer::signalUpdateView);
    layer.OnStateChanged(true);
    manager.startRecordingUserRoute(QStringLiteral("Bay"));
    manager.slotPositionUpdated(at(10, 100));
    manager.slotPositionUpdated(at(190, 100));
    QImage recording = blankImage();
    ASSERT_TRUE(render(recording));
    EXPECT_EQ(recording.pixelColor(100, 100), QColor(Qt::blue));
    manager.stopRecordingUserRoute();

    // The chosen saved route is loaded on the tenth tick after it changed.
    layer.slotSavedRouteName(QStringLiteral("Bay"));
    updates.clear();
    // One tick short of ticksPerSavedRouteCheck still leaves the saved route empty. The next tick
    // loads it and asks once for a full redraw.
    for (int i = 0; i < MapRouteLayer::ticksPerSavedRouteCheck - 1; ++i)
        layer.tick();
    EXPECT_EQ(layer.savedRoute().getNumSegments(), 0);
    layer.tick();
    EXPECT_EQ(layer.savedRoute().getNumSegments(), 1);
    EXPECT_EQ(updates.count(), 1);
    QImage saved = blankImage();
    ASSERT_TRUE(render(saved));
    EXPECT_EQ(saved.pixelColor(100, 100), QColor(Qt::blue));
}

TEST_F(LayersTest, GoToLineFromTheBoatToTheDestination)
{
    layer.setGoToWaypointDestination(at(180, 20));
    layer.setShowGoToWaypointRoute(true);
    // The boat's new position starts the line and the destination ends it. Points along the
    // diagonal from (20,180) to (179,21) are green, and a corner off the line stays white.
    layer.slotDataLogged(GeoPos2D(), at(20, 180), false);
    QImage image = blankImage();
    ASSERT_TRUE(render(image));
    for (QPoint p : { QPoint(20, 180), QPoint(100, 100), QPoint(179, 21) })
        EXPECT_EQ(image.pixelColor(p), QColor(Qt::green)) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
}

TEST_F(LayersTest, RefreshesOnlyWhatTheBoatCrossed)
{
    layer.slotShowLiveRoute(true);
    layer.OnStateChanged(true);
    QSignalSpy whole(&layer, &MapRouteLayer::signalUpdateView);
    QSignalSpy area(&layer, &MapRouteLayer::signalUpdateArea);
    QImage image = blankImage();
    // Rendering once lets the layer learn the view it must compare crossings against.
    render(image);

    layer.slotDataLogged(GeoPos2D(), at(50, 50), false);
    EXPECT_EQ(whole.count(), 1); // the first position redraws the view
    layer.slotDataLogged(at(50, 50), at(50, 50), false);
    EXPECT_EQ(area.count(), 0); // same pixel
    layer.slotDataLogged(at(50, 50), at(60, 40), false);
    ASSERT_EQ(area.count(), 1);
    // A step from (50,50) to (60,40) goes north and east. The first point is the lower-left corner
    // of the changed area and the second the upper-right.
    const GeoRect changed = area.last().at(0).value<GeoRect>();
    EXPECT_EQ(changed.getLL(), GeoPos2D({ at(50, 50).lat, at(50, 50).lon }));
    EXPECT_EQ(changed.getUR(), GeoPos2D({ at(60, 40).lat, at(60, 40).lon }));
    // The first step starts inside the view and so reaches into it. The second runs wholly outside
    // and sends no area update.
    layer.slotDataLogged(at(60, 40), at(-500, -500), false);
    layer.slotDataLogged(at(-500, -500), at(-600, -600), false);
    EXPECT_EQ(area.count(), 2); // the first of them reaches into the view, the second not
}

// A replay's fixes draw a dashed track of their own, in its own colour and
// whether or not routes are shown; the live route keeps only live fixes, and
// the replay's track goes when the replay ends.
TEST_F(LayersTest, AReplayDrawsATrackOfItsOwnGoneWhenItEnds)
{
    QObject::connect(&_gpsProcessor, &GpsProcessor::signalReplaying, &manager,
                     &RouteManager::slotReplaying);
    layer.OnStateChanged(true);
    layer.slotShowLiveRoute(true);
    manager.slotPositionUpdated(at(20, 20));
    manager.slotPositionUpdated(at(180, 20));
    QImage first = blankImage();
    render(first); // the layer knows its view

    QSignalSpy area(&layer, &MapRouteLayer::signalUpdateArea);
    _gpsProcessor.setReplaying(true);
    for (int x = 20; x <= 180; x += 40)
        manager.slotPositionUpdated(at(x, 150));
    // Five positions 40 pixels apart make four stretches, each sending one area update.
    EXPECT_EQ(area.count(), 4); // each stretch, once it spans a pixel

    QImage replay(imageSize, imageSize, QImage::Format_RGB16);
    // Fills an RGB16 image with the replay colour so the expected value is the colour as it reads
    // after the same 16-bit reduction as the drawing.
    replay.fill(MapLayer::overlayColor(MapRouteLayer::replayTrackColor));
    const QColor replayColour = replay.pixelColor(0, 0);
    replay = blankImage();
    ASSERT_TRUE(render(replay));
    int drawn = 0;
    for (int x = 20; x <= 180; ++x)
        drawn += replay.pixelColor(x, 150) == replayColour;
    // 161 pixels lie on row 150 from x 20 to 180. More than 80 but fewer than 150 in the replay
    // colour means the track is drawn with gaps.
    EXPECT_GT(drawn, 80) << "the replay's track";
    EXPECT_LT(drawn, 150) << "dashed";
    EXPECT_EQ(pixelsOf(replay, Qt::red), pixelsOf(first, Qt::red)) << "the live route as it was";
    // Replay fixes never reach the live route, which keeps its one segment of two points.
    ASSERT_EQ(manager.liveRoute().getNumSegments(), 1);
    EXPECT_EQ(manager.liveRoute().lockSegment(0)->pointCount(), 2);
    manager.liveRoute().unlockSegment();

    layer.slotShowLiveRoute(false); // the replay's track shows regardless
    QImage alone = blankImage();
    ASSERT_TRUE(render(alone));
    EXPECT_EQ(alone.pixelColor(20, 150), replayColour);

    QSignalSpy whole(&layer, &MapRouteLayer::signalUpdateView);
    _gpsProcessor.setReplaying(false);
    // Ending the replay clears its track and asks once for a full redraw, after which nothing is
    // drawn.
    EXPECT_EQ(whole.count(), 1);
    EXPECT_TRUE(manager.replayTrack().isEmpty());
    QImage after = blankImage();
    EXPECT_FALSE(render(after));
    EXPECT_EQ(pixelsOf(after, Qt::white), imageSize * imageSize);
}

TEST_F(SandboxTest, WaypointBillboardsInsideTheViewOnly)
{
    WaypointSet set;
    // One waypoint is off the view at x 300, and one is deleted before drawing. Two billboards are
    // expected.
    QVector<Waypoint> records = {
        makeWaypoint(QStringLiteral("Inside"), at(50, 50).lon, at(50, 50).lat),
        makeWaypoint(QStringLiteral("~ 2025-02-01 06:00:00"), at(150, 150).lon, at(150, 150).lat),
        makeWaypoint(QStringLiteral("Outside"), at(300, 50).lon, at(300, 50).lat),
        makeWaypoint(QStringLiteral("Deleted"), at(60, 60).lon, at(60, 60).lat),
    };
    records[0].shape = BasicShapes::Diamond;
    records[0].color = BasicColors::Red;
    int added = 0;
    set.addWaypoints(records, added);
    set.deleteWaypoint(QStringLiteral("Deleted"));

    WaypointsLayer layer;
    EXPECT_TRUE(layer.GetBillboardObjects(lakeView()).isEmpty()); // no set yet
    layer.slotWaypointListUpdated(&set);
    layer.slotShowSavedWaypoints(true);
    const QVector<WaypointBillboard> billboards = layer.GetBillboardObjects(lakeView());
    ASSERT_EQ(billboards.size(), 2);
    EXPECT_EQ(billboards[0].label, QStringLiteral("Inside"));
    // The icon key packs colour and shape as colour + 16 × shape.
    EXPECT_EQ(billboards[0].iconKey, BasicColors::Red + 16 * BasicShapes::Diamond);
    EXPECT_EQ(billboards[0].position, at(50, 50));
    EXPECT_TRUE(billboards[1].label.isEmpty()); // a time name shows no label
    EXPECT_EQ(set.waypointsCount(), 4); // drawing changes nothing in the set
    EXPECT_EQ(layer.GetBillboardImage(billboards[0].iconKey).pixelColor(9, 9), QColor(Qt::red));

    // At night the icon is the night one, under a key of its own, as the
    // engine keeps one picture per key.
    layer.slotNightMode(true);
    const int nightKey = layer.GetBillboardObjects(lakeView()).at(0).iconKey;
    EXPECT_NE(nightKey, billboards[0].iconKey);
    EXPECT_EQ(layer.GetBillboardImage(nightKey).pixel(9, 9),
              WaypointIcon::nightColor(QColor(Qt::red)).rgb());
    layer.slotNightMode(false);
    EXPECT_EQ(layer.GetBillboardObjects(lakeView()).at(0).iconKey, billboards[0].iconKey);

    layer.slotShowSavedWaypoints(false);
    EXPECT_TRUE(layer.GetBillboardObjects(lakeView()).isEmpty());
}

// Holes show whatever the waypoint setting, as rings that fade with age,
// with their depth; their waypoints do not show twice.
TEST_F(SandboxTest, HoleBillboardsByAgeWithTheirDepth)
{
    const qint64 now = 1797258000; // 2026-12-14 14:20 UTC
    // Only position, mark time and depth differ among these holes, so each check turns on age,
    // view or depth.
    auto hole = [](const char *name, GeoPos2D position, qint64 marked, float depth) {
        Hole h;
        h.name = QString::fromLatin1(name);
        h.position = position;
        h.markedUtc = marked;
        h.depthMetres = depth;
        h.depthQuality = Hole::Locked;
        return h;
    };
    const QVector<Hole> holes {
        hole("today", at(20, 20), now - 3600, 8.4f),
        hole("last month", at(40, 40), now - 30 * 86400, 6.0f),
        hole("last year", at(60, 60), now - 365 * 86400, 0.0f),
        hole("away", at(300, 60), now, 3.0f),
    };
    HolesLayer layer;
    // setHoles takes the current UTC time and an offset in minutes, against which each hole's age
    // is judged.
    layer.setHoles(holes, now, 0);
    QVector<HoleBillboard> shown = layer.GetBillboardObjects(lakeView());
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].iconKey, HolesLayer::iconKey(HolesLayer::Today, false));
    EXPECT_EQ(shown[1].iconKey, HolesLayer::iconKey(HolesLayer::Season, false));
    EXPECT_EQ(shown[2].iconKey, HolesLayer::iconKey(HolesLayer::Older, false));
    EXPECT_GT(shown[0].priority, shown[2].priority); // today's on top
    EXPECT_FALSE(shown[0].label.isEmpty());
    EXPECT_TRUE(shown[2].label.isEmpty()); // no depth, no label
    // Older rings are fainter; the night's are dim, never white.
    auto alpha = [](int key) { return HolesLayer::ring(key).pixelColor(HolesLayer::iconSize / 2, 4).alpha(); };
    EXPECT_GT(alpha(0), alpha(1));
    EXPECT_GT(alpha(1), alpha(2));
    layer.slotNightMode(true);
    shown = layer.GetBillboardObjects(lakeView());
    EXPECT_EQ(shown[0].iconKey, HolesLayer::iconKey(HolesLayer::Today, true));
    for (int key = 3; key < 6; ++key) {
        const QImage ring = HolesLayer::ring(key);
        for (int y = 0; y < ring.height(); ++y)
            for (int x = 0; x < ring.width(); ++x)
                ASSERT_LT(ring.pixelColor(x, y).lightness(), 200) << key;
    }
    // The day changes at local midnight: an offset moves a hole into yesterday.
    EXPECT_EQ(HolesLayer::ageOf(now - 3600, now, 0), HolesLayer::Today);
    // At +600 minutes, the hole marked an hour earlier is 23:20 local on the previous day, while
    // now is 00:20 local on the next. It falls outside Today and counts as Season.
    EXPECT_EQ(HolesLayer::ageOf(now - 3600, now, 600), HolesLayer::Season);

    WaypointSet set;
    QVector<Waypoint> records { holes[0].waypoint(), makeWaypoint(QStringLiteral("Dock"), at(30, 30).lon, at(30, 30).lat) };
    int added = 0;
    set.addWaypoints(records, added);
    WaypointsLayer waypoints;
    // With the holes layer attached, a waypoint that stands for a hole is left out, so only Dock
    // remains.
    waypoints.setHolesLayer(&layer);
    waypoints.slotWaypointListUpdated(&set);
    waypoints.slotShowSavedWaypoints(true);
    const QVector<WaypointBillboard> plain = waypoints.GetBillboardObjects(lakeView());
    ASSERT_EQ(plain.size(), 1);
    EXPECT_EQ(plain[0].label, QStringLiteral("Dock"));
}

} // namespace
