/*
 * Checks the map cursor against a running chart viewer on an 800 by 480 panel, with the charts and
 * resources the tests ship with. The fixture owns the cartridge manager, layer manager, viewer and
 * cursor, connects the cursor's activity signal to the camera, and gives both an 800-pixel map
 * layout. Each test starts the viewer, then drives the cursor with key events handed straight to
 * its key slots, or with direct calls, and reads back its pixel position, its chart position, its
 * signals and the camera's state. Chart places are compared with screen pixels through pixelOf, so
 * the place the cursor reports can be checked against the pixel under its cross.
 */
#include "app/overlay.h"
#include "chart/lcartridgemanager.h"
#include "chart/lchartviewcamera.h"
#include "chart/lchartviewer.h"
#include "chart/mapcursor.h"
#include "chart/mapcursorwindow.h"
#include "chart/maplayermanager.h"
#include "chartinfo/infoview.h"
#include "display/layoutmanager.h"
#include "support/sandbox.h"
#include "widgets/llistwidget.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <cmath>

namespace {

const QString resources = QStringLiteral(ORDO_TEST_DATA_DIR "/../../resources/NavResources");
const navsdk::GeographicPosition governmentCut(25.7633, -80.1300);
const navsdk::GeographicPosition openLake(46.24, -93.65);
// Passed to every SetPosition so that all tests look at the chart from the same height.
constexpr double altitude = 2000.0;

// A running viewer filling the panel on the shipped charts, with a cursor
// whose keys are enabled and the camera told when it shows.
class MapCursorTest : public SandboxTest
{
protected:
    MapCursorTest()
    {
        EXPECT_EQ(manager.InitResources(resources), 0);
        manager.AddCartridge(resources + QStringLiteral("/Chartlets"), navsdk::eLocationChartlets,
                             QString(20, QLatin1Char('0')));
        // The camera has to learn when the cursor shows: the first test checks that it then stops
        // following the boat.
        QObject::connect(&cursor, &MapCursor::signalCursorActive, viewer.camera(),
                         &LChartViewCamera::slotCursorActive);
        // A layout with a map width enables the cursor's keys; the F10 test shows a width of 0
        // disabling them.
        Layout layout;
        layout.mapWidth = 800;
        cursor.slotLayout(layout);
        viewer.camera()->slotLayout(layout);
    }
    // The overlay is reached through _Overlay() rather than the fixture, so the InfoView opened by
    // the F12 test is hidden here and does not reach the next test.
    ~MapCursorTest() override { _Overlay()->hideAllDialogs(); }

    // The viewer is shown on the whole panel and put in the running state; the camera is placed
    // only after isRunning turns true, waiting at most five seconds.
    void startViewer(const navsdk::GeographicPosition &at = openLake, double heading = 0.0)
    {
        viewer.showMap(QRect(0, 0, 800, 480));
        viewer.slotAppState(AppState::Running);
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.isRunning(); }, 5000));
        viewer.SetPosition(at, altitude, heading, 0.0);
    }
    void press(int key, bool autoRepeat = false)
    {
        // The event is built on the stack and given to the cursor's slot directly, so no focus or
        // event loop is needed; autoRepeat marks the repeats Qt sends while a key is held.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        cursor.slotKeyPressEvent(&event);
    }
    void release(int key, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        cursor.slotKeyReleaseEvent(&event);
    }
    // Where a place of the chart is on the screen now.
    QPointF pixelOf(const navsdk::GeographicPosition &place) const
    {
        double x, y;
        viewer.ConvertMMToPixel(place.GetMMX(), place.GetMMY(), x, y);
        return { x, y };
    }
    QRect cursorRect() const { return cursor.container()->geometry(); }
    // The cursor's rectangle inside the margins: (10, 10) to (789, 459).
    QRect inside() const { return QRect(0, 0, 800, 480).marginsRemoved(cursor.margins()); }

    LCartridgeManager manager;
    MapLayerManager layers;
    LChartViewer viewer { &manager, &layers };
    MapCursor cursor { &viewer };
};

} // namespace

