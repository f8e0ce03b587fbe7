#include "chart/goview.h"
#include "display/layoutmanager.h"
#include "hardware/beeper.h"
#include "settings/usersettings.h"

#include <QImage>

#include <gtest/gtest.h>
#include <navsdk/chartviewer.h>

#include <cmath>
#include <set>

namespace {

const GeoPos2D spot { 462377413, -937739347 };

// A position so many metres north of the spot (1e-7 degree is 1.1 cm).
GeoPos2D north(double metres)
{
    return { spot.lat + int32_t(std::lround(metres / 111319.49 * 1e7)), spot.lon };
}

// Counts the arrival tones instead of sounding them.
class ToneCounter : public Beeper
{
protected:
    void startWorker(void *(*)(void *), void *argument) override
    {
        if (reinterpret_cast<intptr_t>(argument) == GoView::toneHz)
            ++tones;
    }

public:
    int tones = 0;
};

class GoViewTest : public testing::Test
{
protected:
    GoViewTest()
    {
        _userSettings.setLengthUnits(Units::Meters);
        view.slotGeometryUpdated(QRect(0, 0, 400, 440));
        view.slotGoTo(true, spot);
    }
    ~GoViewTest() override { _userSettings.setLengthUnits(savedUnits); }

    const Units::Length savedUnits = _userSettings.lengthUnits();
    ToneCounter beeper;
    GoView view { beeper };
};

TEST_F(GoViewTest, TextsInTheUsersUnitAndTheArrowFromTheCourse)
{
    view.slotSpeedUpdated(6);
    view.slotCourseUpdated(90);
    view.slotPositionUpdated(north(-120)); // the spot lies north
    ASSERT_TRUE(view.isActive());
    EXPECT_EQ(view.distanceText(), QStringLiteral("120 m"));
    EXPECT_EQ(view.bearingText(), QStringLiteral("Bearing 000°"));
    EXPECT_EQ(view.stateText(), QStringLiteral("Course up"));
    EXPECT_NEAR(view.steer().arrowDeg, -90, 0.1);
    EXPECT_EQ(view.size(), QSize(GoView::panelWidth, GoView::farHeight));

    _userSettings.setLengthUnits(Units::Feet);
    view.slotTextsChanged();
    EXPECT_EQ(view.distanceText(), QStringLiteral("394 ft"));

    view.slotSpeedUpdated(0);
    EXPECT_EQ(view.stateText(), QStringLiteral("Standing still: north up"));
    EXPECT_NEAR(view.steer().arrowDeg, 0, 0.1);

    // The fix lost, the last distance stays and the panel says why.
    view.slotGpsFix(GpsProcessor::NotValid, GpsProcessor::NoFix, GpsProcessor::Invalid);
    EXPECT_EQ(view.stateText(), QStringLiteral("No Fix"));
    EXPECT_EQ(view.distanceText(), QStringLiteral("394 ft"));
}

TEST_F(GoViewTest, FineApproachGrowsACloseUpThatHoldsTheBoat)
{
    view.slotPositionUpdated(north(-18));
    EXPECT_EQ(view.steer().approach, GoSteering::Fine);
    EXPECT_EQ(view.size(), QSize(GoView::panelWidth, GoView::fineHeight));
    EXPECT_DOUBLE_EQ(view.closeUpRangeMetres(), 20.0);
    _userSettings.setLengthUnits(Units::Feet);
    // 18 m and a margin hold in 120 ft, not in 60 ft.
    EXPECT_NEAR(view.closeUpRangeMetres(), 120 * 0.3048, 1e-4);
    view.slotPositionUpdated(north(-1));
    EXPECT_NEAR(view.closeUpRangeMetres(), 15 * 0.3048, 1e-4) << "the error circle fits";

    // The boat is drawn south of the spot: dark ink below the centre of the
    // close-up, none the same distance above it.
    _userSettings.setLengthUnits(Units::Meters);
    view.slotPositionUpdated(north(-4));
    const QImage image = view.render();
    const int x = GoView::panelWidth / 2;
    const int centreY = 114 + (GoView::fineHeight - 118) / 2;
    const int offsetPx
        = int(std::lround(4.0 / view.closeUpRangeMetres() * (GoView::panelWidth / 2 - 10)));
    EXPECT_LT(image.pixelColor(x, centreY + offsetPx).lightness(), 60);
    EXPECT_GT(image.pixelColor(x, centreY - offsetPx).lightness(), 60);
}

TEST_F(GoViewTest, ToneOnArrivalThenOnlyAfterLeavingAndComingBack)
{
    for (double metres : { 50.0, 20.0, 8.0, 4.0, 2.0, 0.5, 6.0, 3.0 })
        view.slotPositionUpdated(north(metres));
    EXPECT_EQ(beeper.tones, 1);
    EXPECT_EQ(view.stateText(), QStringLiteral("Arrived"));
    view.slotPositionUpdated(north(25));
    view.slotPositionUpdated(north(4));
    EXPECT_EQ(beeper.tones, 2);

    // Cancelled and chosen again while on the spot: it sounds for the new go.
    view.slotGoTo(false, spot);
    view.slotPositionUpdated(north(1));
    EXPECT_EQ(beeper.tones, 2);
    view.slotGoTo(true, spot);
    EXPECT_EQ(beeper.tones, 3);
}

// A hole is found again to within its own error: a well averaged one only
// close by, a poor one already from farther; a plain waypoint within 5 m.
TEST_F(GoViewTest, AHolesOwnErrorIsTheArrivalCircle)
{
    const struct
    {
        double errorMetres;
        double arrivedWithin; // arrived at this distance, not at 1.5 times it
    } cases[] = { { 2.1, 2.1 }, { 0.4, GoSteering::minArrivalMetres }, { 12.0, 12.0 },
                  { 0.0, GoSteering::arrivalMetres } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.errorMetres);
        view.slotGoTo(false, spot);
        view.slotSpotError(c.errorMetres);
        view.slotGoTo(true, spot);
        view.slotPositionUpdated(north(c.arrivedWithin * 1.5));
        EXPECT_NE(view.steer().approach, GoSteering::Arrived);
        // The close-up holds the whole circle.
        EXPECT_GE(view.closeUpRangeMetres(),
                  (c.errorMetres > 0 ? c.errorMetres : GoView::spotErrorMetres) * 1.1);
        view.slotPositionUpdated(north(c.arrivedWithin * 0.95));
        EXPECT_EQ(view.steer().approach, GoSteering::Arrived);
    }
    EXPECT_EQ(beeper.tones, 4);
}

