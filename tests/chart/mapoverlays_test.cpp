/*
 * Checks the overlays drawn in the map's corners: the status bar's text, the boat's arrow and the
 * north arrow. The status bar is driven through its slots and read back through text(),
 * fittedLines() and heightFor(): coordinate format and speed unit, fitting its lines to each map
 * width a layout can give, sonar depth against map depth, the cursor's line with distance and
 * bearing from the boat, the no-fix line, and card messages timed by a clock the test provides.
 * The arrows are checked by rendering them to images, and a fixture with a running viewer checks
 * where the boat's arrow sits and how the north arrow turns.
 */
#include "chart/lcartridgemanager.h"
#include "chart/lchartviewer.h"
#include "chart/maparrow.h"
#include "chart/maplayermanager.h"
#include "chart/mapstatusbar.h"
#include "chart/northarrow.h"
#include "display/layoutmanager.h"
#include "support/sandbox.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <set>

// Readable failures.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString resources = QStringLiteral(ORDO_TEST_DATA_DIR "/../../resources/NavResources");
// In 1e-7 degrees: 25.7633 N, 80.1300 W.
const GeoPos2D boat { 257633000, -801300000 };

} // namespace

// Every one of the nine format and unit pairs must give the same line apart from those two parts.
// In degrees, minutes and seconds, 25.7633 becomes 25°, then 0.7633 × 60 = 45.798′ gives 45′, and
// 0.798 × 60 = 47.88″ shows as 47″, so the seconds are cut rather than rounded.
TEST(MapStatusBarText, PositionSpeedAndCourseInTheUsersFormatAndUnit)
{
    const struct
    {
        GeoData::StringFormat format;
        const char *position;
    } formats[] = {
        { GeoData::DegMinSec, "25° 45' 47\" N  80° 7' 48\" W" },
        { GeoData::DegSec, "25° 45.7980' N  80° 7.8000' W" },
        { GeoData::Degrees, "25.76330° N  80.13000° W" },
    };
    // 18.52 km/h is 10 knots.
    const struct
    {
        Speed::Units units;
        const char *speed;
    } units[] = {
        { Speed::Knots, "10.0 Knots" },
        { Speed::MilesPerHour, "11.5 MPH" },
        { Speed::KilometersPerHour, "18.5 km/h" },
    };
    MapStatusBar bar;
    bar.slotPositionUpdated(boat);
    bar.slotSpeedUpdated(18.52f);
    bar.slotCourseUpdated(123.3f);
    for (const auto &f : formats)
        for (const auto &u : units) {
            bar.slotGeoDataStringFormat(f.format);
            bar.slotSpeedUnits(u.units);
            EXPECT_EQ(bar.text(),
                      QStringLiteral("GPS: %1  %2  COG 123.3°")
                          .arg(QString::fromUtf8(f.position), QLatin1String(u.speed)));
        }
}

