/*
 * Tests GPX export and import between the unit's waypoint set, its route files and a memory card
 * made in a sandbox. The fixture mounts a card in SetUp, writeGpx and gpx put hand-made GPX text
 * on it, and each test then runs GpxFile's import or export and checks the summaries together with
 * the stored bytes. Round trips compare raw Waypoint records or 1024-byte route blocks, so any
 * field that changes on the way out and back fails. The later tests call GpxFile::parse on
 * in-memory buffers directly, where allowances and the cancel flag can be checked without a card.
 */
#include "chart/gpxfile.h"
#include "chart/route.h"
#include "chart/waypointset.h"
#include "chartfixture.h"
#include "platform/systempaths.h"
#include "support/cardslot.h"

#include <QBuffer>
#include <QDir>
#include <QSet>

#include <atomic>
#include <cstring>

namespace {

// The offset is in minutes, so a local 06:00 becomes 11:00Z on export, as
// RouteComesBackAsTheSameSegments checks.
constexpr int utcOffset = -300; // the unit's local time is UTC−5

// The fields follow the C tm rules: tm_year counts from 1900 and tm_mon from zero, so every call
// falls on 14 February 2025 at the given local time.
tm localTime(int hour, int minute, int second)
{
    tm time {};
    time.tm_year = 125;
    time.tm_mon = 1;
    time.tm_mday = 14;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

// Builds a different but repeatable point for each index. The position moves by 37 and -23 units
// per step, and speed, depth and temperature cycle through 50, 70 and 9 values. For example, i = 3
// gives speed 1.0, depth 3.43, temperature 1.8 and a differential fix, since 3 % 3 == 0.
RouteData trackPoint(int i)
{
    RouteData data;
    data.lat = 462377413 + i * 37;
    data.lon = -937739347 - i * 23;
    data.setSpeed(float(i % 50) / 3.0f);
    data.setDepth(3.0f + float(i % 70) / 7.0f);
    data.setWaterTemperature(1.5f + float(i % 9) / 10.0f);
    data.setDifferential(i % 3 == 0);
    return data;
}

// Splits the stored route file into whole 1024-byte blocks. A trailing piece shorter than 1024
// bytes is dropped, so two files compare equal here when their full blocks match.
QVector<QByteArray> segmentsOf(const QString &routeName)
{
    const QByteArray file = fileBytes(Route::FilePathName(Route::UserRoute, routeName));
    QVector<QByteArray> segments;
    for (int offset = 0; offset + 1024 <= file.size(); offset += 1024)
        segments << file.mid(offset, 1024);
    return segments;
}

QByteArray waypointBytes(WaypointSet &set)
{
    // The lock is held for the copy so the records cannot change while they are read, and the copy
    // is made before the guard releases.
    std::lock_guard<std::mutex> lock(set.waypointsLock());
    return QByteArray(reinterpret_cast<const char *>(set.waypoints()),
                      set.waypointsCount() * int(sizeof(Waypoint)));
}

// Each test starts from a fresh sandbox, with a mounted card whose GPX folder already exists.
class GpxFileTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        // A card in the slot with one partition, mounted.
        CardSlot::insertAndMount();
        card = GpxFile::cardFolder();
        // cardFolder returns an empty path when no card is mounted (see CardSlot::pull in
        // CardNamesAndNoCard), so an empty path here means the mount failed.
        ASSERT_FALSE(card.isEmpty());
        QDir().mkpath(card);
    }

