/*
 * Checks how the card monitor reacts to a simulated chart card, and how the chart viewer, its
 * camera and the settings manager pass user settings and live data to the chart engine.
 * CartridgeManagerTest gives each test a manager loaded from the repository's resources and a
 * CardReader that fills or empties a sandbox mount path. Card tests always call tick() and then
 * waitForCardReading(), so work started on the monitor's worker is done before the status is
 * checked. ViewerTest adds a layer manager and a viewer built on that same manager.
 */
#include "chart/chartsettingsmanager.h"
#include "chart/lcartridgemanager.h"
#include "chart/lchartviewcamera.h"
#include "chart/lchartviewer.h"
#include "chart/ldepthinfocollection.h"
#include "chart/maplayermanager.h"
#include "chart/multilayerinterface.h"
#include "chart/waypointslayer.h"
#include "display/layoutmanager.h"
#include "platform/shellrunner.h"
#include "settings/userchartsettings.h"
#include "settings/usersettings.h"
#include "support/cardslot.h"
#include "support/sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <ctime>
#include <vector>

namespace {

// Built at compile time by joining ORDO_TEST_DATA_DIR with the literal. It is used both as the
// manager's resource root and as the source of the cartridge copied onto the card.
const QString resources = QStringLiteral(ORDO_TEST_DATA_DIR "/../../resources/NavResources");

// Copies every file under from to the same relative path under to. For example, from
// ".../MilleLacs" and source ".../MilleLacs/tiles/0_0.onct" give to + "/tiles/0_0.onct". Results
// are not checked, and an existing target is kept because QFile::copy does not overwrite.
void copyTree(const QString &from, const QString &to)
{
    // QDir::Files with Subdirectories lists only files at any depth, so an empty folder is not
    // recreated.
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        // Creates the parent folders first, because QFile::copy does not create them.
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(source, target);
    }
}

// A card in the sandbox's reader, holding a cartridge in its first partition.
class CardReader
{
public:
    // Only a reference is kept, so the sandbox must outlive the reader.
    explicit CardReader(const Sandbox &sandbox)
        : m_sandbox(sandbox)
    {
    }
    // The slot is filled before the cartridge files appear under the sandbox's partition path.
    // With corrupt set, seven bytes at offset 20 of the first tile are overwritten, so the file
    // keeps its size but its content is damaged.
    void insert(bool corrupt = false)
    {
        CardSlot::insert();
        const QString cartridge = m_sandbox.path(QStringLiteral("/run/media/mmcblk0p1/MilleLacs"));
        copyTree(resources + QStringLiteral("/Chartlets/MilleLacs"), cartridge);
        if (corrupt) {
            QFile tile(cartridge + QStringLiteral("/tiles/0_0.onct"));
            // ReadWrite keeps the existing bytes, unlike WriteOnly, which would truncate the tile.
            tile.open(QIODevice::ReadWrite);
            tile.seek(20);
            tile.write("garbage");
        }
    }
    // The whole partition folder is removed after the slot is emptied, so the next insert starts
    // from a fresh copy.
    void pull()
    {
        CardSlot::pull();
        QDir(m_sandbox.path(QStringLiteral("/run/media/mmcblk0p1"))).removeRecursively();
    }

private:
    const Sandbox &m_sandbox;
};

// The manager is initialised in the constructor, so every test starts with the built-in charts
// loaded. The card is declared after the manager and is built after the base that provides
// sandbox.
class CartridgeManagerTest : public SandboxTest
{
protected:
    CartridgeManagerTest() { EXPECT_EQ(manager.InitResources(resources), 0); }
    LCartridgeManager manager;
    CardReader card { sandbox };
};

} // namespace