TEST_F(GoViewTest, DrawsOnlyWhenWhatItShowsChanged)
{
    view.slotSpeedUpdated(0);
    view.slotCourseUpdated(10);
    view.slotPositionUpdated(north(-200));
    const unsigned drawn = view.redrawCount();
    view.slotPositionUpdated(north(-200));
    view.slotPositionUpdated(north(-200.1)); // same whole metres
    view.slotCourseUpdated(250); // standing: the course means nothing
    view.slotSpeedUpdated(0.4f);
    view.slotNightMode(false);
    EXPECT_EQ(view.redrawCount(), drawn);

    view.slotPositionUpdated(north(-210));
    EXPECT_EQ(view.redrawCount(), drawn + 1);
    view.slotNightMode(true);
    EXPECT_EQ(view.redrawCount(), drawn + 2);

    // Cancelled: drawn once more, empty, then never while it is off.
    view.slotGoTo(false, spot);
    EXPECT_EQ(view.redrawCount(), drawn + 3);
    EXPECT_FALSE(view.isActive());
    EXPECT_EQ(view.render().pixelColor(10, 10).alpha(), 0);
    view.slotPositionUpdated(north(-300));
    view.slotSpeedUpdated(10);
    EXPECT_EQ(view.redrawCount(), drawn + 3);
}

TEST_F(GoViewTest, NothingWithoutAMapOnScreen)
{
    view.slotPositionUpdated(north(-50));
    ASSERT_GT(view.render().pixelColor(10, 10).alpha(), 0);
    view.slotGeometryUpdated(QRect());
    EXPECT_EQ(view.render().pixelColor(10, 10).alpha(), 0);
}

// The panel and the depth legend share the map's left side: in every
// layout and split, far off and on the fine approach, the legend sits
// clear of the panel, and on a whole-screen map it still shows.
TEST_F(GoViewTest, DepthLegendKeepsClearOfThePanelInEveryLayout)
{
    std::set<std::pair<int, int>> maps;
    for (unsigned flags = 0; flags <= LayoutManager::columnPanels; ++flags)
        if ((flags & ~LayoutManager::columnPanels) == 0 && (flags & LayoutManager::Map))
            for (const bool split : { true, false }) {
                const Layout layout = LayoutManager::compute(flags, split, QSize(800, 480));
                if (layout.mapVisible && layout.mapWidth > 0)
                    maps.insert({ layout.mapWidth, layout.mapHeight });
            }
    ASSERT_GE(maps.size(), 3u);
    QRect emitted;
    QObject::connect(&view, &GoView::signalArea, [&](const QRect &area) { emitted = area; });
    for (const double metres : { -200.0, -18.0 })
        for (const auto &[width, height] : maps) {
            SCOPED_TRACE(testing::Message() << width << "x" << height << " at " << metres);
            view.slotGeometryUpdated(QRect(0, 0, width, height));
            view.slotPositionUpdated(north(metres));
            ASSERT_FALSE(view.area().isEmpty());
            EXPECT_EQ(emitted, view.area());
            const QRect legend
                = navsdk::ChartViewer::DepthLegendBox(QSize(width, height), view.area());
            EXPECT_FALSE(legend.intersects(view.area())) << "legend at " << legend.top();
            if (width == 800) {
                EXPECT_FALSE(legend.isEmpty()) << "a whole map has room for both";
            }
        }
    // Without the panel the legend takes its full height again.
    const QRect full = navsdk::ChartViewer::DepthLegendBox(QSize(800, 480), QRect());
    view.slotGoTo(false, spot);
    EXPECT_TRUE(view.area().isEmpty());
    EXPECT_TRUE(emitted.isEmpty());
    EXPECT_GT(
        full.height(),
        navsdk::ChartViewer::DepthLegendBox(QSize(800, 480), QRect(4, 48, 172, GoView::fineHeight))
            .height());
}

} // namespace