// The first move press both shows the cursor and makes its first step.
TEST_F(MapCursorTest, SingleMovePressShowsTheCursorAndMovesItOnePixel)
{
    startViewer();
    QSignalSpy active(&cursor, &MapCursor::signalCursorActive);
    QSignalSpy moved(&cursor, &MapCursor::signalCursorPositionUpdated);

    press(Qt::Key_F3);
    release(Qt::Key_F3);
    ASSERT_TRUE(cursor.isCursorActive());
    EXPECT_TRUE(cursor.container()->isVisible());
    ASSERT_EQ(active.count(), 1);
    // The signal's only argument is the new active state, true when the cursor shows.
    EXPECT_TRUE(active.at(0).at(0).toBool());
    EXPECT_FALSE(viewer.camera()->isFollowing());
    // Shown at the centre of the map, then one pixel to the left.
    EXPECT_EQ(cursor.getCursorPixelPosition(), QPoint(399, 240));
    EXPECT_EQ(cursorRect().size(), MapCursor::cursorSize);

    // Two sets of keys, F1 to F4 and the arrows, move the same four ways by one pixel per press
    // and release. Each entry is checked against the position just before it, and the eight steps
    // sum to nothing, so the cursor ends back at (399, 240).
    const struct
    {
        int key;
        QPoint step;
    } moves[] = {
        { Qt::Key_F1, { 0, -1 } },   { Qt::Key_F2, { 0, 1 } },    { Qt::Key_F3, { -1, 0 } },
        { Qt::Key_F4, { 1, 0 } },    { Qt::Key_Up, { 0, -1 } },   { Qt::Key_Down, { 0, 1 } },
        { Qt::Key_Left, { -1, 0 } }, { Qt::Key_Right, { 1, 0 } },
    };
    for (const auto &move : moves) {
        const QPoint before = cursor.getCursorPixelPosition();
        press(move.key);
        release(move.key);
        EXPECT_EQ(cursor.getCursorPixelPosition(), before + move.step) << move.key;
    }
    // Separate presses and releases never leave the step timer running.
    EXPECT_FALSE(cursor.isStepTimerRunning());

    // The position is the chart's place under the cross, and it is told.
    const QPointF under = pixelOf(cursor.geoCursorPosition());
    EXPECT_NEAR(under.x(), 399, 1e-6);
    EXPECT_NEAR(under.y(), 240, 1e-6);
    ASSERT_FALSE(moved.isEmpty());
    // The last emitted position carries the same value the cursor reports now.
    EXPECT_EQ(moved.last().at(0).value<navsdk::GeographicPosition>(), cursor.geoCursorPosition());
}

TEST_F(MapCursorTest, HeldKeyAcceleratesToAboutFifteenPixelsAStep)
{
    startViewer();
    // A press followed by an auto-repeat press marks the key as held and starts the step timer.
    press(Qt::Key_F3);
    press(Qt::Key_F3, true);
    ASSERT_TRUE(cursor.isStepTimerRunning());
    EXPECT_EQ(cursor.movingDirection(), MapCursor::Left);

    std::vector<int> steps;
    // stepMoving is called directly instead of waiting for the timer, and each step's pixel count
    // is recorded: it starts at 1, never shrinks, reaches 15 and stays there, as the
    // second-to-last step is 15 too.
    for (int i = 0; i < 30; ++i) {
        const int before = cursor.getCursorPixelPosition().x();
        cursor.stepMoving();
        steps.push_back(before - cursor.getCursorPixelPosition().x());
        // Further auto-repeats of the held key change nothing.
        press(Qt::Key_F3, true);
    }
    EXPECT_EQ(steps.front(), 1);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.back(), 15);
    EXPECT_LE(*std::max_element(steps.begin(), steps.end()), 15);
    EXPECT_EQ(steps[steps.size() - 2], 15) << "stays at full speed";

    // Only a release that is not an auto-repeat stops the movement.
    release(Qt::Key_F3, true);
    EXPECT_TRUE(cursor.isStepTimerRunning()) << "an auto-repeated release keeps moving";
    release(Qt::Key_F3);
    EXPECT_FALSE(cursor.isStepTimerRunning());
    EXPECT_EQ(cursor.movingDirection(), MapCursor::None);
    const int stopped = cursor.getCursorPixelPosition().x();
    // With the direction back at None, a stray step leaves the cursor where it stopped.
    cursor.stepMoving();
    EXPECT_EQ(cursor.getCursorPixelPosition().x(), stopped);
}