// Each case uses its own monitor rather than the fixture's. The number of expected states sets the
// number of ticks: 4, 6 and 5. A good card shows nothing for two ticks, then moves one state per
// tick until its charts are mounted.
TEST_F(CartridgeManagerTest, CardMonitorWalksEachCardThroughItsStates)
{
    using S = LCartridgeManager::MapStatus;
    struct Case
    {
        const char *name;
        bool inserted;
        bool corrupt;
        std::vector<S> states; // after each tick
    };
    const Case cases[] = {
        { "no card", false, false, { S::NoCard, S::NoCard, S::NoCard, S::NoCard } },
        { "good card",
          true,
          false,
          { S::NoCard, S::NoCard, S::CardPresent, S::CartridgeAdded, S::ChartsMounted,
            S::ChartsMounted } },
        // Refused once and not read again while it stays in.
        { "corrupt cartridge",
          true,
          true,
          { S::NoCard, S::NoCard, S::CardPresent, S::CardPresent, S::CardPresent } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LCartridgeManager monitor;
        ASSERT_EQ(monitor.InitResources(resources), 0);
        // Counted before the card goes in, so the check below expects exactly one more chart for a
        // mounted card and none otherwise.
        const size_t builtIn = monitor.GetMountedCharts().size();
        if (c.inserted)
            card.insert(c.corrupt);
        for (size_t i = 0; i < c.states.size(); ++i) {
            monitor.tick();
            // Without this wait, the status could be read while the card is still being read on
            // the worker.
            monitor.waitForCardReading();
            EXPECT_EQ(monitor.mapStatus(), c.states[i]) << "tick " << i + 1;
        }
        const bool mounted = c.states.back() == S::ChartsMounted;
        // For example, the good card's last state is ChartsMounted, so it expects builtIn + 1; the
        // corrupt card stays at builtIn.
        EXPECT_EQ(monitor.GetMountedCharts().size(), builtIn + (mounted ? 1 : 0));
        EXPECT_EQ(monitor.isCardRefused(), c.corrupt);
        // Runs for every case, including "no card", so the next case starts with an empty slot and
        // no files.
        card.pull();
    }
}

TEST_F(CartridgeManagerTest, PulledCardUnmountsAndTheNextCheckWaitsFourTicks)
{
    card.insert();
    // The spy is created before the five ticks, so it counts every status change up to mounting
    // plus the one caused by the pull.
    QSignalSpy status(&manager, &LCartridgeManager::signalMapStatus);
    for (int i = 0; i < 5; ++i) {
        manager.tick();
        manager.waitForCardReading();
    }
    ASSERT_EQ(manager.mapStatus(), LCartridgeManager::ChartsMounted);
    EXPECT_FALSE(manager.cardPath().isEmpty());

    card.pull();
    // No wait follows this tick: the removal is seen within tick() itself, and the charts and card
    // path are cleared at once.
    manager.tick();
    EXPECT_EQ(manager.mapStatus(), LCartridgeManager::NoCard);
    EXPECT_TRUE(manager.cardPath().isEmpty());
    EXPECT_TRUE(manager.GetMountedCharts().empty());
    EXPECT_EQ(status.count(), 4); // 1, 2, 3, then 0

    card.insert();
    // After a removal, a new card goes unnoticed for ticksAfterRemoval ticks; the next tick
    // reports CardPresent.
    for (int i = 0; i < LCartridgeManager::ticksAfterRemoval; ++i) {
        manager.tick();
        EXPECT_EQ(manager.mapStatus(), LCartridgeManager::NoCard);
    }
    manager.tick();
    EXPECT_EQ(manager.mapStatus(), LCartridgeManager::CardPresent);
}

TEST_F(CartridgeManagerTest, PulledCardIsUnmountedSoThatItMountsAgainWhenBack)
{
    card.insert();
    for (int i = 0; i < 5; ++i) {
        manager.tick();
        manager.waitForCardReading();
    }
    ASSERT_EQ(manager.mapStatus(), LCartridgeManager::ChartsMounted);
    // Cleared here so that only commands run after the pull are compared.
    ShellRunner::clearRecorded();
    // Pulled: the device files go, the mount point stays until unmounted.
    CardSlot::pull();
    manager.tick();
    EXPECT_EQ(manager.mapStatus(), LCartridgeManager::NoCard);
    manager.waitForCardReading(); // the monitor's worker unmounts
    EXPECT_EQ(ShellRunner::recorded(),
              QStringList({ "systemctl stop ordo-gps-card@mmcblk0p1.service" }));
    EXPECT_FALSE(SDCard::IsMounted());
}

// Simulates a mount still present when a new monitor starts. Only a mount whose card is gone
// should be stopped, and a card still in, or no mount at all, runs no command.
TEST_F(CartridgeManagerTest, AMountLeftFromBeforeARestartGoesWhenItsCardIsGone)
{
    const QString unmount = QStringLiteral("systemctl stop ordo-gps-card@mmcblk0p1.service");
    const struct
    {
        const char *name;
        bool mountLeft; // the mount point still mounted at start
        bool cardIn;
        QStringList recorded;
    } cases[] = {
        { "mounted, its card pulled before the restart", true, false, { unmount } },
        { "mounted, its card still in", true, true, {} },
        { "nothing mounted", false, false, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mountLeft) {
            card.insert();
            // The card is mounted outside any monitor, standing for a mount left from before.
            ASSERT_FALSE(CardSlot::mount().empty());
            if (!c.cardIn)
                CardSlot::pull();
        } else if (c.cardIn) {
            card.insert();
        }
        ShellRunner::clearRecorded();
        LCartridgeManager monitor;
        // The check happens during the Initialize handling itself, since the recorded commands are
        // compared right after, with no tick.
        monitor.slotAppState(AppState::Initialize);
        EXPECT_EQ(ShellRunner::recorded(), c.recorded);
        // Power-off, pull and Unmount reset the slot and the mount for the next case.
        monitor.slotAppState(AppState::PoweringOff);
        card.pull();
        SDCard::Unmount();
    }
}

TEST_F(CartridgeManagerTest, ARefusedCardIsReadAgainOnlyOnceReinserted)
{
    // Captures the fixture by reference, so it drives the fixture's manager.
    const auto tickAndWait = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            manager.tick();
            manager.waitForCardReading();
        }
    };
    QSignalSpy refused(&manager, &LCartridgeManager::signalCardRefused);
    // Set before the card goes in, so the first read is refused.
    manager.SetCardMemoryBudget(4 * 1024); // far less than the cartridge takes
    card.insert();
    tickAndWait(10);
    EXPECT_EQ(manager.mapStatus(), LCartridgeManager::CardPresent);
    // ASSERT rather than EXPECT, so first() below is never called on an empty spy.
    ASSERT_EQ(refused.count(), 1) << "read once, not every tick";
    EXPECT_EQ(refused.first().first().toString(),
              QStringLiteral("Chart card refused: its charts are too large for this unit."));

    // A budget that fits changes nothing until the card comes back.
    manager.SetCardMemoryBudget(navsdk::kCardMemoryBudget);
    tickAndWait(3);
    EXPECT_EQ(manager.mapStatus(), LCartridgeManager::CardPresent);
    card.pull();
    tickAndWait(1);
    card.insert();
    // The removal wait plus three ticks: CardPresent, CartridgeAdded and ChartsMounted, as in the
    // good-card case. A count still at 1 shows the reinserted card was read without a new refusal.
    tickAndWait(LCartridgeManager::ticksAfterRemoval + 3);
    EXPECT_EQ(manager.mapStatus(), LCartridgeManager::ChartsMounted);
    EXPECT_EQ(refused.count(), 1);
}