// Every layout with the map, every coordinate format, the boat's line and
// the cursor's, with no depth, the sonar's or the map's: the bar's lines fit
// the map's width and never lose the
// latitude or the longitude (the narrow split once cut the longitude). Only
// a map narrower than a coordinate itself (three flexible columns beside
// the flasher leave it some 50 to 80 pixels) cannot hold one.
TEST(MapStatusBarText, EveryLayoutShowsTheWholePositionUncut)
{
    // Every flag combination inside columnPanels that includes the map is laid out on the 800 by
    // 480 screen, split and not split, and each distinct map width is kept; at least three are
    // needed, the narrowest at most 200.
    std::set<int> widths;
    for (unsigned flags = 0; flags <= LayoutManager::columnPanels; ++flags)
        if ((flags & ~LayoutManager::columnPanels) == 0 && (flags & LayoutManager::Map))
            for (const bool split : { true, false }) {
                const Layout layout = LayoutManager::compute(flags, split, QSize(800, 480));
                if (layout.mapVisible && layout.mapWidth > 0)
                    widths.insert(layout.mapWidth);
            }
    ASSERT_GE(widths.size(), 3u);
    EXPECT_LE(*widths.begin(), 200) << "a narrow split is among them";

    MapStatusBar bar;
    // NAN stands for no map depth; the lambda reads the variable by reference, so setting it in
    // the loop changes what the bar gets.
    float mapDepthM = NAN;
    bar.setMapDepth([&mapDepthM](const navsdk::GeographicPosition &) { return mapDepthM; });
    bar.slotPositionUpdated(GeoPos2D { 462378900, -936543200 });
    bar.slotSpeedUpdated(18.52f);
    bar.slotCourseUpdated(123.3f);
    const QFontMetrics metrics(bar.font());
    const struct
    {
        float sonarM, mapM;
    } depths[] = { { 0, NAN }, { 7.3f, NAN }, { 0, 11.25f } };
    for (const auto &depth : depths)
    for (const auto format : { GeoData::DegMinSec, GeoData::DegSec, GeoData::Degrees })
        for (const bool cursor : { false, true }) {
            mapDepthM = depth.mapM;
            bar.slotDepthUpdated(depth.sonarM);
            bar.slotGeoDataStringFormat(format);
            bar.slotCursorActive(cursor);
            // The cursor's position is sent every time, but the bar shows it only while the cursor
            // is active; geoPosition() gives whichever place is shown, and the expected
            // coordinates are built from it.
            bar.slotCursorPositionUpdated(navsdk::GeographicPosition(46.2401, -93.6512));
            const navsdk::GeographicPosition at = bar.geoPosition();
            const QString latitude = GeoData::latToString(at.GetLatitude(), format);
            const QString longitude = GeoData::lonToString(at.GetLongitude(), format);
            // The narrowest width that holds the wider of the two coordinates plus the bar's side
            // margins; below it a coordinate cannot fit, and the map must then be narrower than
            // 100 with two lines.
            const int coordinate
                = std::max(metrics.horizontalAdvance(latitude), metrics.horizontalAdvance(longitude))
                + bar.margins().left() + bar.margins().right();
            for (const int width : widths) {
                const QStringList lines = bar.fittedLines(width);
                if (width < coordinate) {
                    EXPECT_LT(width, 100) << "only a sliver of a map";
                    EXPECT_EQ(lines.size(), 2) << width;
                    continue;
                }
                const QString shown = lines.join(QLatin1Char('\n'));
                for (const QString &line : lines)
                    EXPECT_LE(metrics.horizontalAdvance(line),
                              width - bar.margins().left() - bar.margins().right())
                        << width << ": " << line.toStdString();
                EXPECT_TRUE(shown.contains(latitude)) << width << ": " << shown.toStdString();
                EXPECT_TRUE(shown.contains(longitude)) << width << ": " << shown.toStdString();
                // The height asked for must cover every fitted line plus the bottom margin.
                EXPECT_GE(bar.heightFor(width),
                          metrics.height() * lines.size() + bar.margins().bottom())
                    << width;
            }
        }
    // The whole line where there is room for it, the map's depth too.
    bar.slotCursorActive(false);
    EXPECT_TRUE(bar.positionLine().endsWith(QStringLiteral("(map)")));
    EXPECT_EQ(bar.fittedLines(800), QStringList { bar.positionLine() });
    EXPECT_EQ(bar.heightFor(800), MapStatusBar::barHeight);
}

// Night is night in the map's corners too: neither the status line nor the
// north disc stays a bright patch.
TEST(MapOverlaysAtNight, StatusLineAndNorthDiscTakeTheNightColours)
{
    MapStatusBar bar;
    bar.resize(400, MapStatusBar::barHeight);
    bar.slotPositionUpdated(boat);
    NorthArrow north;
    // Takes the greatest lightness among fully opaque pixels only, so the transparent corners of a
    // round image do not count.
    const auto lightest = [](const QImage &image) {
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255)
                    most = std::max(most, image.pixelColor(x, y).lightness());
        return most;
    };
    // Pixel (2, 2) is background, not text.
    EXPECT_GT(bar.render().pixelColor(2, 2).lightness(), 200) << "by day";
    EXPECT_GT(lightest(north.render()), 240) << "by day";
    bar.slotNightMode(true);
    north.slotNightMode(true);
    EXPECT_LT(bar.render().pixelColor(2, 2).lightness(), 40);
    EXPECT_LT(lightest(bar.render()), 200) << "the text dimmed too";
    EXPECT_LT(lightest(north.render()), 200);

    // The boat: a red one dims to the night chart's coast; a black one keeps
    // its grey half, or it would vanish on the night water.
    MapArrow red, black;
    red.slotLiveRouteColor(Qt::red);
    EXPECT_GT(lightest(red.render()), 180) << "by day";
    red.slotNightMode(true);
    black.slotNightMode(true);
    EXPECT_LE(lightest(red.render()), 0x8a + 1);
    EXPECT_GE(lightest(black.render()), 120);
}