TEST_F(MapCursorTest, CursorIsKeptInsideTheMargins)
{
    startViewer();
    cursor.show();
    // Each case moves the cursor's top-left corner and expects it clamped so the whole cursor fits
    // inside the margins; the clamped values show a 40-pixel cursor. For (900, 700) the corner
    // stops at (800 - 10 - 40, 480 - 20 - 40) = (750, 420), so the right edge is 789 and the
    // bottom 459, as inside() gives; (100, 100) is already inside and does not move.
    const struct
    {
        QPoint topLeft;
        QPoint clamped;
    } cases[] = {
        { { -50, -50 }, { 10, 10 } },   { { 900, 700 }, { 800 - 10 - 40, 480 - 20 - 40 } },
        { { 5, 300 }, { 10, 300 } },    { { 300, 450 }, { 300, 420 } },
        { { 100, 100 }, { 100, 100 } },
    };
    for (const auto &c : cases) {
        cursor.container()->move(c.topLeft);
        cursor.boundsCheckCursorLocation();
        EXPECT_EQ(cursorRect().topLeft(), c.clamped) << c.topLeft.x() << "," << c.topLeft.y();
    }

    // Moving stops at the margin, whatever the distance asked for.
    cursor.container()->move(100, 100);
    // From a top of 100, a move of 89 lands at 11, and one more pixel reaches the margin at 10.
    cursor.moveCursor(MapCursor::Up, 89, true);
    EXPECT_EQ(cursorRect().top(), 11);
    cursor.moveCursor(MapCursor::Up, 1, true);
    EXPECT_EQ(cursorRect().top(), inside().top());
}

// On a north-up and on turned charts, the chart moves the way the user
// pushes: what was one step toward the pushed edge comes to where it was.
TEST_F(MapCursorTest, PanningFollowsTheScreenOnATurnedChart)
{
    startViewer();
    const struct
    {
        MapCursor::PixelDirection direction;
        QPointF shift; // of every place on the screen, per pixel panned
    } directions[] = {
        { MapCursor::Right, { -1, 0 } },
        { MapCursor::Left, { 1, 0 } },
        { MapCursor::Up, { 0, 1 } },
        { MapCursor::Down, { 0, -1 } },
    };
    // SetPosition runs before every move, so moves do not add up and every direction starts from
    // the same view at each heading, 0, 90 and 217 degrees. After a 25-pixel move to the right,
    // each place on the screen must have shifted 25 pixels to the left, whatever the chart's
    // rotation.
    for (double heading : { 0.0, 90.0, 217.0 }) {
        for (const auto &d : directions) {
            viewer.SetPosition(openLake, altitude, heading, 0.0);
            const navsdk::GeographicPosition landmark(46.25, -93.64);
            const QPointF before = pixelOf(landmark);
            cursor.moveMap(d.direction, 25);
            const QPointF after = pixelOf(landmark);
            // The scale follows the latitude of the centre: a trace of zoom.
            EXPECT_NEAR(after.x() - before.x(), 25 * d.shift.x(), 0.02)
                << "heading " << heading << " direction " << d.direction;
            EXPECT_NEAR(after.y() - before.y(), 25 * d.shift.y(), 0.02)
                << "heading " << heading << " direction " << d.direction;
            double turned, pitch;
            viewer.GetRotation(turned, pitch);
            EXPECT_NEAR(turned, heading, 1e-9) << "the chart stays turned";
        }
    }
}