    // Failures use EXPECT, so the test goes on and shows its later checks too. The QFile closes
    // and flushes when it goes out of scope at the return, before the caller reads the path.
    QString writeGpx(const QString &fileName, const QByteArray &contents)
    {
        const QString path = card + QLatin1Char('/') + fileName;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    // Wraps a body in a GPX 1.1 root that declares the default namespace and the ordo prefix used
    // by the depth and colour extension elements.
    static QByteArray gpx(const QByteArray &body)
    {
        return "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
               "xmlns=\"http://www.topografix.com/GPX/1/1\" "
               "xmlns:ordo=\"https://ordo-gps.example/gpx/extensions/1\">"
            + body + "</gpx>\n";
    }

    QString card;
};

// Covers XML special characters in a name, non-ASCII text in a comment, a colour and a shape, a
// 28-character name, large coordinates and a name shaped like a timestamp. After export and
// re-import, the stored records must match byte for byte.
TEST_F(GpxFileTest, WaypointsComeBackIdentical)
{
    WaypointSet set;
    QVector<Waypoint> records;
    Waypoint dock = makeWaypoint(QStringLiteral("Dock <north> & \"east\""), -937739347, 462377413);
    dock.setComment(QStringLiteral("Lac \u00e0 l'\u00e9pinette"));
    dock.color = BasicColors::Fushia;
    dock.shape = BasicShapes::Hexagon;
    records << dock << makeWaypoint(QString(28, QLatin1Char('x')), 1799999999, -899999999)
            << makeWaypoint(QStringLiteral("~ 2025-02-14 06:00:00"), -1, -1);
    int added = 0;
    ASSERT_EQ(set.addWaypoints(records, added), WaypointSet::Done);
    ASSERT_EQ(GpxFile::exportWaypoints(set, card), GpxFile::Done);
    const QByteArray exported = waypointBytes(set);

    // Both the main and the backup file are removed so that the next WaypointSet starts without
    // the exported records and the import has to supply all three.
    QFile::remove(WaypointSet::filePath(WaypointSet::mainFileName));
    QFile::remove(WaypointSet::filePath(WaypointSet::backupFileName));
    WaypointSet empty;
    GpxFile::ImportSummary summary;
    ASSERT_EQ(GpxFile::importFolder(card, empty, utcOffset, summary), GpxFile::Done);
    EXPECT_EQ(summary.waypointsAdded, 3);
    EXPECT_EQ(waypointBytes(empty), exported);

    // Importing the same file again adds nothing.
    EXPECT_EQ(GpxFile::importFolder(card, empty, utcOffset, summary), GpxFile::Done);
    // All three are already held, so the second import leaves the count at 3.
    EXPECT_EQ(empty.waypointsCount(), 3);
}

// 130 points at 06:00 and then 5 points at 09:30 after reopening the file give 135 points in two
// track segments. These fill four 1024-byte blocks, which must come back identical after export,
// removal and import.
TEST_F(GpxFileTest, RouteComesBackAsTheSameSegments)
{
    {
        Route route;
        route.initialize(Route::UserRoute, QStringLiteral("Bay"));
        for (int i = 0; i < 130; ++i)
            route.logData(trackPoint(i), localTime(6, 0, 0));
        route.closeRouteFile();
        // After a break (the unit was off) the track goes on in a new segment.
        route.initialize(Route::UserRoute, QStringLiteral("Bay"));
        for (int i = 130; i < 135; ++i)
            route.logData(trackPoint(i), localTime(9, 30, 0));
        route.closeRouteFile();
    }
    const QVector<QByteArray> original = segmentsOf(QStringLiteral("Bay"));
    ASSERT_EQ(original.size(), 4);

    ASSERT_EQ(GpxFile::exportRoute(QStringLiteral("Bay"), card, utcOffset), GpxFile::Done);
    const QByteArray text = fileBytes(card + QStringLiteral("/Bay.gpx"));
    EXPECT_EQ(text.count("<trkseg>"), 2);
    EXPECT_EQ(text.count("<trkpt "), 135);
    // Local 06:00 with the -300 minute offset is written as 11:00 UTC.
    EXPECT_TRUE(text.contains("<time>2025-02-14T11:00:00Z</time>"));
    EXPECT_TRUE(text.contains("<ordo:depth>"));

    QFile::remove(Route::FilePathName(Route::UserRoute, QStringLiteral("Bay")));
    WaypointSet set;
    GpxFile::ImportSummary summary;
    ASSERT_EQ(GpxFile::importFile(card + QStringLiteral("/Bay.gpx"), set, utcOffset, summary),
              GpxFile::Done);
    EXPECT_EQ(summary.routes, QStringList { "Bay" });
    EXPECT_EQ(segmentsOf(QStringLiteral("Bay")), original);
}

// Reads a track produced by another program instead of this code, with an offset of zero because
// its times are already in UTC.
TEST_F(GpxFileTest, TrackWrittenByAnotherProgramImports)
{
    // gpsbabel converted an NMEA log at build time.
    const QString converted = card + QStringLiteral("/haicom.gpx");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORDO_CONVERTED_TRACK), converted));

    WaypointSet set;
    GpxFile::ImportSummary summary;
    ASSERT_EQ(GpxFile::importFile(converted, set, 0, summary), GpxFile::Done);
    ASSERT_EQ(summary.routes, QStringList { "haicom" });
    Route route;
    route.initialize(Route::UserRoute, QStringLiteral("haicom"));
    // The second segment holds 9 points because it repeats the point it shares with the first.
    ASSERT_EQ(route.getNumSegments(), 2); // 68 points: 60, then 8 after the shared one
    const RouteSegment *first = route.lockSegment(0);
    EXPECT_EQ(first->points[0].lat, -272108667);
    EXPECT_EQ(first->points[0].lon, 1530523283);
    EXPECT_EQ(first->hour, 9);
    EXPECT_EQ(first->minute, 53);
    EXPECT_EQ(first->year, 107);
    route.unlockSegment();
    EXPECT_EQ(route.lockSegment(1)->numPoints, 9);
    route.unlockSegment();
}