TEST_F(CartridgeManagerTest, ACardPulledWhileItIsReadStaysUnmounted)
{
    card.insert();
    // No waits here, so the reading started by the fourth tick may still be running when the card
    // is pulled.
    for (int i = 0; i < 4; ++i)
        manager.tick(); // the fourth starts reading
    card.pull();
    manager.tick(); // sees it gone before the reading is back
    manager.waitForCardReading();
    EXPECT_EQ(manager.mapStatus(), LCartridgeManager::NoCard);
    EXPECT_TRUE(manager.GetMountedCharts().empty());
    // The unmount waits for a mount in progress on the monitor's worker:
    // whether the pull came before the mount or after, nothing stays mounted.
    const QStringList recorded = ShellRunner::recorded();
    // An empty list means the pull came before the mount started; otherwise the last command must
    // be the unmount.
    EXPECT_TRUE(recorded.isEmpty()
                || recorded.last() == "systemctl stop ordo-gps-card@mmcblk0p1.service")
        << recorded.join('\n').toStdString();
    // The slot is filled again without ticking, so IsMounted checks whether a mount survived the
    // interrupted read.
    CardSlot::insert();
    EXPECT_FALSE(SDCard::IsMounted());
}

TEST_F(CartridgeManagerTest, ACardOfAnotherFormatIsRefusedOnceAndNeverMounted)
{
    QSignalSpy refused(&manager, &LCartridgeManager::signalCardRefused);
    card.insert();
    // Re-inserting the slot keeps the cartridge files but gives the partition a first sector with
    // no supported file system.
    CardSlot::insert({ 1 }, QByteArray(SDCard::sectorSize, '\0')); // no FAT or exFAT
    ShellRunner::clearRecorded();
    // Eight ticks go well past the five a good card needs to mount, so a repeated refusal would
    // show in the count.
    for (int i = 0; i < 8; ++i) {
        manager.tick();
        manager.waitForCardReading();
    }
    EXPECT_EQ(manager.mapStatus(), LCartridgeManager::CardPresent);
    ASSERT_EQ(refused.count(), 1) << "said once, not every tick";
    EXPECT_EQ(refused.first().first().toString(), QStringLiteral("Card format not supported"));
    // No shell command at all: a card of an unknown format is never mounted, so there is nothing
    // to stop.
    EXPECT_TRUE(ShellRunner::recorded().isEmpty());
    EXPECT_FALSE(SDCard::IsMounted());
}