TEST(MapStatusBarText, CursorPositionWhileItShowsAndSmallChangesIgnored)
{
    MapStatusBar bar;
    bar.slotGeoDataStringFormat(GeoData::Degrees);
    bar.slotSpeedUnits(Speed::KilometersPerHour);
    bar.slotPositionUpdated(boat);
    // 100 m north of the boat.
    const navsdk::GeographicPosition cursor(25.7633 + 100 / 111194.93, -80.13);
    bar.slotCursorPositionUpdated(cursor);
    // A cursor position sent while the cursor is hidden leaves the boat's line in place.
    EXPECT_TRUE(bar.text().startsWith(QStringLiteral("GPS: 25.76330° N"))) << "cursor hidden";

    bar.slotCursorActive(true);
    bar.slotCursorPositionUpdated(cursor);
    EXPECT_TRUE(bar.isCursorActive());
    EXPECT_EQ(bar.geoPosition(), cursor);
    EXPECT_EQ(bar.text(), QStringLiteral("Cursor: 25.76420° N  80.13000° W  328 ft  0°"))
        << "its distance and bearing from the boat";
    // The boat moving does not take the line from the cursor; it is the
    // boat the distance and bearing are from.
    bar.slotPositionUpdated(GeoPos2D { 257641993, -801300000 });
    EXPECT_EQ(bar.text(), QStringLiteral("Cursor: 25.76420° N  80.13000° W  0 ft  0°"));
    bar.slotPositionUpdated(GeoPos2D { 257637493, -801295000 });
    EXPECT_EQ(bar.text(), QStringLiteral("Cursor: 25.76420° N  80.13000° W  233 ft  315°"));

    bar.slotCursorActive(false);
    // Hiding the cursor brings back the boat's line with the boat's latest position, 25.7637493
    // shown as 25.76375.
    EXPECT_TRUE(bar.text().startsWith(QStringLiteral("GPS: 25.76375° N  80.12950° W")));

    // Changes of 0.09 km/h and 0.05 degrees are too small to replace the values already shown.
    bar.slotSpeedUpdated(5.0f);
    bar.slotSpeedUpdated(5.09f);
    bar.slotCourseUpdated(359.0f);
    bar.slotCourseUpdated(359.05f);
    EXPECT_FLOAT_EQ(bar.speed(), 5.0f);
    EXPECT_FLOAT_EQ(bar.heading(), 359.0f);
    EXPECT_TRUE(bar.text().endsWith(QStringLiteral("5.0 km/h  COG 359.0°")));

    // The sonar's depth under the boat, in the user's unit, while it has one;
    // the first thing a narrow map leaves out.
    bar.slotDepthUpdated(7.315f);
    EXPECT_TRUE(bar.text().endsWith(QStringLiteral("COG 359.0°  Depth 24.0 ft")));
    EXPECT_TRUE(bar.fittedLines(480).join(QLatin1Char(' ')).contains(QStringLiteral("Depth 24.0 ft")));
    EXPECT_FALSE(bar.fittedLines(240).join(QLatin1Char(' ')).contains(QStringLiteral("Depth")));
    bar.slotCursorActive(true);
    EXPECT_FALSE(bar.text().contains(QStringLiteral("Depth"))) << "the cursor's line";
    bar.slotCursorActive(false);
    bar.slotDepthUpdated(0.0f);
    EXPECT_TRUE(bar.text().endsWith(QStringLiteral("COG 359.0°"))) << "the sonar lost the bottom";
}