// Every broken file must return Malformed and leave everything unchanged: still one waypoint, the
// waypoint file identical to its earlier bytes, and no route file created. Each case has a valid
// waypoint before the fault, so the import cannot simply keep everything read up to the error.
TEST_F(GpxFileTest, BrokenFilesChangeNothing)
{
    const QByteArray fine = "<wpt lat=\"45\" lon=\"-93\"><name>Fine</name></wpt>";
    const QByteArray track = "<trk><name>T</name><trkseg><trkpt lat=\"45\" lon=\"-93\">";
    struct Case
    {
        const char *what;
        QByteArray contents;
        int expected;
    };
    const Case cases[] = {
        { "unclosed tags", "<?xml version=\"1.0\"?><gpx>" + fine + "<wpt lat=\"1\" lon=\"2\">",
          GpxFile::Malformed },
        { "latitude not a number", gpx(fine + "<wpt lat=\"abc\" lon=\"2\"/>"), GpxFile::Malformed },
        { "latitude beyond the pole", gpx(fine + "<wpt lat=\"95\" lon=\"2\"/>"),
          GpxFile::Malformed },
        { "longitude missing", gpx(fine + "<wpt lat=\"45\"/>"), GpxFile::Malformed },
        { "infinite longitude", gpx(fine + "<wpt lat=\"45\" lon=\"inf\"/>"), GpxFile::Malformed },
        { "bad time", gpx(fine + track + "<time>yesterday</time></trkpt></trkseg></trk>"),
          GpxFile::Malformed },
        { "bad depth",
          gpx(fine + track
              + "<extensions><ordo:depth>deep</ordo:depth></extensions></trkpt></trkseg></trk>"),
          GpxFile::Malformed },
        { "colour out of range",
          gpx("<wpt lat=\"1\" lon=\"1\"><extensions><ordo:colour>16</ordo:colour></extensions>"
              "</wpt>"),
          GpxFile::Malformed },
        { "not GPX", "<?xml version=\"1.0\"?><kml>" + fine + "</kml>", GpxFile::Malformed },
        { "junk after the document", gpx(fine) + "<gpx/>", GpxFile::Malformed },
        { "empty file", QByteArray(), GpxFile::Malformed },
    };

    WaypointSet set;
    Waypoint dock = makeWaypoint(QStringLiteral("Dock"), 5);
    ASSERT_EQ(set.addWaypoint(dock), WaypointSet::Done);
    // Snapshot of the stored waypoint file, compared after every case to prove the import wrote
    // nothing.
    const QByteArray stored = fileBytes(WaypointSet::filePath(WaypointSet::mainFileName));
    const QDir routes(SystemPaths::resolve(Route::SavedRouteFolderName()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = writeGpx(QStringLiteral("broken.gpx"), c.contents);
        GpxFile::ImportSummary summary;
        EXPECT_EQ(GpxFile::importFile(path, set, 0, summary), c.expected);
        EXPECT_EQ(set.waypointsCount(), 1);
        EXPECT_EQ(fileBytes(WaypointSet::filePath(WaypointSet::mainFileName)), stored);
        EXPECT_TRUE(routes.entryList(QDir::Files).isEmpty());
    }

    // A file too large is refused before it is read.
    const QString huge = writeGpx(QStringLiteral("huge.gpx"), gpx(fine));
    // resize pads the file past the limit. TooLarge shows the size is checked before any parsing.
    QFile(huge).resize(GpxFile::maxFileSize + 1);
    GpxFile::ImportSummary summary;
    EXPECT_EQ(GpxFile::importFile(huge, set, 0, summary), GpxFile::TooLarge);
    EXPECT_EQ(set.waypointsCount(), 1);
}

// The held Dock is at 5, 5 in 1e-7 degree units. The first imported Dock, at 0.0000005 degrees, is
// the same point and is skipped. The second Dock, at 1 degree, gets the name "Dock 2" and the
// latitude 1 × 1e7 = 10000000. Reef is new, so two are added.
TEST_F(GpxFileTest, ClashesAndTheLimit)
{
    WaypointSet set;
    Waypoint dock = makeWaypoint(QStringLiteral("Dock"), 5, 5);
    set.addWaypoint(dock);
    const QString path = writeGpx(
        QStringLiteral("clash.gpx"),
        gpx("<wpt lat=\"0.0000005\" lon=\"0.0000005\"><name>Dock</name></wpt>"
            "<wpt lat=\"1\" lon=\"1\"><name>Dock</name></wpt>"
            "<wpt lat=\"2\" lon=\"2\"><name>Reef</name></wpt>"
            "<trk><name>../../escape</name><trkseg><trkpt lat=\"1\" lon=\"1\"/></trkseg></trk>"));
    GpxFile::ImportSummary summary;
    ASSERT_EQ(GpxFile::importFile(path, set, 0, summary), GpxFile::Done);
    EXPECT_EQ(summary.waypointsAdded, 2); // the first is the Dock already held
    Waypoint found;
    EXPECT_EQ(set.getWaypoint(QStringLiteral("Dock 2"), found), WaypointSet::Done);
    EXPECT_EQ(found.lat, 10000000);
    // The slashes of the track name become underscores, so the route stays among the user routes
    // and no file appears higher in the sandbox.
    EXPECT_EQ(summary.routes, QStringList { ".._.._escape" });
    EXPECT_TRUE(Route::FileExists(Route::UserRoute, QStringLiteral(".._.._escape")));
    EXPECT_FALSE(QFile::exists(sandbox.root() + QStringLiteral("/system/escape.cbr")));

    // A second import of the track makes no second route.
    GpxFile::ImportSummary again;
    ASSERT_EQ(GpxFile::importFile(path, set, 0, again), GpxFile::Done);
    EXPECT_TRUE(again.routes.isEmpty());
    // The track already stored is counted as held instead of being made again.
    EXPECT_EQ(again.routesHeld, 1);

    QVector<Waypoint> many;
    // 996 more waypoints bring the set to 999. The file then offers three, but only one fits under
    // the limit of 1000, and the other two are reported as left out.
    for (int i = 0; i < 996; ++i)
        many << makeWaypoint(QStringLiteral("W%1").arg(i), i);
    int added = 0;
    set.addWaypoints(many, added);
    ASSERT_EQ(set.waypointsCount(), 999);
    const QString more = writeGpx(QStringLiteral("more.gpx"),
                                  gpx("<wpt lat=\"3\" lon=\"3\"><name>A</name></wpt>"
                                      "<wpt lat=\"4\" lon=\"4\"><name>B</name></wpt>"
                                      "<wpt lat=\"5\" lon=\"5\"><name>C</name></wpt>"));
    GpxFile::ImportSummary limited;
    EXPECT_EQ(GpxFile::importFile(more, set, 0, limited), GpxFile::Done);
    EXPECT_EQ(limited.waypointsAdded, 1);
    EXPECT_EQ(limited.waypointsLeftOut, 2);
    EXPECT_EQ(set.waypointsCount(), 1000);
}

// Five route names that clash with each other or with the waypoint file once case is ignored or
// symbols are replaced. Export must still write six files that stay distinct after case folding,
// and each name that clashes gets " (2)" added.
TEST_F(GpxFileTest, EveryFileOfAnExportHasItsOwnNameOnACaseBlindCard)
{
    for (const char *name : { "waypoints", "Lake", "lake", "a:b", "a*b" }) {
        Route route;
        ASSERT_EQ(route.initialize(Route::UserRoute, QString::fromLatin1(name)), Route::Done);
        route.logData(trackPoint(1), localTime(6, 0, 0));
        ASSERT_EQ(route.closeRouteFile(), Route::Done);
    }
    WaypointSet set;
    Waypoint dock = makeWaypoint(QStringLiteral("Dock"), 5);
    ASSERT_EQ(set.addWaypoint(dock), WaypointSet::Done);

    GpxFile::ExportSummary summary;
    ASSERT_EQ(GpxFile::exportAll(set, card, utcOffset, summary), GpxFile::Done);
    EXPECT_EQ(summary.waypoints, 1);
    EXPECT_EQ(summary.routes.size(), 5);
    EXPECT_TRUE(summary.failedRoutes.isEmpty());
    const QStringList files = QDir(card).entryList(QDir::Files);
    QSet<QString> folded;
    for (const QString &file : files)
        folded.insert(file.toCaseFolded());
    EXPECT_EQ(folded.size(), 6) << files.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(fileBytes(card + QStringLiteral("/waypoints.gpx")).contains("<name>Dock</name>"));
    EXPECT_TRUE(fileBytes(card + QStringLiteral("/waypoints (2).gpx"))
                    .contains("<name>waypoints</name>"));
    // Lake and lake fold to one name, so one of them is written with the suffix.
    EXPECT_TRUE(fileBytes(card + QStringLiteral("/lake (2).gpx")).contains("<name>lake</name>"));
    // a:b and a*b both become a-b on the card, so one of them takes the suffix.
    EXPECT_TRUE(fileBytes(card + QStringLiteral("/a-b (2).gpx")).contains("<name>a:b</name>"));
}

// Bay's route file gets 100 stray bytes appended, and a folder takes the place of Reef.gpx.
// exportAll must report a failure, list Bay as exported and Reef as failed, and leave Bay's
// damaged file byte-for-byte as it was.
TEST_F(GpxFileTest, AFailedRouteIsReportedTheOthersGoOnAndRouteFilesAreOnlyRead)
{
    for (const char *name : { "Bay", "Reef" }) {
        Route route;
        route.initialize(Route::UserRoute, QString::fromLatin1(name));
        route.logData(trackPoint(1), localTime(6, 0, 0));
        ASSERT_EQ(route.closeRouteFile(), Route::Done);
    }
    const QString bayFile = Route::FilePathName(Route::UserRoute, QStringLiteral("Bay"));
    {
        QFile file(bayFile);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(100, '\x5A')); // a cut while appending
    }
    const QByteArray bay = fileBytes(bayFile);
    // The card refuses one file: a folder stands where it goes.
    ASSERT_TRUE(QDir().mkpath(card + QStringLiteral("/Reef.gpx")));

    WaypointSet set;
    GpxFile::ExportSummary summary;
    EXPECT_NE(GpxFile::exportAll(set, card, utcOffset, summary), GpxFile::Done);
    EXPECT_EQ(summary.routes, QStringList { "Bay" });
    EXPECT_EQ(summary.failedRoutes, QStringList { "Reef" });
    EXPECT_EQ(fileBytes(bayFile), bay);
}