// The collection follows the monitor's status. Once the card is mounted, its depth logs are read
// in the background, and a file that is not a depth log is counted as refused.
TEST_F(CartridgeManagerTest, TheCardsDepthLogsAreReadAfterItMounts)
{
    LDepthInfoCollection collection(&manager);
    QObject::connect(&manager, &LCartridgeManager::signalMapStatus, &collection,
                     &LDepthInfoCollection::slotMapStatus);
    const auto insertAndMount = [&] {
        card.insert();
        // Written after insert(), so the file sits in the card's log folder before the monitor
        // mounts it.
        sandbox.writeFile(QStringLiteral("/run/media/mmcblk0p1") + LDepthInfoCollection::logFolder
                              + QStringLiteral("/20250101-000000.csv"),
                          "not a depth log\n");
        // Enough ticks both for a first insert and for one that follows a pull and must wait out
        // ticksAfterRemoval.
        for (int i = 0; i < LCartridgeManager::ticksAfterRemoval + 3; ++i) {
            manager.tick();
            manager.waitForCardReading();
        }
        ASSERT_EQ(manager.mapStatus(), LCartridgeManager::ChartsMounted);
    };
    // Pulled before its history is back: the history goes with it.
    insertAndMount();
    card.pull();
    manager.tick();
    // Waiting after the pull shows that a history dropped with its card leaves no refused count.
    collection.waitForHistory();
    EXPECT_EQ(collection.GetRefusedLogCount(), 0);

    insertAndMount();
    // Checked before waiting, so the history is still being read when the mount completes.
    EXPECT_EQ(collection.GetRefusedLogCount(), 0) << "not read while mounting";
    collection.waitForHistory();
    EXPECT_EQ(collection.GetRefusedLogCount(), 1);
}

TEST(CartridgeManagerMappings, UserSettingsBecomeEngineValues)
{
    // These static mappings need no manager, so the test uses plain TEST.
    EXPECT_EQ(LCartridgeManager::sdkLanguage(Language::French), navsdk::eLanguageFrench);
    EXPECT_EQ(LCartridgeManager::sdkLanguage(Language::English), navsdk::eLanguageEnglish);
    EXPECT_EQ(LCartridgeManager::sdkDepthUnit(Units::Feet), navsdk::eDepthFeet);
    EXPECT_EQ(LCartridgeManager::sdkDepthUnit(Units::Meters), navsdk::eDepthMeters);
    EXPECT_EQ(LCartridgeManager::sdkSpeedUnit(Speed::Knots), navsdk::eSpeedKnots);
    EXPECT_EQ(LCartridgeManager::sdkSpeedUnit(Speed::MilesPerHour), navsdk::eSpeedMph);
    EXPECT_EQ(LCartridgeManager::sdkSpeedUnit(Speed::KilometersPerHour), navsdk::eSpeedKmh);
}