// Where the sonar has no depth, the map's under the boat, marked as the
// map's; the sonar's wins while it has one, and the map is not even asked
// then; with neither, or without a fix, no depth.
TEST(MapStatusBarText, MapDepthWhereTheSonarHasNone)
{
    MapStatusBar bar;
    bar.slotGeoDataStringFormat(GeoData::Degrees);
    bar.slotSpeedUnits(Speed::KilometersPerHour);
    float mapDepthM = 2.2f;
    int asked = 0;
    navsdk::GeographicPosition askedAt;
    // Counts the calls and keeps the last place asked, so the test can see where and whether the
    // map is consulted.
    bar.setMapDepth([&](const navsdk::GeographicPosition &at) {
        ++asked;
        askedAt = at;
        return mapDepthM;
    });
    bar.slotPositionUpdated(boat);
    EXPECT_EQ(askedAt, navsdk::GeographicPosition(25.7633, -80.13)) << "under the boat";
    // 2.2 m is 7.2 ft, marked approximate and as the map's.
    EXPECT_TRUE(bar.text().endsWith(QStringLiteral("COG 0.0°  ≈ 7.2 ft (map)")))
        << bar.text().toStdString();

    bar.slotDepthUpdated(7.315f);
    EXPECT_TRUE(bar.text().endsWith(QStringLiteral("COG 0.0°  Depth 24.0 ft")));
    // Reset so that only calls made after the sonar has a depth are counted.
    asked = 0;
    bar.slotPositionUpdated(GeoPos2D { 257641993, -801300000 });
    EXPECT_EQ(asked, 0) << "the sonar has the depth";

    bar.slotDepthUpdated(0.0f);
    EXPECT_TRUE(bar.text().endsWith(QStringLiteral("≈ 7.2 ft (map)"))) << "bottom lost";
    mapDepthM = NAN;
    // The new position asks the map again, and its NAN leaves no depth on the line.
    bar.slotPositionUpdated(boat);
    EXPECT_TRUE(bar.text().endsWith(QStringLiteral("COG 0.0°"))) << "off the map's depths";

    mapDepthM = 2.2f;
    // Without a fix, no map depth is shown, even when the map has one.
    bar.slotGpsFix(GpsProcessor::NotValid, GpsProcessor::NoFix, GpsProcessor::Invalid);
    EXPECT_FALSE(bar.text().contains(QStringLiteral("(map)"))) << "no fix: not under the boat";
}

TEST(MapStatusBarText, WithoutAFixOnlyWhereTheBoatWasLastSeen)
{
    MapStatusBar bar;
    bar.slotGeoDataStringFormat(GeoData::Degrees);
    bar.slotSpeedUnits(Speed::KilometersPerHour);
    // 100000000 in 1e-7 degrees is 10 degrees, north and east.
    bar.slotPositionUpdated(GeoPos2D { 100000000, 100000000 });
    bar.slotSpeedUpdated(45.0f);
    bar.slotGpsFix(GpsProcessor::NotValid, GpsProcessor::NoFix, GpsProcessor::Invalid);
    EXPECT_FALSE(bar.hasFix());
    // Without a fix, the line shows the last known position with no speed or course.
    EXPECT_EQ(bar.text(), QStringLiteral("No Fix: 10.00000° N  10.00000° E"));
    // The cursor's own position is no GPS reading: shown as ever.
    bar.slotCursorActive(true);
    // The cursor's position was never sent, so it shows as 0 N, 0 E, and with no fix there is no
    // boat position to give a distance or bearing from.
    EXPECT_EQ(bar.text(), QStringLiteral("Cursor: 0.00000° N  0.00000° E"))
        << "without the boat's position, no distance from it";
    bar.slotCursorActive(false);
    bar.slotGpsFix(GpsProcessor::Autonomous, GpsProcessor::Fix3D, GpsProcessor::GpsFix);
    EXPECT_EQ(bar.text(), QStringLiteral("GPS: 10.00000° N  10.00000° E  45.0 km/h  COG 0.0°"));
    bar.slotTrackNotStored();
    // The track message takes the place of the whole line.
    EXPECT_EQ(bar.text(), QStringLiteral("Track not stored: retrying."));
}