// A year before 1900 cannot be stored in a segment, so it becomes year 0. Export writes midnight
// local time on 1 January 1900, shifted by the offset to 05:00Z, and a second import of that file
// must also succeed.
TEST_F(GpxFileTest, AYearBefore1900NeitherWrapsNorBlocksTheWayBack)
{
    const QString old = writeGpx(
        QStringLiteral("old.gpx"),
        gpx("<trk><name>Old</name><trkseg>"
            "<trkpt lat=\"46.1\" lon=\"-93.1\"><time>1850-06-01T12:00:00Z</time></trkpt>"
            "<trkpt lat=\"46.2\" lon=\"-93.2\"><time>1850-06-01T12:00:01Z</time></trkpt>"
            "</trkseg></trk>"));
    WaypointSet set;
    GpxFile::ImportSummary summary;
    ASSERT_EQ(GpxFile::importFile(old, set, utcOffset, summary), GpxFile::Done);
    ASSERT_EQ(summary.routes, QStringList { "Old" });
    Route route;
    ASSERT_EQ(route.load(Route::UserRoute, QStringLiteral("Old")), Route::Done);
    EXPECT_EQ(route.lockSegment(0)->year, 0); // 1900, the first year a segment holds
    route.unlockSegment();

    ASSERT_EQ(GpxFile::exportRoute(QStringLiteral("Old"), card, utcOffset), GpxFile::Done);
    const QByteArray text = fileBytes(card + QStringLiteral("/Old.gpx"));
    EXPECT_TRUE(text.contains("<time>1900-01-01T05:00:00Z</time>")) << text.toStdString();
    EXPECT_FALSE(text.contains("<time></time>"));
    QFile::remove(Route::FilePathName(Route::UserRoute, QStringLiteral("Old")));
    GpxFile::ImportSummary again;
    EXPECT_EQ(GpxFile::importFile(card + QStringLiteral("/Old.gpx"), set, utcOffset, again),
              GpxFile::Done);
    EXPECT_EQ(again.routes, QStringList { "Old" });
}

