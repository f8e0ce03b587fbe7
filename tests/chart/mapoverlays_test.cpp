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

// Readable failures.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString resources = QStringLiteral(ORDO_TEST_DATA_DIR "/../../resources/NavResources");
const GeoPos2D boat { 257633000, -801300000 };

} // namespace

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

TEST(MapStatusBarText, EachSplitGetsAFormThatFitsWithTheCourse)
{
    MapStatusBar bar;
    bar.slotPositionUpdated(boat);
    bar.slotSpeedUpdated(18.52f);
    bar.slotCourseUpdated(123.3f);
    bar.slotGeoDataStringFormat(GeoData::DegMinSec);
    const QFontMetrics metrics(bar.font());
    EXPECT_EQ(bar.fittedText(800), bar.positionLine());
    for (const int width : { 800, 480, 400, 360, 320 }) {
        const QString text = bar.fittedText(width);
        EXPECT_LE(metrics.horizontalAdvance(text), width - bar.margins().left()) << width;
        EXPECT_TRUE(text.endsWith(QStringLiteral("123.3°"))) << width << ": " << text.toStdString();
    }
    // The font's full height over the bottom margin.
    EXPECT_LE(metrics.height() + bar.margins().bottom(), MapStatusBar::barHeight);
}

TEST(MapStatusBarText, CursorPositionWhileItShowsAndSmallChangesIgnored)
{
    MapStatusBar bar;
    bar.slotGeoDataStringFormat(GeoData::Degrees);
    bar.slotSpeedUnits(Speed::KilometersPerHour);
    bar.slotPositionUpdated(boat);
    const navsdk::GeographicPosition cursor(-33.5, 151.25);
    bar.slotCursorPositionUpdated(cursor);
    EXPECT_TRUE(bar.text().startsWith(QStringLiteral("GPS: 25.76330° N"))) << "cursor hidden";

    bar.slotCursorActive(true);
    bar.slotCursorPositionUpdated(cursor);
    EXPECT_TRUE(bar.isCursorActive());
    EXPECT_EQ(bar.geoPosition(), cursor);
    EXPECT_EQ(bar.text(), QStringLiteral("Cursor: 33.50000° S  151.25000° E  0.0 km/h  COG 0.0°"));
    // The boat moving does not take the line from the cursor.
    bar.slotPositionUpdated(GeoPos2D { 100000000, 100000000 });
    EXPECT_TRUE(bar.text().startsWith(QStringLiteral("Cursor: 33.50000° S")));

    bar.slotCursorActive(false);
    EXPECT_TRUE(bar.text().startsWith(QStringLiteral("GPS: 10.00000° N  10.00000° E")));

    bar.slotSpeedUpdated(5.0f);
    bar.slotSpeedUpdated(5.09f);
    bar.slotCourseUpdated(359.0f);
    bar.slotCourseUpdated(359.05f);
    EXPECT_FLOAT_EQ(bar.speed(), 5.0f);
    EXPECT_FLOAT_EQ(bar.heading(), 359.0f);
    EXPECT_TRUE(bar.text().endsWith(QStringLiteral("5.0 km/h  COG 359.0°")));
}

TEST(MapStatusBarText, WithoutAFixOnlyWhereTheBoatWasLastSeen)
{
    MapStatusBar bar;
    bar.slotGeoDataStringFormat(GeoData::Degrees);
    bar.slotSpeedUnits(Speed::KilometersPerHour);
    bar.slotPositionUpdated(GeoPos2D { 100000000, 100000000 });
    bar.slotSpeedUpdated(45.0f);
    bar.slotGpsFix(GpsProcessor::NotValid, GpsProcessor::NoFix, GpsProcessor::Invalid);
    EXPECT_FALSE(bar.hasFix());
    EXPECT_EQ(bar.text(), QStringLiteral("No Fix: 10.00000° N  10.00000° E"));
    // The cursor's own position is no GPS reading: shown as ever.
    bar.slotCursorActive(true);
    EXPECT_TRUE(bar.text().startsWith(QStringLiteral("Cursor: ")));
    bar.slotCursorActive(false);
    bar.slotGpsFix(GpsProcessor::Autonomous, GpsProcessor::Fix3D, GpsProcessor::GpsFix);
    EXPECT_EQ(bar.text(), QStringLiteral("GPS: 10.00000° N  10.00000° E  45.0 km/h  COG 0.0°"));
    bar.slotTrackNotStored();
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
    bar.setClock([&now] { return now; });
    bar.slotPositionUpdated(boat);
    const QString line = bar.text();
    ASSERT_TRUE(line.startsWith(QStringLiteral("GPS: ")));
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
    viewer.SetPosition(navsdk::GeographicPosition(25.7, -80.2), 2000.0, 0.0, 0.0);
    arrow.slotPositionUpdated(boat);
    arrow.slotViewerFrameUpdated(&viewer);
    EXPECT_EQ(arrow.container()->geometry().center(), QRect(0, 0, 800, 480).center());

    double x, y;
    const navsdk::GeographicPosition at(boat.lat / 1e7, boat.lon / 1e7);
    viewer.ConvertMMToPixel(at.GetMMX(), at.GetMMY(), x, y);
    arrow.slotGpsFix(GpsProcessor::Autonomous, GpsProcessor::NoFix, GpsProcessor::Invalid);
    arrow.slotCursorActive(true);
    EXPECT_EQ(arrow.container()->geometry().center(), QRect(0, 0, 800, 480).center())
        << "no fix: no boat to sit on";
    arrow.slotGpsFix(GpsProcessor::Autonomous, GpsProcessor::Fix3D, GpsProcessor::GpsFix);
    arrow.slotViewerFrameUpdated(&viewer);
    const QRect r = arrow.container()->geometry();
    EXPECT_EQ(QPoint(r.x() + r.width() / 2, r.y() + r.height() / 2),
              QPoint(int(std::lround(x)), int(std::lround(y))));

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
    // Drawn turned: at 90 degrees of heading north points to the left.
    viewer.SetPosition(viewer.GetPosition(), 2000.0, 90.0, 0.0);
    north.slotViewerFrameUpdated(&viewer);
    const QImage image = north.render();
    const QPoint centre(image.width() / 2, image.height() / 2);
    const QColor needle = image.pixelColor(centre + QPoint(-12, 0));
    const QColor open = image.pixelColor(centre + QPoint(12, 0));
    EXPECT_LT(needle.lightness(), 60);
    EXPECT_GT(open.lightness(), 200);
}