TEST_F(CartridgeManagerTest, LiveDataReachesTheEngineOnlyPastItsThresholdsAndWithATime)
{
    // Coordinates are whole numbers; 462000000 reads back below as a latitude of 46.2.
    const GeoPos2D boat { 462000000, -936000000 };
    manager.slotPositionUpdated(boat);
    // A position without any time yet leaves every engine value untouched.
    EXPECT_EQ(manager.GetGPSTime(), QDateTime()) << "no time yet: nothing pushed";

    // Value-initialised, so every field is zero. A date with tm_year 0 is ignored like no time at
    // all.
    tm zero {};
    zero.tm_year = 0; // the receiver's empty date
    manager.slotDateTimeUpdated(zero, zero);
    manager.slotPositionUpdated({ 462000001, -936000000 });
    EXPECT_EQ(manager.GetGPSTime(), QDateTime());

    tm utc {};
    // The tm fields count years from 1900 and months from 0, so 126, 0 and 17 give 17 January
    // 2026, 13:00 UTC.
    utc.tm_year = 126;
    utc.tm_mon = 0;
    utc.tm_mday = 17;
    utc.tm_hour = 13;
    manager.slotDateTimeUpdated(utc, utc);
    manager.slotDepthUpdated(7.0f);
    // Depth and course are set before the position. The position update is what applies them, so
    // the getters are checked after it.
    manager.slotCourseUpdated(-90.0f);
    manager.slotPositionUpdated(boat);
    EXPECT_EQ(manager.GetGPSTime(), QDateTime(QDate(2026, 1, 17), QTime(13, 0), Qt::UTC));
    EXPECT_NEAR(manager.GetGPSPosition().GetLatitude(), 46.2, 1e-9);
    EXPECT_FLOAT_EQ(manager.GetGPSDepth(), 7.0);
    // For example, -90 is stored as 270.
    EXPECT_FLOAT_EQ(manager.GetGPSCourse(), 270.0) << "normalised into [0, 360)";

    // Below the thresholds: kept as they were.
    manager.slotDepthUpdated(7.09f);
    manager.slotCourseUpdated(270.4f);
    manager.slotPositionUpdated({ 462000002, -936000000 });
    EXPECT_FLOAT_EQ(manager.GetGPSDepth(), 7.0);
    EXPECT_FLOAT_EQ(manager.GetGPSCourse(), 270.0);

    manager.slotDepthUpdated(7.2f);
    manager.slotCourseUpdated(271.0f);
    manager.slotPositionUpdated(boat);
    EXPECT_NEAR(manager.GetGPSDepth(), 7.2, 1e-6);
    EXPECT_NEAR(manager.GetGPSCourse(), 271.0, 1e-6);
}

TEST_F(CartridgeManagerTest, NightModeOverridesThePalette)
{
    // Night mode takes priority over the chosen palette, and turning it off brings back the user's
    // palette.
    _userChartSettings.setChartPalette(navsdk::ePaletteBright);
    _userSettings.setNightMode(true);
    manager.slotChartPalette(navsdk::ePaletteBright);
    EXPECT_EQ(manager.GetGlobalSettings().GetChartPalette(), navsdk::ePaletteNight);
    _userSettings.setNightMode(false);
    manager.slotNightMode(false);
    EXPECT_EQ(manager.GetGlobalSettings().GetChartPalette(), navsdk::ePaletteBright);
    // Puts the shared setting back to Day so later tests do not start from Bright.
    _userChartSettings.setChartPalette(navsdk::ePaletteDay);
}

namespace {

// A viewer on the repository's charts, with its settings manager listening.
class ViewerTest : public CartridgeManagerTest
{
protected:
    // ConnectSlots makes the settings manager follow the user settings; the depth tests below
    // depend on this.
    ViewerTest() { viewer.settingsManager()->slotAppState(AppState::ConnectSlots); }
    // Resets the shared length unit so a test that changes it does not affect the next one.
    ~ViewerTest() override { _userSettings.setLengthUnits(Units::Feet); }
    // The engine starts after a delay, so this waits up to five seconds for it to run.
    void startViewer(const QRect &rect = QRect(400, 0, 400, 480))
    {
        viewer.showMap(rect);
        viewer.slotAppState(AppState::Running);
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.isRunning(); }, 5000));
    }
    MapLayerManager layers;
    LChartViewer viewer { &manager, &layers };
};

} // namespace

TEST_F(ViewerTest, ShownBeforeRunningStartsOnlyWhenTheUnitRunsAndOnce)
{
    // Showing the map only marks the start as pending; nothing runs, even after twice the start
    // delay, until the unit reports Running.
    QSignalSpy state(&viewer, &LChartViewer::viewerState);
    viewer.showMap(QRect(400, 0, 400, 480));
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_TRUE(viewer.isStartPending());
    QTest::qWait(LChartViewer::startDelayMs * 2);
    EXPECT_FALSE(viewer.isRunning());
    EXPECT_TRUE(ShellRunner::recorded().isEmpty());

    viewer.slotAppState(AppState::Running);
    // A second Running adds no second start: still one state signal and one drop-caches command.
    viewer.slotAppState(AppState::Running);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.isRunning(); }, 5000));
    QTest::qWait(LChartViewer::startDelayMs * 2);
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(ShellRunner::recorded(), QStringList { LChartViewer::dropCachesCommand });

    // The map taken away stops the engine.
    viewer.showMap(QRect(800, 0, 0, 480));
    EXPECT_FALSE(viewer.isRunning());
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(state.count(), 2);
}