// Characters a card cannot take become dashes, colons and path separators included, and a name of
// ".." becomes "route".
TEST_F(GpxFileTest, CardNamesAndNoCard)
{
    struct Case
    {
        const char *name;
        const char *file;
    };
    for (const Case &c :
         { Case { "~ 2021-01-18 15:00:00", "~ 2021-01-18 15-00-00" }, Case { "a/b\\c", "a-b-c" },
           Case { "..", "route" }, Case { "Lac?*", "Lac--" } })
        EXPECT_EQ(GpxFile::cardFileName(QString::fromLatin1(c.name)), QString::fromLatin1(c.file));

    WaypointSet set;
    EXPECT_EQ(GpxFile::exportRoute(QStringLiteral("none"), card, 0), GpxFile::NoSuchRoute);
    // With the card pulled the folder path is empty, and both export and import report NoCard
    // instead of writing elsewhere.
    CardSlot::pull();
    EXPECT_TRUE(GpxFile::cardFolder().isEmpty());
    EXPECT_EQ(GpxFile::exportWaypoints(set, GpxFile::cardFolder()), GpxFile::NoCard);
    GpxFile::ImportSummary summary;
    EXPECT_EQ(GpxFile::importFolder(GpxFile::cardFolder(), set, 0, summary), GpxFile::NoCard);
}

} // namespace