TEST(MapStatusBarText, CardMessagesShowForTwoSecondsThenThePositionLine)
{
    const struct
    {
        LCartridgeManager::MapStatus status;
        const char *message;
    } cases[] = {
        { LCartridgeManager::NoCard, "Map cartridge removed." },
        { LCartridgeManager::CardPresent, "Map cartridge inserted." },
        { LCartridgeManager::CartridgeAdded, "Map cartridge accepted." },
        { LCartridgeManager::ChartsMounted, "Map cartridge read." },
    };
    qint64 now = 1000;
    MapStatusBar bar;
    // The injected clock lets the test move time by exact milliseconds instead of waiting.
    bar.setClock([&now] { return now; });
    bar.slotPositionUpdated(boat);
    const QString line = bar.text();
    ASSERT_TRUE(line.startsWith(QStringLiteral("GPS: ")));
    // Each message stays until messageMs - 1 ms have passed and gives way to the position line at
    // exactly messageMs.
    for (const auto &c : cases) {
        bar.slotShowMapStatus(c.status);
        EXPECT_EQ(bar.text(), QLatin1String(c.message));
        now += MapStatusBar::messageMs - 1;
        EXPECT_EQ(bar.text(), QLatin1String(c.message));
        now += 1;
        EXPECT_EQ(bar.text(), line);
    }
    // A new card event restarts the time.
    bar.slotShowMapStatus(LCartridgeManager::CardPresent);
    now += 1500;
    bar.slotShowMapStatus(LCartridgeManager::CartridgeAdded);
    now += 1500;
    EXPECT_EQ(bar.text(), QStringLiteral("Map cartridge accepted."));
}

TEST(MapArrowDrawing, LightShadeOfTheArrowColour)
{
    // Black becomes dark grey, a dark red is lightened by 250 percent, and a bright yellow only by
    // 150 percent.
    EXPECT_EQ(MapArrow::lightShade(Qt::black), QColor(Qt::darkGray));
    const QColor dark(100, 0, 0);
    EXPECT_EQ(MapArrow::lightShade(dark), dark.lighter(250));
    const QColor bright(255, 255, 128);
    EXPECT_EQ(MapArrow::lightShade(bright), bright.lighter(150));
}

// The arrow's tip points along the course, unless the chart turns instead.
TEST(MapArrowDrawing, TipFollowsTheCourseOnlyNorthUp)
{
    MapArrow arrow;
    arrow.slotLiveRouteColor(QColor(200, 0, 0));
    // With a course of 90 degrees, north-up draws the tip 11 pixels right of the centre and leaves
    // the pixel 11 above it clear; track-up turns the chart instead, so the tip points up.
    arrow.slotCourseUpdated(90.0f);
    const struct
    {
        ViewRotationMode mode;
        QPoint tip; // from the centre
        QPoint clear;
    } cases[] = {
        { NorthUp, { 11, 0 }, { 0, -11 } },
        { TrackUp, { 0, -11 }, { 11, 0 } },
    };
    for (const auto &c : cases) {
        arrow.slotViewRotationMode(c.mode);
        const QImage image = arrow.render();
        const QPoint centre(image.width() / 2, image.height() / 2);
        EXPECT_GT(qAlpha(image.pixel(centre + c.tip)), 128) << c.mode;
        EXPECT_EQ(qAlpha(image.pixel(centre + c.clear)), 0) << c.mode;
    }
    // Course changes under half a degree are not drawn.
    arrow.slotCourseUpdated(90.4f);
    EXPECT_FLOAT_EQ(arrow.course(), 90.0f);
    arrow.slotCourseUpdated(91.0f);
    EXPECT_FLOAT_EQ(arrow.course(), 91.0f);
}

namespace {

// A running viewer on the 800 by 480 panel, with no cartridge added, for placing the arrows on the
// screen.
class MapOverlaysViewerTest : public SandboxTest
{
protected:
    MapOverlaysViewerTest()
    {
        EXPECT_EQ(manager.InitResources(resources), 0);
        viewer.showMap(QRect(0, 0, 800, 480));
        viewer.slotAppState(AppState::Running);
        EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.isRunning(); }, 5000));
    }
    LCartridgeManager manager;
    MapLayerManager layers;
    LChartViewer viewer { &manager, &layers };
};

} // namespace