TEST_F(ViewerTest, NarrowingWaitsWideningResizesAtOnceSameWidthOnlyReports)
{
    // Starts 300 pixels wide, so the next call widens the map.
    startViewer(QRect(500, 0, 300, 480));
    QSignalSpy geometry(&viewer, &LChartViewer::signalViewerGeometryUpdated);

    viewer.showMap(QRect(300, 0, 500, 480));
    EXPECT_EQ(viewer.GetMapContext().GetWidth(), 500);

    // A narrower map keeps the old width for a moment and is resized up to two seconds later.
    viewer.showMap(QRect(600, 0, 200, 480));
    EXPECT_EQ(viewer.GetMapContext().GetWidth(), 500) << "not yet";
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.GetMapContext().GetWidth() == 200; }, 2000));
    EXPECT_EQ(viewer.appliedWidth(), 200);

    // Showing the same width again changes nothing, yet it still signals, so each of the three
    // calls gives one signal.
    viewer.showMap(QRect(600, 0, 200, 480));
    EXPECT_EQ(viewer.GetMapContext().GetWidth(), 200);
    EXPECT_EQ(geometry.count(), 3);
}

// The refresh box of a layer holds the whole view, also when the chart is
// turned: a w × h view turned by a shows w|cos a| + h|sin a| wide.
TEST_F(ViewerTest, FullMapExtentsHoldTheTurnedView)
{
    WaypointsLayer layer;
    // The extents stay empty both with no viewer and with a viewer that is not running.
    EXPECT_TRUE(layer.getFullMapExtents().IsEmpty()) << "no viewer";
    layer.setViewer(&viewer);
    EXPECT_TRUE(layer.getFullMapExtents().IsEmpty()) << "not running";
    startViewer(QRect(400, 0, 400, 480));

    const navsdk::GeographicPosition lake(46.25, -93.65);
    // A worked example at 30° with a 400 × 480 view: 400 × 0.866 + 480 × 0.5 = 586.4 pixels wide.
    // 780° gives the same box as 60°, and -45° the same as 45°, because only |cos| and |sin| are
    // used.
    for (const double heading : { 0.0, 30.0, 90.0, 200.0, -45.0, 720.0 + 60.0 }) {
        SCOPED_TRACE(heading);
        viewer.SetPosition(lake, 8000.0, heading, 50.0);
        const navsdk::GeographicRect box = layer.getFullMapExtents();
        ASSERT_FALSE(box.IsEmpty());
        const navsdk::MapContext view = viewer.GetMapContext();
        const double a = heading * M_PI / 180.0;
        const double res = view.GetResolution();
        const double wide
            = (view.GetWidth() * std::abs(std::cos(a)) + view.GetHeight() * std::abs(std::sin(a)))
            * res;
        const double high
            = (view.GetWidth() * std::abs(std::sin(a)) + view.GetHeight() * std::abs(std::cos(a)))
            * res;
        // The tolerance is one pixel's resolution, in the same units as the box.
        EXPECT_NEAR(box.GetNorthEast().GetMMX() - box.GetSouthWest().GetMMX(), wide, res);
        EXPECT_NEAR(box.GetNorthEast().GetMMY() - box.GetSouthWest().GetMMY(), high, res);
        // The box is centred on the position passed to SetPosition.
        EXPECT_NEAR((box.GetNorthEast().GetMMX() + box.GetSouthWest().GetMMX()) / 2, lake.GetMMX(),
                    res);
        EXPECT_NEAR((box.GetNorthEast().GetMMY() + box.GetSouthWest().GetMMY()) / 2, lake.GetMMY(),
                    res);
    }

    viewer.showMap(QRect(800, 0, 0, 480));
    // Stopping the viewer empties the extents again.
    EXPECT_TRUE(layer.getFullMapExtents().IsEmpty()) << "stopped";
}

TEST_F(ViewerTest, ZoomInOnlyWhileFollowingZoomOutAlways)
{
    startViewer();
    LChartViewCamera *camera = viewer.camera();
    // A layout with a map width gives the keys to the map.
    Layout layout;
    layout.mapWidth = 400;
    camera->slotLayout(layout);
    // Each event lives on the stack only for the call it is passed to.
    const auto press = [camera](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        camera->slotKeyPressEvent(&event);
    };
    const auto release = [camera](int key) {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
        camera->slotKeyReleaseEvent(&event);
    };

    // While the cursor is active, PageDown is refused and PageUp moves both the camera and the
    // viewer until its key is released.
    camera->slotCursorActive(true);
    press(Qt::Key_PageDown);
    EXPECT_FALSE(camera->isMoving());
    press(Qt::Key_PageUp);
    EXPECT_TRUE(camera->isMoving());
    EXPECT_TRUE(viewer.IsMoving());
    release(Qt::Key_PageUp);
    EXPECT_FALSE(camera->isMoving());
    EXPECT_FALSE(viewer.IsMoving());

    camera->slotCursorActive(false);
    press(Qt::Key_I);
    EXPECT_TRUE(camera->isMoving());
    release(Qt::Key_I);

    // The keys belong to the map only while the layout shows it.
    layout.mapWidth = 0;
    camera->slotLayout(layout);
    press(Qt::Key_O);
    EXPECT_FALSE(camera->isMoving());
}