// Import recognises tracks it already stored. The same track twice in one file makes one route and
// one held. A different track with the same name becomes "Bay 2", and an exported Bay.gpx matches
// the stored Bay.
TEST_F(GpxFileTest, ImportingTheSameFilesAgainDuplicatesNothing)
{
    const QByteArray track = "<trk><name>Bay</name><trkseg>"
                             "<trkpt lat=\"46.1\" lon=\"-93.1\"/><trkpt lat=\"46.2\" lon=\"-93.2\"/>"
                             "</trkseg></trk>";
    writeGpx(QStringLiteral("a.gpx"),
             gpx("<wpt lat=\"46\" lon=\"-93\"><name>Dock</name></wpt>" + track + track));
    WaypointSet set;
    GpxFile::ImportSummary first;
    ASSERT_EQ(GpxFile::importFolder(card, set, 0, first), GpxFile::Done);
    EXPECT_EQ(first.routes, QStringList { "Bay" }) << "the same track twice in one file";
    EXPECT_EQ(first.routesHeld, 1);
    EXPECT_EQ(first.waypointsAdded, 1);

    // The same again, with a track of that name but other points, and the
    // route exported and found on the card.
    writeGpx(QStringLiteral("b.gpx"),
             gpx("<trk><name>Bay</name><trkseg><trkpt lat=\"47\" lon=\"-93\"/></trkseg></trk>"));
    ASSERT_EQ(GpxFile::exportRoute(QStringLiteral("Bay"), card, 0), GpxFile::Done);
    GpxFile::ImportSummary second;
    ASSERT_EQ(GpxFile::importFolder(card, set, 0, second), GpxFile::Done);
    EXPECT_EQ(second.routes, QStringList { "Bay 2" });
    // a.gpx gives two held tracks and Bay.gpx gives one, while b.gpx makes the new route, so 3 are
    // held.
    EXPECT_EQ(second.routesHeld, 3);
    EXPECT_EQ(second.waypointsAdded, 0);
    EXPECT_EQ(set.waypointsCount(), 1);

    GpxFile::ImportSummary third;
    ASSERT_EQ(GpxFile::importFolder(card, set, 0, third), GpxFile::Done);
    EXPECT_TRUE(third.routes.isEmpty());
    // On the third pass all four tracks in the three files are already stored.
    EXPECT_EQ(third.routesHeld, 4);
}

// With allowances of 2 waypoints, 2 tracks and 3 points, T1 takes two points and T2 gets the last
// one, so one point is left out. T3 is not started and counts as one track left out, and its
// points are not counted as points left out. The parse uses up the allowance.
TEST(GpxImportBounds, KeepsWhatTheAllowanceHoldsAndCountsTheRest)
{
    QByteArray body;
    for (int i = 1; i <= 3; ++i)
        body += QStringLiteral("<wpt lat=\"%1\" lon=\"1\"><name>W%1</name></wpt>").arg(i).toUtf8();
    for (int i = 1; i <= 3; ++i)
        body += QStringLiteral("<trk><name>T%1</name><trkseg><trkpt lat=\"%1\" lon=\"2\"/>"
                               "<trkpt lat=\"%1\" lon=\"3\"/></trkseg></trk>")
                    .arg(i)
                    .toUtf8();
    QByteArray document = "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">" + body + "</gpx>";
    GpxFile::Allowance allowance;
    allowance.waypoints = 2;
    allowance.tracks = 2;
    allowance.points = 3;
    QBuffer buffer(&document);
    buffer.open(QIODevice::ReadOnly);
    GpxFile::Contents contents;
    ASSERT_EQ(GpxFile::parse(&buffer, contents, allowance), GpxFile::Done);
    EXPECT_EQ(contents.waypoints.size(), 2);
    EXPECT_EQ(contents.waypointsLeftOut, 1);
    ASSERT_EQ(contents.tracks.size(), 2);
    EXPECT_EQ(contents.tracks[1].segments[0].size(), 1) << "the points ran out in T2";
    EXPECT_EQ(contents.pointsLeftOut, 1);
    EXPECT_EQ(contents.tracksLeftOut, 1) << "T3";
    EXPECT_EQ(allowance.waypoints, 0);
    EXPECT_EQ(allowance.tracks, 0);
    EXPECT_EQ(allowance.points, 0);

    // A broken file takes nothing from the allowance.
    QByteArray broken = "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">" + body;
    QBuffer brokenBuffer(&broken);
    brokenBuffer.open(QIODevice::ReadOnly);
    GpxFile::Allowance fresh;
    const GpxFile::Allowance before = fresh;
    EXPECT_EQ(GpxFile::parse(&brokenBuffer, contents, fresh), GpxFile::Malformed);
    EXPECT_EQ(fresh.points, before.points);
    EXPECT_EQ(fresh.waypoints, before.waypoints);
}