TEST_F(MapCursorTest, PushedAgainstTheRightMarginTheChartPans)
{
    // A heading of 60 degrees checks that panning works on a turned chart as well.
    startViewer(openLake, 60.0);
    cursor.show();
    // A move far beyond the margin pins the cursor at x 789 and hands what is left of the distance
    // to the camera, which keeps panning until stopMovingCursor.
    cursor.moveCursor(MapCursor::Right, 1000, true);
    EXPECT_EQ(cursorRect().right(), inside().right());
    EXPECT_TRUE(cursor.isMapPanning()) << "more than a pixel left: the camera moves";
    EXPECT_TRUE(viewer.IsMoving());
    cursor.stopMovingCursor();
    EXPECT_FALSE(cursor.isMapPanning());
    EXPECT_FALSE(viewer.IsMoving());

    // A single press at the margin pans the chart by one pixel, read back
    // from the engine.
    const navsdk::GeographicPosition landmark = viewer.GetPosition();
    const QPointF before = pixelOf(landmark);
    const QPoint at = cursor.getCursorPixelPosition();
    press(Qt::Key_F4);
    release(Qt::Key_F4);
    EXPECT_EQ(cursor.getCursorPixelPosition(), at);
    EXPECT_NEAR(pixelOf(landmark).x() - before.x(), -1.0, 1e-3);
    EXPECT_NEAR(pixelOf(landmark).y() - before.y(), 0.0, 1e-3);
    EXPECT_NE(viewer.GetPosition(), landmark);
    // The cursor names the place now under it.
    const QPointF under = pixelOf(cursor.geoCursorPosition());
    EXPECT_NEAR(under.x(), at.x(), 1e-6);
}

TEST_F(MapCursorTest, ZoomKeysActOnlyWhileTheCursorShows)
{
    startViewer();
    for (int key : { Qt::Key_F6, Qt::Key_Plus, Qt::Key_I }) {
        press(key);
        EXPECT_FALSE(viewer.IsMoving()) << key;
        EXPECT_FALSE(cursor.isCursorActive()) << key;
    }
    EXPECT_TRUE(viewer.camera()->isFollowing());

    cursor.show();
    cursor.moveCursor(MapCursor::Up, 50, true);
    cursor.moveCursor(MapCursor::Left, 70, true);
    const navsdk::GeographicPosition target = cursor.geoCursorPosition();
    // A zoom key's auto-repeat is ignored; only a real press starts zooming.
    press(Qt::Key_F6, true);
    EXPECT_FALSE(viewer.IsMoving()) << "not on auto-repeat";
    press(Qt::Key_F6);
    EXPECT_TRUE(viewer.IsMoving());
    // The chart centres on the cursor's place and the cursor goes with it.
    EXPECT_NEAR(viewer.GetPosition().GetMMX(), target.GetMMX(), 1e-3);
    EXPECT_NEAR(viewer.GetPosition().GetMMY(), target.GetMMY(), 1e-3);
    EXPECT_EQ(cursor.getCursorPixelPosition(), QPoint(400, 240));
    release(Qt::Key_F6);
    EXPECT_FALSE(viewer.IsMoving());
}

TEST_F(MapCursorTest, F10ReleaseHidesTheCursorAndTheCameraFollowsTheBoatAgain)
{
    startViewer();
    // The boat's position is given in 1e-7 degrees: 462400000 and -936500000 are 46.24 and -93.65,
    // the same place as openLake, so following the boat again must bring the chart back there.
    viewer.camera()->slotPositionUpdated(GeoPos2D { 462400000, -936500000 });
    // F4 shows the cursor, and moveMap then pans the chart away from the boat before F10 is tried.
    press(Qt::Key_F4);
    cursor.moveMap(MapCursor::Down, 80);
    ASSERT_FALSE(viewer.camera()->isFollowing());
    ASSERT_NE(viewer.GetPosition(), openLake);
    QSignalSpy active(&cursor, &MapCursor::signalCursorActive);

    // The cursor hides only on a real release of F10; an auto-repeated release belongs to a long
    // press.
    release(Qt::Key_F10, true);
    EXPECT_TRUE(cursor.isCursorActive()) << "an auto-repeat is part of a long press";
    release(Qt::Key_F10);
    EXPECT_FALSE(cursor.isCursorActive());
    EXPECT_FALSE(cursor.container()->isVisible());
    ASSERT_EQ(active.count(), 1);
    EXPECT_FALSE(active.at(0).at(0).toBool());
    EXPECT_TRUE(viewer.camera()->isFollowing());
    EXPECT_NEAR(viewer.GetPosition().GetLatitude(), 46.24, 1e-7);
    EXPECT_NEAR(viewer.GetPosition().GetLongitude(), -93.65, 1e-7);

    // The map taken away disables the keys.
    Layout layout;
    // A layout with no map width hides the cursor even after show(), and the move keys no longer
    // bring it back.
    layout.mapWidth = 0;
    cursor.show();
    cursor.slotLayout(layout);
    EXPECT_FALSE(cursor.isCursorActive());
    press(Qt::Key_F3);
    EXPECT_FALSE(cursor.isCursorActive());
}

