/*
 * Drives RouteManager through its slots the way the receiver's signals would, then checks the live
 * route, user routes and files. The slots carry fix type, date, position, speed, depth, water
 * temperature, replay state and app state. A position is logged only once both a fix and a date
 * are known, and haveFix supplies both. The helpers count points across segments, read the last
 * logged point, and write a full route file for the roll-over and limit tests. What reached
 * storage is checked by loading a fresh Route from the file, apart from what the manager holds in
 * memory.
 */
#include "chart/routemanager.h"
#include "chartfixture.h"
#include "platform/systempaths.h"
#include "settings/usersettings.h"

#include <QDir>
#include <QSignalSpy>

namespace {

tm january18()
{
    // tm_year 121 is 2021, and the zeroed tm_mon is January, giving 18 January 2021 at 15:00:00.
    tm time {};
    time.tm_year = 121;
    time.tm_mday = 18;
    time.tm_hour = 15;
    return time;
}

GeoPos2D position(int i)
{
    // Each index moves both coordinates by 10, so every position is distinct.
    return { 450000000 + i * 10, -930000000 + i * 10 };
}

class RouteManagerTest : public SandboxTest
{
protected:
    void haveFix(RouteManager &manager)
    {
        // An autonomous 3D fix and a date, which are what logging needs.
        manager.slotGpsFix(GpsProcessor::Autonomous, GpsProcessor::Fix3D, GpsProcessor::GpsFix);
        manager.slotDateTimeUpdated(january18(), january18());
    }

    static int pointsIn(Route &route)
    {
        // Sums numPoints over every segment until lockSegment returns null. A point copied into
        // the start of a new segment is counted again.
        int points = 0;
        for (int i = 0;; ++i) {
            const RouteSegment *segment = route.lockSegment(i);
            if (!segment)
                return points;
            points += segment->numPoints;
            route.unlockSegment();
        }
    }

    static RouteData lastPoint(Route &route)
    {
        // Needs a route with at least one point in its last segment.
        const RouteSegment *segment = route.lockSegment(route.getNumSegments() - 1);
        const RouteData point = segment->points[segment->numPoints - 1];
        route.unlockSegment();
        return point;
    }