// Two files more than the limit, with zero-padded names so they sort in order. Progress reports
// run 0 to the limit minus one against a total held at the limit, and the two extra files are
// counted as left out.
TEST_F(GpxFileTest, OneImportReadsAtMostItsFiles)
{
    const int files = GpxFile::maxImportFiles + 2;
    for (int i = 0; i < files; ++i)
        writeGpx(QStringLiteral("%1.gpx").arg(i, 3, 10, QLatin1Char('0')),
                 gpx(QStringLiteral("<wpt lat=\"1\" lon=\"%1\"><name>W</name></wpt>")
                         .arg(i)
                         .toUtf8()));
    WaypointSet set;
    GpxFile::ImportSummary summary;
    int reports = 0;
    QVector<Waypoint> waypoints;
    ASSERT_EQ(GpxFile::importRoutes(card, 0, waypoints, summary,
                                    [&](int read, int all) {
                                        EXPECT_EQ(read, reports++);
                                        EXPECT_EQ(all, GpxFile::maxImportFiles);
                                    }),
              GpxFile::Done);
    EXPECT_EQ(reports, GpxFile::maxImportFiles);
    EXPECT_EQ(summary.filesLeftOut, 2);
    // Every file holds a waypoint named W at a different position, so the first keeps W and the
    // others are numbered.
    ASSERT_EQ(GpxFile::addWaypoints(set, waypoints, summary), GpxFile::Done);
    EXPECT_EQ(summary.waypointsAdded, GpxFile::maxImportFiles);
    // One name, numbered on: the last is "W 64".
    Waypoint last;
    EXPECT_EQ(set.getWaypoint(QStringLiteral("W %1").arg(GpxFile::maxImportFiles), last),
              WaypointSet::Done);
}