TEST_F(ViewerTest, SettingsReachTheEngineInTheUsersDepthUnit)
{
    // The setters below reach the engine through the settings manager's connections, with no
    // explicit slot call.
    navsdk::ChartSettings *engine = viewer.GetChartSettings();
    _userSettings.setLengthUnits(Units::Feet);
    viewer.settingsManager()->slotDepthUnits(navsdk::eDepthFeet);

    // Meters are converted to feet and rounded: 9.84 → 10, 6.56 → 7, 0.49 → 0.
    _userChartSettings.setShallowWater(3.0f); // 9.84 ft
    _userChartSettings.setSaftyDepth(2.0f); // 6.56 ft
    _userChartSettings.setSonarChartLiveMinDepth(0.15f); // 0.49 ft
    // Set to the opposite of the engine's current value, so the check shows that a change arrived.
    _userChartSettings.setMode2D(!engine->Is2DChart());
    const bool mode2D = _userChartSettings.mode2D();
    _userChartSettings.setChartSymbol(navsdk::eSymbolInternational);
    EXPECT_EQ(engine->GetShallowWater(), 10);
    EXPECT_EQ(engine->GetSafetyDepth(), 7);
    EXPECT_EQ(engine->GetSonarChartLiveMinDepth(), 0);
    EXPECT_EQ(engine->Is2DChart(), mode2D);
    EXPECT_EQ(engine->GetPresentationMode(), navsdk::eSymbolInternational);

    // A unit change re-sends every depth, rounded in the new unit.
    viewer.settingsManager()->slotDepthUnits(navsdk::eDepthMeters);
    // In meters the same settings round to 3 and 2.
    EXPECT_EQ(engine->GetShallowWater(), 3);
    EXPECT_EQ(engine->GetSafetyDepth(), 2);
    EXPECT_EQ(engine->GetMinFishingRange(),
              ChartSettingsManager::convertDepth(_userChartSettings.minFishingRange(),
                                                 navsdk::eDepthMeters));
}

TEST(ChartSettingsManagerValues, DepthsRoundHalvesUpAndLiveColoursPack)
{
    // Halves round up: 2.5 gives 3, while 2.49 gives 2. 0.1524 m is exactly 0.5 ft, so it gives 1.
    EXPECT_EQ(ChartSettingsManager::convertDepth(2.5f, navsdk::eDepthMeters), 3);
    EXPECT_EQ(ChartSettingsManager::convertDepth(2.49f, navsdk::eDepthMeters), 2);
    EXPECT_EQ(ChartSettingsManager::convertDepth(0.1524f, navsdk::eDepthFeet), 1); // 0.5 ft
    const QColor red = BasicColors(BasicColors::Red).toQColor();
    // An alpha of 128 fills the top byte as 0x80, followed by red, green and blue, one byte each.
    EXPECT_EQ(ChartSettingsManager::packLiveColor(BasicColors::Red, 128),
              std::optional<uint32_t>(0x80000000u | uint32_t(red.red()) << 16
                                      | uint32_t(red.green()) << 8 | uint32_t(red.blue())));
    // A colour value that the packer does not map gives no packed colour.
    EXPECT_EQ(ChartSettingsManager::packLiveColor(BasicColors(40), 128), std::nullopt);
}

TEST_F(CartridgeManagerTest, LiveSonarChartStaysOffWhereItCannotWork)
{
    _userChartSettings.setSonarLogRecord(true);
    // Even with log recording on, every requested live state comes back off, and a null manager
    // gives off as well.
    for (auto state : { navsdk::eLiveOff, navsdk::eLiveRecord, navsdk::eLiveHistory })
        EXPECT_EQ(LCartridgeManager::validateSonarChartLiveState(&manager, state),
                  navsdk::eLiveOff);
    EXPECT_EQ(LCartridgeManager::validateSonarChartLiveState(nullptr, navsdk::eLiveRecord),
              navsdk::eLiveOff);
}