TEST_F(MapCursorTest, F12ListsTheObjectsUnderTheCursorAndNothingOverOpenWater)
{
    startViewer(openLake);
    // A precondition: the engine's own query finds no objects at the centre pixel over open water.
    std::vector<navsdk::MapObject> none;
    ASSERT_FALSE(viewer.QuickInfo(400, 240, MapCursor::quickInfoRadius, none));
    cursor.show();
    press(Qt::Key_F12);
    EXPECT_FALSE(_Overlay()->isDialogShowing());
    EXPECT_FALSE(cursor.isDialogOpen());

    // The chart is centred on Government Cut, and the cursor is centred over it, so F12 has
    // something to list.
    viewer.SetPosition(governmentCut, altitude, 0.0, 0.0);
    cursor.centerCursor();
    press(Qt::Key_F12);
    ASSERT_TRUE(_Overlay()->isDialogShowing());
    // The dialog is found among the overlay's dialog layer's children by its object name.
    auto *view = _Overlay()->dialogLayer()->findChild<InfoView *>(QStringLiteral("InfoView"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->requestor(), &cursor);
    EXPECT_EQ(view->pos(), MapCursor::infoViewPosition);
    QStringList names;
    for (int row = 0; row < view->list()->count(); ++row)
        names << view->list()->item(row)->text();
    // Exactly one row of the list may name Government Cut; the joined names are printed on
    // failure.
    EXPECT_TRUE(names.filter(QStringLiteral("Government Cut")).size() == 1)
        << names.join('|').toStdString();
    EXPECT_TRUE(cursor.isDialogOpen());

    // Moving keys do nothing while the list is open.
    cursor.startMovingCursor(MapCursor::Left);
    EXPECT_FALSE(cursor.isStepTimerRunning());
    view->closeDialog(Cancelled);
    EXPECT_FALSE(cursor.isDialogOpen());
}

TEST_F(MapCursorTest, InThreeDTheCursorNamesThePlaceUnderItInPerspective)
{
    startViewer();
    // The 2D chart is turned off, and the last value passed to SetPosition, 270 + 60, tilts the
    // view into perspective.
    viewer.GetChartSettings()->Show2DChart(false);
    viewer.SetPosition(openLake, altitude, 0.0, 270.0 + 60.0);
    cursor.show();
    // Equal moves of the cross cover more water toward the horizon.
    const auto place = [&](MapCursor::PixelDirection direction, int pixels) {
        cursor.moveCursor(direction, pixels, true);
        const QPointF under = pixelOf(cursor.geoCursorPosition());
        const QPoint at = cursor.getCursorPixelPosition();
        EXPECT_NEAR(under.x(), at.x(), 1e-6);
        EXPECT_NEAR(under.y(), at.y(), 1e-6);
        return cursor.geoCursorPosition();
    };
    // A move of 0 gives the place at the starting pixel. After 150 pixels up, the 300 pixels down
    // end 150 pixels below the start, so both latitude differences cover 150 pixels; the one
    // toward the top, nearer the horizon, must be more than 1.5 times the other.
    const navsdk::GeographicPosition centre = place(MapCursor::Up, 0);
    const double up = place(MapCursor::Up, 150).GetLatitude() - centre.GetLatitude();
    const double down = centre.GetLatitude() - place(MapCursor::Down, 300).GetLatitude();
    EXPECT_GT(up, 1.5 * down);
}