// A GPX file outside the card, reached through a link, must not be read: both a linked file and a
// linked card folder give CannotOpen and no waypoint.
TEST_F(GpxFileTest, LinksOnTheCardAreNotFollowed)
{
    // A GPX file elsewhere on the unit, reached by a link as a file and as
    // the card's GPX folder.
    const QString outside = sandbox.root() + QStringLiteral("/elsewhere");
    QDir().mkpath(outside);
    QFile secret(outside + QStringLiteral("/secret.gpx"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write(gpx("<wpt lat=\"1\" lon=\"1\"><name>Secret</name></wpt>"));
    secret.close();
    ASSERT_TRUE(QFile::link(secret.fileName(), card + QStringLiteral("/link.gpx")));

    WaypointSet set;
    GpxFile::ImportSummary summary;
    EXPECT_EQ(GpxFile::importFolder(card, set, 0, summary), GpxFile::CannotOpen);
    EXPECT_EQ(set.waypointsCount(), 0);

    ASSERT_TRUE(QDir(card).removeRecursively());
    ASSERT_TRUE(QFile::link(outside, card));
    EXPECT_EQ(GpxFile::importFolder(card, set, 0, summary), GpxFile::CannotOpen);
    EXPECT_EQ(set.waypointsCount(), 0);
}

namespace {
// A file that raises the cancel flag once a given number of its bytes were
// read, as power-off does in the middle of an import, and counts the reads
// asked of it after that.
class CancellingFile : public QBuffer
{
public:
    // The bytes are copied into a member first so the buffer refers to storage that lives as long
    // as the object.
    CancellingFile(const QByteArray &bytes, qint64 cancelAt, std::atomic<bool> &cancel)
        : m_bytes(bytes)
        , m_cancelAt(cancelAt)
        , m_cancel(cancel)
    {
        setBuffer(&m_bytes);
        open(QIODevice::ReadOnly);
    }
    int readsAfterCancel = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Counting comes before the read, so the read that raises the flag is not itself counted.
        readsAfterCancel += m_cancel ? 1 : 0;
        const qint64 n = QBuffer::readData(data, maxSize);
        // The flag goes up once the position has reached the given byte. A value past the end of
        // the data never raises it.
        if (pos() >= m_cancelAt)
            m_cancel = true;
        return n;
    }

private:
    QByteArray m_bytes;
    qint64 m_cancelAt;
    std::atomic<bool> &m_cancel;
};
} // namespace

// Two 4 MiB documents: one of many track points, and one that begins with a single skipped element
// as large as the rest. With the cancel point past the end, both parse fully. Cut at 1 MiB, the
// parser must return Cancelled within cancelCheckBytes of that point, read nothing more, keep no
// track and use none of the allowance.
TEST(GpxCancel, ParsingStopsAtTheNextPieceOfTheFile)
{
    QByteArray body = "<trk><name>Long</name><trkseg>";
    while (body.size() < 4 * 1024 * 1024)
        body += "<trkpt lat=\"46.5\" lon=\"-93.6\"><time>2025-02-14T11:00:00Z</time></trkpt>";
    body += "</trkseg></trk>";
    // One unknown element as large as the rest: the parser skips it whole.
    const QByteArray skipped = "<extensions>" + QByteArray(4 * 1024 * 1024, 'x') + "</extensions>";
    const struct
    {
        const char *name;
        QByteArray document;
    } cases[] = {
        { "many points", "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">" + body + "</gpx>" },
        { "one huge element",
          "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">" + skipped + body + "</gpx>" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> cancel { false };
        CancellingFile whole(c.document, c.document.size() + 1, cancel);
        GpxFile::Contents contents;
        GpxFile::Allowance allowance;
        ASSERT_EQ(GpxFile::parse(&whole, contents, allowance, &cancel), GpxFile::Done);
        ASSERT_FALSE(contents.tracks.isEmpty());

        cancel = false;
        CancellingFile cut(c.document, 1024 * 1024, cancel);
        GpxFile::Contents none;
        GpxFile::Allowance untouched;
        EXPECT_EQ(GpxFile::parse(&cut, none, untouched, &cancel), GpxFile::Cancelled);
        EXPECT_EQ(cut.readsAfterCancel, 0);
        EXPECT_LT(cut.pos(), 1024 * 1024 + GpxFile::cancelCheckBytes);
        EXPECT_TRUE(none.tracks.isEmpty());
        EXPECT_EQ(untouched.points, GpxFile::Allowance().points);
    }
}

// Each file holds a waypoint and a track. The callback raises the flag after the first file, so
// route A stays stored, B is never made, and no waypoint is handed back for adding.
TEST_F(GpxFileTest, ACancelledImportKeepsTheRoutesMadeAndTakesNoWaypoint)
{
    for (const char *name : { "A", "B" })
        writeGpx(QStringLiteral("%1.gpx").arg(QLatin1String(name)),
                 gpx(QStringLiteral("<wpt lat=\"1\" lon=\"2\"><name>W%1</name></wpt>"
                                    "<trk><name>%1</name><trkseg><trkpt lat=\"1\" lon=\"2\"/>"
                                    "<trkpt lat=\"1\" lon=\"3\"/></trkseg></trk>")
                         .arg(QLatin1String(name))
                         .toUtf8()));
    std::atomic<bool> cancel { false };
    GpxFile::ImportSummary summary;
    QVector<Waypoint> waypoints;
    // Power-off comes once the first file is in.
    EXPECT_EQ(GpxFile::importRoutes(
                  card, 0, waypoints, summary, [&](int read, int) { cancel = read == 1; },
                  &cancel),
              GpxFile::Cancelled);
    EXPECT_EQ(summary.routes, QStringList { "A" });
    EXPECT_TRUE(Route::FileExists(Route::UserRoute, QStringLiteral("A")));
    EXPECT_FALSE(Route::FileExists(Route::UserRoute, QStringLiteral("B")));
    EXPECT_TRUE(waypoints.isEmpty());
}

TEST_F(GpxFileTest, ACancelledExportLeavesTheCardsFilesAsTheyWere)
{
    for (const char *name : { "Bay", "Reef" }) {
        Route route;
        ASSERT_EQ(route.initialize(Route::UserRoute, QString::fromLatin1(name)), Route::Done);
        for (int i = 0; i < 2000; ++i)
            route.logData(trackPoint(i), localTime(6, i / 60, i % 60));
        ASSERT_EQ(route.closeRouteFile(), Route::Done);
    }
    const QByteArray older = gpx("<trk><name>Bay</name></trk>");
    writeGpx(QStringLiteral("Bay.gpx"), older);
    WaypointSet set;
    std::atomic<bool> cancel { true };
    GpxFile::ExportSummary summary;
    EXPECT_EQ(GpxFile::exportAll(set, card, utcOffset, summary, &cancel), GpxFile::Cancelled);
    EXPECT_TRUE(summary.routes.isEmpty());
    EXPECT_EQ(fileBytes(card + QStringLiteral("/Bay.gpx")), older);
    // The waypoints went first and whole; no route file, nothing half made.
    EXPECT_EQ(QDir(card).entryList(QDir::Files | QDir::Hidden),
              QStringList({ "Bay.gpx", "waypoints.gpx" }));
}