// Recording needs both the switch and a mounted card. It pauses during a replay, stops at
// power-off, and stops when the card goes.
TEST_F(CartridgeManagerTest, SonarLogRecordsOnlyOntoAMountedCardAndStopsAtPowerOff)
{
    LDepthInfoCollection collection(&manager);
    QObject::connect(&manager, &LCartridgeManager::signalMapStatus, &collection,
                     &LDepthInfoCollection::slotMapStatus);
    collection.slotSonarLogRecord(true);
    // The switch is on, but there is no card to write to yet.
    EXPECT_FALSE(collection.IsRecording()) << "no card";

    card.insert();
    for (int i = 0; i < 5; ++i) {
        manager.tick();
        manager.waitForCardReading();
    }
    ASSERT_EQ(manager.mapStatus(), LCartridgeManager::ChartsMounted);
    EXPECT_TRUE(collection.IsRecording()) << "the switch was on: the card is used at once";
    collection.slotReplaying(true);
    EXPECT_FALSE(collection.IsRecording()) << "a replay's soundings are not today's";
    collection.slotReplaying(false);
    EXPECT_TRUE(collection.IsRecording()) << "the live sonar logs again after the replay";

    // A time, a depth and two positions are needed before a log file appears on the card.
    tm utc {};
    utc.tm_year = 126;
    utc.tm_mday = 17;
    manager.slotDateTimeUpdated(utc, utc);
    manager.slotDepthUpdated(6.0f);
    manager.slotPositionUpdated({ 462000000, -936000000 });
    manager.slotPositionUpdated({ 462001000, -936000000 });
    const QString log = collection.GetCurrentLogPath();
    EXPECT_TRUE(log.startsWith(manager.cardPath() + LDepthInfoCollection::logFolder))
        << log.toStdString();
    EXPECT_TRUE(QFile::exists(log));

    // Power-off stops recording. The switch is then turned on again, and the following pull must
    // keep it off.
    collection.slotAppState(AppState::PoweringOff);
    EXPECT_FALSE(collection.IsRecording());

    collection.slotSonarLogRecord(true);
    card.pull();
    manager.tick();
    EXPECT_FALSE(collection.IsRecording()) << "the card is gone";
}

TEST_F(ViewerTest, MultiLayerNameShowsTheLayerOrNone)
{
    MultilayerInterface layers(&viewer);
    EXPECT_TRUE(layers.GetLayersList().contains(QStringLiteral("Grid")));
    navsdk::MultiLayerController &controller = viewer.GetChartSettings()->GetMultiLayerController();
    // Grid comes between each other name, so every case starts from an active layer; an unknown
    // name, "None" and an empty name all clear it.
    for (const char *name : { "Grid", "No such layer", "Grid", "None", "Grid", "" }) {
        SCOPED_TRACE(name);
        _userChartSettings.setMultiLayerName(QString::fromLatin1(name));
        layers.slotMultiLayerName();
        const bool grid = QLatin1String(name) == QLatin1String("Grid");
        ASSERT_EQ(controller.GetActiveLayer() != nullptr, grid);
        if (grid) {
            // An activated layer takes its transparency from the user's settings.
            EXPECT_EQ(controller.GetActiveLayer()->GetTransparency(),
                      _userChartSettings.multiLayerTransparency());
        }
    }
}

TEST_F(ViewerTest, PowerOffLeavesLiveChartAndSonarLogOff)
{
    _userChartSettings.setSonarLogRecord(true);
    // Power-off writes both settings back as off, so the unit does not start with them on next
    // time.
    viewer.settingsManager()->slotAppState(AppState::PoweringOff);
    EXPECT_FALSE(_userChartSettings.sonarLogRecord());
    EXPECT_EQ(_userChartSettings.sonarChartLiveState(), navsdk::eLiveOff);
}

TEST(ChartSettingsManagerValues, DepthsFromAnySettingsFileStayIntegers)
{
    // A settings file may hold floats up to 3e38, or no number at all.
    EXPECT_EQ(ChartSettingsManager::convertDepth(3e38f, navsdk::eDepthFeet), 1000000);
    EXPECT_EQ(ChartSettingsManager::convertDepth(-3e38f, navsdk::eDepthMeters), -1000000);
    EXPECT_EQ(ChartSettingsManager::convertDepth(INFINITY, navsdk::eDepthFathoms), 1000000);
    EXPECT_EQ(ChartSettingsManager::convertDepth(NAN, navsdk::eDepthMeters), 0);
}