    // A route file of 1440 full segments, opened on 18 January 2021 at 15:00.
    static void writeFullRoute(const QString &fileName)
    {
        RouteSegment segment;
        segment.setDateTime(january18());
        for (int p = 0; p < RouteSegment::maxNumPositions(); ++p) {
            RouteData data;
            data.setPosition(position(p));
            segment.addPoint(data);
        }
        QByteArray bytes;
        for (int s = 0; s < Route::maxSegments; ++s) {
            segment.number = uint16_t(s);
            segment.seal();
            bytes += QByteArray(reinterpret_cast<const char *>(&segment), sizeof segment);
        }
        // Creates the route folders so the file can be opened there.
        Route::MakeDirectories();
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(RouteManagerTest, LogsOnlyWithAFixAndADate)
{
    struct Case
    {
        const char *what;
        GpsProcessor::GSA_FixType fix;
        bool dateKnown;
        bool logged;
    };
    const Case cases[] = {
        { "no fix", GpsProcessor::NoFix, true, false },
        { "no date", GpsProcessor::Fix3D, false, false },
        { "2D fix", GpsProcessor::Fix2D, true, true },
        { "3D fix", GpsProcessor::Fix3D, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new Sandbox and manager per case, so no route is left over from the previous case.
        Sandbox own;
        RouteManager manager;
        manager.initialize();
        QSignalSpy logged(&manager, &RouteManager::signalDataLogged);
        manager.slotGpsFix(GpsProcessor::Autonomous, c.fix, GpsProcessor::GpsFix);
        if (c.dateKnown)
            manager.slotDateTimeUpdated(january18(), january18());
        manager.slotPositionUpdated(position(1));
        manager.slotPositionUpdated(position(2));
        // Each logged position emits signalDataLogged once. The last emission carries the previous
        // position and then the new one.
        EXPECT_EQ(logged.count(), c.logged ? 2 : 0);
        EXPECT_EQ(pointsIn(manager.liveRoute()), c.logged ? 2 : 0);
        if (c.logged) {
            EXPECT_EQ(logged.last().at(0).value<GeoPos2D>(), position(1));
            EXPECT_EQ(logged.last().at(1).value<GeoPos2D>(), position(2));
        }
    }
}

// A cut loses at most the points since the last sync; a store that fails is
// reported once and the points are stored by the next sync that succeeds.
TEST_F(RouteManagerTest, TheTrackIsStoredEveryFewPointsAndAFailureIsReported)
{
    RouteManager manager;
    manager.initialize();
    haveFix(manager);
    QSignalSpy notStored(&manager, &RouteManager::signalTrackNotStored);
    const auto stored = [] {
        Route route;
        route.load(Route::LiveRoute, Route::LiveRouteName());
        return pointsIn(route);
    };
    int i = 0;
    // Runs through three sync intervals plus two points.
    for (; i < 3 * RouteManager::syncIntervalPoints + 2; ++i) {
        manager.slotPositionUpdated(position(i));
        // After point i, at most syncIntervalPoints - 1 points may be unstored. For example, with
        // an interval of 5, the file holds at least i - 3 points.
        EXPECT_GE(stored(), i + 1 - (RouteManager::syncIntervalPoints - 1)) << i;
    }
    {
        // A size limit of 0 makes every write fail while it lives.
        FileSizeLimit full { 0 };
        for (int n = 0; n < 2 * RouteManager::syncIntervalPoints; ++n, ++i)
            manager.slotPositionUpdated(position(i));
    }
    // The failure is reported once, however many syncs fail.
    EXPECT_EQ(notStored.count(), 1);
    EXPECT_LT(stored(), i);
    // The next point tries again, and stores them all.
    manager.slotPositionUpdated(position(i++));
    EXPECT_EQ(stored(), pointsIn(manager.liveRoute()));
    EXPECT_EQ(notStored.count(), 1);

    // Logging stops with the fix: what it left unsynced is stored.
    manager.slotPositionUpdated(position(i++));
    // Losing the fix stops logging and stores what was unsynced. The position after it is not
    // logged.
    manager.slotGpsFix(GpsProcessor::NotValid, GpsProcessor::NoFix, GpsProcessor::Invalid);
    manager.slotPositionUpdated(position(i));
    EXPECT_EQ(stored(), pointsIn(manager.liveRoute()));
}

TEST_F(RouteManagerTest, PointsCarrySpeedDepthAndWaterTemperature)
{
    RouteManager manager;
    manager.initialize();
    haveFix(manager);
    manager.slotSpeedUpdated(12.3f);
    manager.slotDepthUpdated(4.5f);
    // A temperature flagged valid is stored.
    manager.slotWaterTempUpdated(Temperature(3.2f), true);
    // A differential fix type sets the point's differential flag.
    manager.slotGpsFix(GpsProcessor::Differential, GpsProcessor::Fix3D, GpsProcessor::DgpsFix);
    manager.slotPositionUpdated(position(1));
    RouteData point = lastPoint(manager.liveRoute());
    EXPECT_EQ(point.position(), position(1));
    EXPECT_FLOAT_EQ(point.speed(), 12.3f);
    EXPECT_FLOAT_EQ(point.depth(), 4.5f);
    EXPECT_FLOAT_EQ(point.waterTemperature(), 3.2f);
    EXPECT_TRUE(point.isDifferential());

    // A temperature flagged invalid is stored as 0, and an autonomous fix clears the differential
    // flag.
    manager.slotWaterTempUpdated(Temperature(3.2f), false);
    manager.slotGpsFix(GpsProcessor::Autonomous, GpsProcessor::Fix3D, GpsProcessor::GpsFix);
    manager.slotPositionUpdated(position(2));
    point = lastPoint(manager.liveRoute());
    EXPECT_FLOAT_EQ(point.waterTemperature(), 0.0f);
    EXPECT_FALSE(point.isDifferential());
}

TEST_F(RouteManagerTest, UserRouteRecordsBesideTheLiveRoute)
{
    RouteManager manager;
    manager.initialize();
    haveFix(manager);
    manager.slotPositionUpdated(position(1));
    manager.slotRecordUserRoute(QStringLiteral("Bay"), true);
    EXPECT_TRUE(manager.isRecordingUserRoute());
    QSignalSpy logged(&manager, &RouteManager::signalDataLogged);
    manager.slotPositionUpdated(position(2));
    // The third argument is true while a user route is recording.
    EXPECT_TRUE(logged.last().at(2).toBool());
    // Starting another closes the first, keeping its point.
    manager.slotRecordUserRoute(QStringLiteral("Reef"), true);
    manager.slotPositionUpdated(position(3));
    manager.slotRecordUserRoute(QStringLiteral("Reef"), false);
    EXPECT_FALSE(manager.isRecordingUserRoute());
    // The live route takes every point, whichever user route is recording.
    EXPECT_EQ(pointsIn(manager.liveRoute()), 3);
    // Each user route holds one segment, 1024 bytes.
    EXPECT_EQ(fileBytes(Route::FilePathName(Route::UserRoute, QStringLiteral("Bay"))).size(), 1024);
    EXPECT_EQ(fileBytes(Route::FilePathName(Route::UserRoute, QStringLiteral("Reef"))).size(),
              1024);

    // A name that Route refuses starts nothing.
    EXPECT_EQ(manager.startRecordingUserRoute(QStringLiteral("../escape")), Route::NoRoute);
    EXPECT_FALSE(manager.isRecordingUserRoute());
}

// A replayed recording's fixes, times and fix type reach the manager as the
// receiver's do; none of them may enter the live route or a user route.
TEST_F(RouteManagerTest, AReplayLogsNothing)
{
    RouteManager manager;
    manager.initialize();
    haveFix(manager);
    manager.slotRecordUserRoute(QStringLiteral("Bay"), true);
    manager.slotPositionUpdated(position(1));
    QSignalSpy logged(&manager, &RouteManager::signalDataLogged);

    _gpsProcessor.setReplaying(true);
    tm replayed = january18();
    // The replayed date is 2019.
    replayed.tm_year = 119;
    manager.slotGpsFix(GpsProcessor::Differential, GpsProcessor::Fix3D, GpsProcessor::DgpsFix);
    manager.slotDateTimeUpdated(replayed, replayed);
    manager.slotSpeedUpdated(40.0f);
    for (int i = 2; i < 10; ++i)
        manager.slotPositionUpdated(position(i));
    _gpsProcessor.setReplaying(false);

    EXPECT_EQ(logged.count(), 0);
    // Positions 2 to 9 reached neither route.
    EXPECT_EQ(pointsIn(manager.liveRoute()), 1);
    EXPECT_EQ(pointsIn(manager.userRoute()), 1);
    // The live track goes on with the live time and speed.
    manager.slotPositionUpdated(position(10));
    ASSERT_EQ(pointsIn(manager.liveRoute()), 2);
    EXPECT_EQ(lastPoint(manager.liveRoute()).position(), position(10));
    // The replayed positions did not become the previous position: it is still position(1).
    EXPECT_EQ(logged.last().at(0).value<GeoPos2D>(), position(1));
    // The replay's 40 km/h was not kept for live points.
    EXPECT_LT(lastPoint(manager.liveRoute()).speed(), 1.0f);
    const RouteSegment *segment = manager.liveRoute().lockSegment(0);
    ASSERT_TRUE(segment);
    tm opened {};
    segment->getDateTime(opened);
    manager.liveRoute().unlockSegment();
    // The live route's segment was opened at the live date, not the replayed one.
    EXPECT_EQ(opened.tm_year, 121);
    manager.slotRecordUserRoute(QStringLiteral("Bay"), false);
}

TEST_F(RouteManagerTest, FullUserRouteStopsRecording)
{
    writeFullRoute(Route::FilePathName(Route::UserRoute, QStringLiteral("full")));
    RouteManager manager;
    manager.initialize();
    haveFix(manager);
    // Opening a full user route succeeds; the limit is met at the first position.
    ASSERT_EQ(manager.startRecordingUserRoute(QStringLiteral("full")), Route::Done);
    QSignalSpy limit(&manager, &RouteManager::signalUserRouteMaxLimitReached);
    manager.slotPositionUpdated(position(1));
    EXPECT_EQ(limit.count(), 1);
    EXPECT_FALSE(manager.isRecordingUserRoute());
    EXPECT_EQ(pointsIn(manager.liveRoute()), 1); // the live route goes on
}

TEST_F(RouteManagerTest, FullLiveRouteRollsOverIntoASavedRoute)
{
    // A live route already at maxSegments.
    writeFullRoute(Route::FilePathName(Route::LiveRoute, Route::LiveRouteName()));
    RouteManager manager;
    manager.initialize();
    haveFix(manager);
    manager.slotPositionUpdated(position(1));
    // The first position saves the full live route under its opening time.
    EXPECT_EQ(QFileInfo(SystemPaths::resolve(Route::SavedRouteFolderName())
                        + QStringLiteral("/~ 2021-01-18 15:00:00.cbr"))
                  .size(),
              Route::fullFileSize);
    // The live route starts afresh, holding just that point.
    EXPECT_EQ(manager.liveRoute().getNumSegments(), 1);
    EXPECT_EQ(pointsIn(manager.liveRoute()), 1);
}

TEST_F(RouteManagerTest, PowerOffClosesTheOpenRoutes)
{
    {
        RouteManager manager;
        // The Initialize app state takes the place of calling initialize.
        manager.slotAppState(AppState::Initialize);
        haveFix(manager);
        manager.startRecordingUserRoute(QStringLiteral("Bay"));
        manager.slotPositionUpdated(position(1));
        manager.slotPositionUpdated(position(2));
        // Powering off closes both routes: the live route is saved away under its start time and
        // the user route stays as "Bay".
        manager.slotAppState(AppState::PoweringOff);
        EXPECT_FALSE(manager.isRecordingUserRoute());
    }
    EXPECT_FALSE(Route::FileExists(Route::LiveRoute, Route::LiveRouteName()));
    // User routes and saved live routes are listed together.
    EXPECT_EQ(RouteManager::savedRouteNames(), QStringList({ "Bay", "~ 2021-01-18 15:00:00" }));
    Route bay;
    bay.initialize(Route::UserRoute, QStringLiteral("Bay"));
    // Bay keeps both of its points.
    EXPECT_EQ(pointsIn(bay), 2);
}

TEST_F(RouteManagerTest, SavedRouteNamesAndTheChosenOne)
{
    const QString folder = SystemPaths::resolve(Route::SavedRouteFolderName());
    QDir().mkpath(folder);
    for (const char *name : { "~ 2021-01-18 15:00:00", "b", "~ 2022-02-01 06:00:00", "a" })
        QFile(folder + QLatin1Char('/') + QLatin1String(name) + Route::FileExtension())
            .open(QIODevice::WriteOnly);
    // Files without the route extension are not listed.
    QFile(folder + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);
    // Plain names come first, in alphabetical order, and then the start-time names, newest first.
    EXPECT_EQ(RouteManager::savedRouteNames(),
              QStringList({ "a", "b", "~ 2022-02-01 06:00:00", "~ 2021-01-18 15:00:00" }));

    struct Case
    {
        QString stored;
        QString chosen;
    };
    // A stored name that exists is kept; a missing or empty one falls back to "a", the first name
    // in the list.
    for (const Case &c : { Case { "b", "b" }, Case { "gone", "a" }, Case { "", "a" } }) {
        _userSettings.setSavedRouteName(c.stored);
        RouteManager manager;
        manager.initialize();
        EXPECT_EQ(_userSettings.savedRouteName(), c.chosen) << c.stored.toStdString();
    }
}

} // namespace