TEST_F(MapOverlaysViewerTest, ArrowSitsAtTheCentreOrOnTheBoatWhileTheCursorShows)
{
    MapArrow arrow;
    arrow.setViewer(&viewer);
    Layout layout;
    layout.mapWidth = 800;
    arrow.slotLayout(layout);
    EXPECT_TRUE(arrow.container()->isVisible());
    // The chart is centred away from the boat, so an arrow at the centre and an arrow on the boat
    // can be told apart.
    viewer.SetPosition(navsdk::GeographicPosition(25.7, -80.2), 2000.0, 0.0, 0.0);
    arrow.slotPositionUpdated(boat);
    arrow.slotViewerFrameUpdated(&viewer);
    // While the cursor is hidden, the arrow stays at the map's centre whatever the boat's
    // position.
    EXPECT_EQ(arrow.container()->geometry().center(), QRect(0, 0, 800, 480).center());

    double x, y;
    const navsdk::GeographicPosition at(boat.lat / 1e7, boat.lon / 1e7);
    // The boat's pixel is worked out now, while the view is as it was when the arrow was placed.
    viewer.ConvertMMToPixel(at.GetMMX(), at.GetMMY(), x, y);
    arrow.slotGpsFix(GpsProcessor::Autonomous, GpsProcessor::NoFix, GpsProcessor::Invalid);
    arrow.slotCursorActive(true);
    EXPECT_EQ(arrow.container()->geometry().center(), QRect(0, 0, 800, 480).center())
        << "no fix: no boat to sit on";
    arrow.slotGpsFix(GpsProcessor::Autonomous, GpsProcessor::Fix3D, GpsProcessor::GpsFix);
    arrow.slotViewerFrameUpdated(&viewer);
    const QRect r = arrow.container()->geometry();
    // The centre is computed as x + width / 2 because QRect::center() uses (left + right) / 2,
    // which is a pixel less for even sizes; it must match the boat's pixel, rounded.
    EXPECT_EQ(QPoint(r.x() + r.width() / 2, r.y() + r.height() / 2),
              QPoint(int(std::lround(x)), int(std::lround(y))));

    // A layout without a map hides the arrow.
    layout.mapWidth = 0;
    arrow.slotLayout(layout);
    EXPECT_FALSE(arrow.container()->isVisible());
}

TEST_F(MapOverlaysViewerTest, NorthArrowTurnsAgainstTheChart)
{
    NorthArrow north;
    north.setViewer(&viewer);
    EXPECT_EQ(north.container()->geometry(), NorthArrow::placement);
    const struct
    {
        double heading;
        double angle;
    } cases[] = { { 90.0, 270.0 }, { 90.5, 270.0 }, { 300.0, 60.0 }, { 0.0, 360.0 } };
    for (const auto &c : cases) {
        viewer.SetPosition(viewer.GetPosition(), 2000.0, c.heading, 0.0);
        north.slotViewerFrameUpdated(&viewer);
        EXPECT_DOUBLE_EQ(north.angle(), c.angle) << c.heading;
    }
    // Drawn turned: at 90 degrees of heading north points to the left, and
    // the "N" stands there, not at the top where north is not.
    viewer.SetPosition(viewer.GetPosition(), 2000.0, 90.0, 0.0);
    north.slotViewerFrameUpdated(&viewer);
    const QImage image = north.render();
    const QPoint centre(image.width() / 2, image.height() / 2);
    // Counts the dark pixels in the 7 by 7 square around a point offset from the image's centre.
    const auto darkAround = [&](const QPoint &offset) {
        int dark = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                dark += image.pixelColor(centre + offset + QPoint(dx, dy)).lightness() < 100;
        return dark;
    };
    EXPECT_LT(image.pixelColor(centre + QPoint(-4, 0)).lightness(), 60) << "the filled half";
    EXPECT_GT(image.pixelColor(centre + QPoint(10, 0)).lightness(), 200) << "the open half";
    EXPECT_GE(darkAround(QPoint(-12, 0)), 8) << "the N toward north";
    EXPECT_LE(darkAround(QPoint(0, -12)), 2) << "no N at the top";
    EXPECT_LE(darkAround(QPoint(0, 12)), 2);
}
