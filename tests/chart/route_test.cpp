/*
 * Exercises the route code through its public calls and through the raw bytes of its files, with
 * each segment taking 1024 bytes on disk. The first tests pin the segment checksum, key, name,
 * time and packed point layout. The rest run under the SandboxTest fixture: points are logged with
 * logData, written by sync and closeRouteFile, and checked by loading a fresh Route or reading the
 * file directly. A route opened with initialize records and may repair or set aside its file,
 * while one opened with load only shows it and leaves the file untouched. Every lockSegment that
 * returns a segment is paired with unlockSegment, because while that lock is held another thread's
 * logging and closing answer Busy.
 */
#include "chart/route.h"
#include "chartfixture.h"
#include "platform/systempaths.h"

#include <QDateTime>
#include <QDir>

#include <cstring>
#include <set>
#include <thread>

namespace {

// Converts calendar fields to struct tm conventions (years since 1900, zero-based month) and
// leaves every other field zero. For example, 2021, 1, 18 gives tm_year 121 and tm_mon 0.
tm localTime(int year, int month, int day, int hour, int minute, int second)
{
    tm time {};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

// Each index gives its own point: latitude rises by 100 and longitude falls by 50 per step, and
// speed cycles from 0 to 19. Point 3 is lat 450000300, lon -930000150, speed 3. storedPoints tells
// points apart by latitude alone, so each index must have a different latitude.
RouteData point(int i)
{
    RouteData data;
    data.lat = 450000000 + i * 100;
    data.lon = -930000000 - i * 50;
    data.setSpeed(float(i % 20));
    return data;
}

// Every logged point carries this time, and a live route opened at it is saved as "~ 2021-01-18
// 15:00:00".
const tm january18 = localTime(2021, 1, 18, 15, 0, 0);

// Logs `count` points, numbered from `first`.
void logPoints(Route &route, int count, int first = 0)
{
    // An ASSERT failure here returns only from this helper. The streamed index names the point
    // that was refused.
    for (int i = first; i < first + count; ++i)
        ASSERT_EQ(route.logData(point(i), january18), Route::Done) << i;
}

// A route file of whole segments, each full, the first opened at `start`,
// the next ones a second apart.
QByteArray segmentsFile(int count, const tm &start, bool badFirstChecksum = false)
{
    QByteArray bytes;
    for (int s = 0; s < count; ++s) {
        RouteSegment segment;
        // Segments are numbered from 0 in file order.
        segment.number = uint16_t(s);
        segment.setDateTime(start);
        // Each segment opens one second after the previous one, wrapping at 60. With start second
        // 0, segment 1 gets second 1, and the live-route naming test relies on that when the first
        // segment is damaged.
        segment.second = uint8_t((start.tm_sec + s) % 60);
        segment.setName(QStringLiteral("full"));
        // Filled to maxNumPositions, so every segment in the file is full.
        for (int p = 0; p < RouteSegment::maxNumPositions(); ++p)
            segment.addPoint(point(p));
        // The checksum is flipped after seal so that the sealed values no longer match and the
        // first segment fails isValid.
        segment.seal();
        if (s == 0 && badFirstChecksum)
            segment.checksum ^= 1;
        // The file format is the struct's memory image, copied byte for byte.
        bytes += QByteArray(reinterpret_cast<const char *>(&segment), sizeof segment);
    }
    return bytes;
}

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    // Creates the parent folder so the open below can succeed in a fresh sandbox.
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString savedRoutePath(const QString &fileName)
{
    // This is where closing the live route puts it, under its start-time name.
    return SystemPaths::resolve(Route::SavedRouteFolderName()) + QLatin1Char('/') + fileName;
}

TEST(RouteSegment, ChecksumAndValidity)
{
    // Checks crc16 against a fixed expected result for the nine ASCII digits.
    EXPECT_EQ(RouteSegment::crc16("123456789", 9), 0x95E3);

    RouteSegment segment;
    segment.addPoint(point(1));
    // A segment that has never been sealed has key 0 and is not valid.
    EXPECT_FALSE(segment.isValid()); // open: no key yet
    segment.seal();
    EXPECT_TRUE(segment.isValid());
    EXPECT_EQ(segment.segmentKey, 0x5A94);
    // Changing one bit of a point after sealing breaks validity, so the seal covers the point
    // data.
    segment.points[0].lat ^= 1;
    EXPECT_FALSE(segment.isValid());
    // seal(true) stores the other key value, and the segment is valid again with it.
    segment.seal(true);
    EXPECT_EQ(segment.segmentKey, 0xA549);
    EXPECT_TRUE(segment.isValid());
}

TEST(RouteSegment, NameAndTimeFields)
{
    RouteSegment segment;
    // 27 bytes and a two-byte character: the character does not fit and is
    // not split.
    segment.setName(QString(27, QLatin1Char('a')) + QStringLiteral("\u00e9t\u00e9"));
    EXPECT_EQ(segment.getName(), QString(27, QLatin1Char('a')));
    segment.setName(QStringLiteral("Lac \u00e0 l'\u00e9pinette"));
    EXPECT_EQ(segment.getName(), QStringLiteral("Lac \u00e0 l'\u00e9pinette"));

    segment.setDateTime(january18);
    // Reads the struct's bytes to pin the layout: hour at byte 7, day at byte 8, zero-based month
    // at byte 9.
    const auto *bytes = reinterpret_cast<const uint8_t *>(&segment);
    EXPECT_EQ(bytes[7], 15); // hour
    EXPECT_EQ(bytes[8], 18); // day
    EXPECT_EQ(bytes[9], 0); // January
    // The year is stored low byte first as years since 1900: 121 is 2021.
    EXPECT_EQ(bytes[10] | bytes[11] << 8, 121);
    // Saved route names are "~ " followed by the start time and the file extension.
    EXPECT_EQ(Route::MakeSavedRouteName(january18), QStringLiteral("~ 2021-01-18 15:00:00.cbr"));
}

TEST(RouteData, PackedFields)
{
    struct Case
    {
        float value;
        float speed; // read back as speed
        float depth; // and as depth or temperature
    };
    // Values are rounded to tenths, not truncated: 12.34 gives 12.3 and 12.35 gives 12.4. Speed
    // saturates at 204.7 and depth and temperature at 102.3. Negative values and NaN read back as
    // 0.
    const Case cases[] = {
        { 12.34f, 12.3f, 12.3f },
        { 12.35f, 12.4f, 12.4f },
        { 0.05f, 0.1f, 0.1f },
        { 150.0f, 150.0f, 102.3f },
        { 500.0f, 204.7f, 102.3f },
        { -1.0f, 0.0f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        RouteData data;
        data.setSpeed(c.value);
        data.setDepth(c.value);
        data.setWaterTemperature(c.value);
        EXPECT_FLOAT_EQ(data.speed(), c.speed);
        EXPECT_FLOAT_EQ(data.depth(), c.depth);
        EXPECT_FLOAT_EQ(data.waterTemperature(), c.depth);
    }
    RouteData data;
    data.setSpeed(0.1f);
    data.setDepth(0.1f);
    data.setWaterTemperature(0.1f);
    data.setDifferential(true);
    // 0.1 is stored as the raw value 1 in each field: speed at bit 0, depth at bit 11, temperature
    // at bit 21, and the differential flag at bit 31. Speed therefore has 11 bits (2047 tenths is
    // 204.7), and depth and temperature have 10 bits each (1023 tenths is 102.3).
    EXPECT_EQ(data.packed, 1u | 1u << 11 | 1u << 21 | 1u << 31);
}

TEST_F(SandboxTest, RouteSegmentsShareAPointAndFillTheFile)
{
    Route route;
    ASSERT_EQ(route.initialize(Route::UserRoute, QStringLiteral("Bay")), Route::Done);
    // Sixty points fill the first segment, yet the file does not exist yet: a segment is written
    // only once the next one opens.
    logPoints(route, 60);
    ASSERT_EQ(route.getNumSegments(), 1);
    EXPECT_FALSE(Route::FileExists(Route::UserRoute, QStringLiteral("Bay")));

    // The 61st point opens segment 1, which starts with a copy of point 59 so the track has no gap
    // between segments.
    logPoints(route, 1, 60); // the 61st
    ASSERT_EQ(route.getNumSegments(), 2);
    const RouteSegment *second = route.lockSegment(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->number, 1);
    EXPECT_EQ(second->numPoints, 2);
    EXPECT_TRUE(second->points[0] == point(59));
    EXPECT_TRUE(second->points[1] == point(60));
    // The bounds cover the copied point as well. Latitude grows with the index, so the minimum
    // comes from point 59; longitude falls, so the minimum comes from point 60.
    EXPECT_EQ(second->minLat, point(59).lat);
    EXPECT_EQ(second->maxLat, point(60).lat);
    EXPECT_EQ(second->minLon, point(60).lon);
    route.unlockSegment();

    // Only the full first segment has been written, sealed and carrying the route's name.
    const QByteArray file = fileBytes(Route::FilePathName(Route::UserRoute, QStringLiteral("Bay")));
    ASSERT_EQ(file.size(), 1024);
    RouteSegment stored;
    std::memcpy(&stored, file.constData(), sizeof stored);
    EXPECT_TRUE(stored.isValid());
    EXPECT_EQ(stored.numPoints, 60);
    EXPECT_EQ(stored.getName(), QStringLiteral("Bay"));

    EXPECT_EQ(route.lockSegment(2), nullptr);
    EXPECT_EQ(route.getNumSegments(), 2); // the mutex was given back
}

TEST_F(SandboxTest, ReopenedRouteStartsANewSegment)
{
    {
        Route route;
        route.initialize(Route::UserRoute, QStringLiteral("Bay"));
        logPoints(route, 3);
        // Closing with three points leaves one partly filled segment in the file.
        ASSERT_EQ(route.closeRouteFile(), Route::Done);
    }
    Route reopened;
    ASSERT_EQ(reopened.initialize(Route::UserRoute, QStringLiteral("Bay")), Route::Done);
    ASSERT_EQ(reopened.getNumSegments(), 1);
    // The next point after reopening starts a new segment rather than adding to the reloaded
    // partial one.
    logPoints(reopened, 1, 3);
    ASSERT_EQ(reopened.getNumSegments(), 2);
    const RouteSegment *segment = reopened.lockSegment(1);
    EXPECT_EQ(segment->numPoints, 1); // no copy across the break
    EXPECT_TRUE(segment->points[0] == point(3));
    reopened.unlockSegment();
    ASSERT_EQ(reopened.closeRouteFile(), Route::Done);
    // Two segments of 1024 bytes each.
    EXPECT_EQ(fileBytes(Route::FilePathName(Route::UserRoute, QStringLiteral("Bay"))).size(), 2048);
}

TEST_F(SandboxTest, TrailingPartialSegmentIsDroppedAndAppendsStayAligned)
{
    const QString path = Route::FilePathName(Route::UserRoute, QStringLiteral("Bay"));
    // Tries trailing junk from 1 byte up to one byte short of a whole segment.
    for (int partial : { 1, 512, 1023 }) {
        SCOPED_TRACE(partial);
        writeFile(path, segmentsFile(2, january18) + QByteArray(partial, '\x5A'));
        Route route;
        ASSERT_EQ(route.initialize(Route::UserRoute, QStringLiteral("Bay")), Route::Done);
        // The trailing junk is not counted as a segment.
        EXPECT_EQ(route.getNumSegments(), 2);
        logPoints(route, 5);
        ASSERT_EQ(route.closeRouteFile(), Route::Done);

        const QByteArray file = fileBytes(path);
        // The new segment is written at offset 2048, over the junk, so the file ends as exactly
        // three valid segments.
        ASSERT_EQ(file.size(), 3 * 1024);
        for (int s = 0; s < 3; ++s) {
            RouteSegment segment;
            std::memcpy(&segment, file.constData() + s * 1024, sizeof segment);
            EXPECT_TRUE(segment.isValid()) << s;
        }
    }
}

TEST_F(SandboxTest, AppendCutAtAnyPointLosesOnlyThatSegment)
{
    const QString path = Route::FilePathName(Route::UserRoute, QStringLiteral("Bay"));
    // Steps through cut positions across one segment's 1024 bytes, 31 at a time.
    for (int cut = 0; cut < 1024; cut += 31) {
        SCOPED_TRACE(cut);
        QFile::remove(path);
        Route route;
        route.initialize(Route::UserRoute, QStringLiteral("Bay"));
        // Points 0 to 59 fill segment 0. Segment 1 holds the copy of 59 plus points 60 to 118, 60
        // points, so it is full but not yet written.
        logPoints(route, 119); // two full segments, the first written
        {
            // The file may hold only 1024 + cut bytes while this limit lives, so the append of
            // segment 1 stops part way.
            FileSizeLimit limit { rlim_t(1024 + cut) };
            // The second is appended now, and fails.
            EXPECT_EQ(route.logData(point(119), january18), Route::WriteFailed);
        }
        // The failed append leaves no torn bytes behind; the file is still exactly the first
        // segment.
        EXPECT_EQ(fileBytes(path).size(), 1024);
        {
            Route reloaded;
            ASSERT_EQ(reloaded.load(Route::UserRoute, QStringLiteral("Bay")), Route::Done);
            EXPECT_EQ(reloaded.getNumSegments(), 1);
        }
        // The failed segment is written by the next write, nothing lost.
        EXPECT_EQ(route.sync(), Route::Done);
        Route reloaded;
        ASSERT_EQ(reloaded.load(Route::UserRoute, QStringLiteral("Bay")), Route::Done);
        ASSERT_EQ(reloaded.getNumSegments(), 3);
        for (int i = 0; i < 3; ++i) {
            const RouteSegment *segment = reloaded.lockSegment(i);
            EXPECT_TRUE(segment->isValid()) << i;
            // The third segment holds the copy of point 118 and point 119.
            EXPECT_EQ(segment->numPoints, i < 2 ? 60 : 2) << i;
            reloaded.unlockSegment();
        }
    }
}

// The points a restart finds in a route file, as their latitudes.
std::set<int32_t> storedPoints(const QString &name)
{
    std::set<int32_t> lats;
    Route restarted;
    // A load failure yields an empty set, which makes holdsFirst fail for any positive count.
    if (restarted.load(Route::UserRoute, name) != Route::Done)
        return lats;
    for (int i = 0; i < restarted.getNumSegments(); ++i) {
        const RouteSegment *segment = restarted.lockSegment(i);
        // Points of invalid segments are skipped, so a torn or damaged block adds nothing.
        for (int p = 0; segment->isValid() && p < segment->pointCount(); ++p)
            lats.insert(segment->points[p].lat);
        restarted.unlockSegment();
    }
    return lats;
}

bool holdsFirst(const std::set<int32_t> &stored, int count)
{
    // True when the latitude of every point from 0 to count - 1 is present; a count of 0 is always
    // true.
    for (int i = 0; i < count; ++i)
        if (!stored.count(point(i).lat))
            return false;
    return true;
}

TEST_F(SandboxTest, ASyncStoresTheOpenSegment)
{
    const QString path = Route::FilePathName(Route::UserRoute, QStringLiteral("Bay"));
    Route route;
    route.initialize(Route::UserRoute, QStringLiteral("Bay"));
    EXPECT_EQ(route.sync(), Route::Done); // nothing logged, nothing written
    EXPECT_FALSE(QFile::exists(path));
    int logged = 0;
    // The counts cross the 60-point boundary: 65 and 70 put points in a second segment.
    for (const int points : { 7, 12, 60, 65, 70 }) {
        SCOPED_TRACE(points);
        logPoints(route, points - logged, logged);
        logged = points;
        ASSERT_EQ(route.sync(), Route::Done);
        // A cut now: what a restart finds is every point logged, in as many
        // segments as the route has.
        Route restarted;
        ASSERT_EQ(restarted.load(Route::UserRoute, QStringLiteral("Bay")), Route::Done);
        EXPECT_EQ(restarted.getNumSegments(), points <= 60 ? 1 : 2);
        const std::set<int32_t> stored = storedPoints(QStringLiteral("Bay"));
        // The copy of point 59 in segment 1 has the same latitude as the original, so the set
        // counts each logged point exactly once.
        EXPECT_EQ(int(stored.size()), points);
        EXPECT_TRUE(holdsFirst(stored, points));
    }
    // The route goes on in memory as if nothing was stored.
    const RouteSegment *open = route.lockSegment(1);
    // Syncing writes a copy but leaves the open segment unsealed in memory, with key 0.
    EXPECT_EQ(open->segmentKey, 0);
    route.unlockSegment();
    // Closed, the file is its segments and nothing after them.
    ASSERT_EQ(route.closeRouteFile(), Route::Done);
    EXPECT_EQ(fileBytes(path).size(), 2 * 1024);
    EXPECT_TRUE(holdsFirst(storedPoints(QStringLiteral("Bay")), logged));
}

// A power cut in the middle of a sync's write (the storage takes the first
// bytes of a segment and then nothing) loses at most the points that write
// was storing: the previous sync's copy is still whole.
TEST_F(SandboxTest, AWriteTornAtAnyPlaceLosesOnlyWhatItWasWriting)
{
    struct Case
    {
        const char *name;
        std::vector<int> syncedAt; // points logged at each sync before the cut
        int cutAt; // points logged when the cut sync (or segment's end) comes
    };
    const Case cases[] = {
        { "FirstCopy", {}, 20 },
        { "CopyAfterOneInItsPlace", { 20 }, 25 },
        { "CopyAfterOneInTheNextPlace", { 20, 25 }, 30 },
        { "EndOfASegmentCopiedInItsPlace", { 55 }, 61 },
        { "EndOfASegmentCopiedInTheNextPlace", { 50, 55 }, 61 },
        { "FirstCopyOfTheNextSegment", { 50, 55, 65 }, 70 },
    };
    // Cuts inside the first and the second segment written: in the key, the
    // header, the points, the name and the checksum.
    const int offsets[] = { 0, 1, 2, 27, 28, 500, 988, 1021, 1022, 1023 };
    const QString path = Route::FilePathName(Route::UserRoute, QStringLiteral("Bay"));
    for (const Case &c : cases) {
        // Places the cut inside either the first or the second segment-sized block the cut run
        // writes.
        for (const int second : { 0, 1024 }) {
            for (const int offset : offsets) {
                SCOPED_TRACE(testing::Message() << c.name << " cut at " << second + offset);
                QFile::remove(path);
                int stored = 0;
                {
                    Route route;
                    ASSERT_EQ(route.initialize(Route::UserRoute, QStringLiteral("Bay")),
                              Route::Done);
                    for (const int points : c.syncedAt) {
                        logPoints(route, points - stored, stored);
                        stored = points;
                        ASSERT_EQ(route.sync(), Route::Done);
                    }
                    // The cut is armed only after the earlier syncs, so their copies are complete.
                    route.setStorageCut(second + offset);
                    for (int i = stored; i < c.cutAt; ++i)
                        route.logData(point(i), january18);
                    // The sync the cut falls in; its result is ignored because it may fail.
                    route.sync();
                }
                const std::set<int32_t> found = storedPoints(QStringLiteral("Bay"));
                // Every point synced before the cut survives, and nothing appears that was never
                // logged.
                EXPECT_TRUE(holdsFirst(found, stored));
                EXPECT_LE(int(found.size()), c.cutAt);
            }
        }
    }
}

// A file written by the earlier layout (the open segment always in its own
// place) and one that holds a copy after its last segment both load.
TEST_F(SandboxTest, OldFilesAndFilesWithACopyAfterTheEndLoad)
{
    const QString path = Route::FilePathName(Route::UserRoute, QStringLiteral("Bay"));
    QByteArray bytes = segmentsFile(2, january18);
    // A copy of the last segment with 30 points, resealed so it is valid, and keeping segment
    // number 1.
    RouteSegment older;
    std::memcpy(&older, bytes.constData() + 1024, sizeof older);
    older.numPoints = 30;
    older.seal();
    for (const bool copyAfter : { false, true }) {
        SCOPED_TRACE(copyAfter);
        // With copyAfter, the older copy follows the last segment as a third valid block with the
        // same number.
        writeFile(path, copyAfter ? bytes + QByteArray(reinterpret_cast<const char *>(&older), 1024)
                                  : bytes);
        Route route;
        ASSERT_EQ(route.load(Route::UserRoute, QStringLiteral("Bay")), Route::Done);
        // The copy is not counted as a segment, and the last segment keeps its 60 points rather
        // than the copy's 30.
        ASSERT_EQ(route.getNumSegments(), 2);
        const RouteSegment *last = route.lockSegment(1);
        EXPECT_EQ(last->numPoints, 60);
        route.unlockSegment();
    }
}

TEST_F(SandboxTest, AnUnreadableRouteFileIsSetAsideNeverWrittenOver)
{
    const QString path = Route::FilePathName(Route::UserRoute, QStringLiteral("Bay"));
    // A read that fails: a folder where the file should be.
    ASSERT_TRUE(QDir().mkpath(path));
    QFile inside(path + QStringLiteral("/track"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();

    Route shown;
    EXPECT_EQ(shown.load(Route::UserRoute, QStringLiteral("Bay")), Route::ReadFailed);
    EXPECT_TRUE(QFileInfo(path).isDir()) << "loading to show must change nothing";

    Route route;
    // Opening to record reports ReadFailed and moves the unreadable entry aside to the path plus
    // ".damaged", contents and all.
    EXPECT_EQ(route.initialize(Route::UserRoute, QStringLiteral("Bay")), Route::ReadFailed);
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".damaged/track")));
    // Recording goes on into a new file at the original path: three points make one 1024-byte
    // segment.
    logPoints(route, 3);
    ASSERT_EQ(route.closeRouteFile(), Route::Done);
    EXPECT_EQ(fileBytes(path).size(), 1024);
}

TEST_F(SandboxTest, LoadingToShowOrExportNeverWrites)
{
    const QString path = Route::FilePathName(Route::UserRoute, QStringLiteral("Bay"));
    // Two segments followed by 100 junk bytes, which initialize would overwrite.
    const QByteArray stored = segmentsFile(2, january18) + QByteArray(100, '\x5A');
    writeFile(path, stored);
    Route route;
    ASSERT_EQ(route.load(Route::UserRoute, QStringLiteral("Bay")), Route::Done);
    EXPECT_EQ(route.getNumSegments(), 2);
    // A route opened with load refuses points.
    EXPECT_EQ(route.logData(point(1), january18), Route::NoRoute);
    EXPECT_EQ(route.sync(), Route::Done);
    EXPECT_EQ(route.closeRouteFile(), Route::Done);
    // The file is unchanged byte for byte, junk included.
    EXPECT_EQ(fileBytes(path), stored);
}

TEST(RouteSegment, TimesOutsideTheStoredYearsTakeTheNearestEnd)
{
    RouteSegment segment;
    tm time {};
    // A year before 1900 clamps to 1900-01-01 00:00:00.
    segment.setDateTime(localTime(1850, 6, 15, 12, 30, 10));
    segment.getDateTime(time);
    EXPECT_EQ(QString::asprintf("%d-%d-%d %d:%d:%d", time.tm_year + 1900, time.tm_mon + 1,
                                time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec),
              QStringLiteral("1900-1-1 0:0:0"));
    tm far = localTime(2021, 1, 18, 15, 0, 0);
    // tm_year 70000 is far past the last storable year, so the date clamps to 31 December 9999
    // (tm_mon 11).
    far.tm_year = 70000;
    segment.setDateTime(far);
    segment.getDateTime(time);
    EXPECT_EQ(time.tm_year + 1900, 9999);
    EXPECT_EQ(time.tm_mon, 11);
    EXPECT_EQ(time.tm_mday, 31);
}

TEST_F(SandboxTest, HostileRouteNamesAreRefused)
{
    // The file that "../escaped" would reach if the name were accepted.
    const QString outside = sandbox.root() + QStringLiteral("/escaped");
    const QString hostile[] = {
        QString(),
        QStringLiteral("."),
        QStringLiteral(".."),
        QStringLiteral("a/b"),
        QStringLiteral("../escaped"),
        QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
        QStringLiteral("/tmp/x"),
    };
    for (const QString &name : hostile) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(Route::isValidName(name));
        // A refused name has no file path at all.
        EXPECT_TRUE(Route::FilePathName(Route::UserRoute, name).isEmpty());
        Route route;
        // A route whose initialize refused the name answers NoRoute to logging and to closing.
        EXPECT_EQ(route.initialize(Route::UserRoute, name), Route::NoRoute);
        EXPECT_EQ(route.logData(point(1), january18), Route::NoRoute);
        EXPECT_EQ(route.closeRouteFile(), Route::NoRoute);
    }
    EXPECT_FALSE(QFile::exists(outside + QStringLiteral(".cbr")));
    // Dots inside a name, spaces and colons are accepted; only names such as "." and ".." as a
    // whole are refused, so "..a" is fine.
    for (const char *fine : { "..a", "my route", "~ 2021-01-18 15:00:00", "a.b" })
        EXPECT_TRUE(Route::isValidName(QString::fromLatin1(fine))) << fine;
}

TEST_F(SandboxTest, FullRouteRefusesPoints)
{
    writeFile(Route::FilePathName(Route::UserRoute, QStringLiteral("full")),
              segmentsFile(Route::maxSegments, january18));
    EXPECT_TRUE(Route::IsSavedRouteFull(Route::UserRoute, QStringLiteral("full")));
    Route route;
    // A full route still opens; it only refuses new points.
    ASSERT_EQ(route.initialize(Route::UserRoute, QStringLiteral("full")), Route::Done);
    EXPECT_TRUE(route.isFull());
    EXPECT_EQ(route.logData(point(1), january18), Route::Full);
}

TEST_F(SandboxTest, ClosingTheLiveRouteSavesItUnderItsStartTime)
{
    struct Case
    {
        const char *what;
        bool badChecksum;
        bool clash;
        QString expected;
    };
    const Case cases[] = {
        { "first segment's time", false, false, "~ 2021-01-18 15:00:00.cbr" },
        { "first damaged: the next one's time", true, false, "~ 2021-01-18 15:00:01.cbr" },
        { "name taken", false, true, "~ 2021-01-18 15:00:00 2.cbr" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs in its own Sandbox.
        Sandbox own;
        const QString live = Route::FilePathName(Route::LiveRoute, Route::LiveRouteName());
        // With a bad checksum, segment 0 is invalid, so the name comes from segment 1, which
        // opened one second later (15:00:01).
        writeFile(live, segmentsFile(2, january18, c.badChecksum));
        if (c.clash)
            writeFile(savedRoutePath(QStringLiteral("~ 2021-01-18 15:00:00.cbr")), "older");

        Route route;
        ASSERT_EQ(route.initialize(Route::LiveRoute, Route::LiveRouteName()), Route::Done);
        logPoints(route, 2);
        EXPECT_EQ(route.closeRouteFile(), Route::Done);
        EXPECT_FALSE(QFile::exists(live));
        // Both stored segments, the damaged one included, plus the new segment opened by the two
        // logged points.
        EXPECT_EQ(fileBytes(savedRoutePath(c.expected)).size(), 3 * 1024);
    }
}

TEST_F(SandboxTest, ClosingWithoutARoute)
{
    Route none;
    EXPECT_EQ(none.closeRouteFile(), Route::NoRoute);
    Route live;
    live.initialize(Route::LiveRoute, Route::LiveRouteName());
    EXPECT_EQ(live.closeRouteFile(), Route::NoLiveFile); // nothing logged, no file
}

TEST_F(SandboxTest, LoggingGivesUpWhileADrawingPassHoldsTheRoute)
{
    Route route;
    route.initialize(Route::UserRoute, QStringLiteral("Bay"));
    logPoints(route, 1);
    // This thread holds the lock, so the other thread's logData and closeRouteFile return Busy
    // instead of waiting; otherwise join would never return.
    ASSERT_NE(route.lockSegment(0), nullptr);
    int logged = 0;
    int closed = 0;
    std::thread other([&] {
        logged = route.logData(point(2), january18);
        closed = route.closeRouteFile();
    });
    other.join();
    route.unlockSegment();
    EXPECT_EQ(logged, Route::Busy);
    EXPECT_EQ(closed, Route::Busy);
}

TEST_F(SandboxTest, ARouteHeldByADrawingPassIsNotFull)
{
    // A busy route taken for a full one was closed by the route manager: the
    // live route saved away and started afresh, a user route's recording
    // stopped as if it had reached its limit.
    Route route;
    route.initialize(Route::LiveRoute, Route::LiveRouteName());
    logPoints(route, 1);
    ASSERT_NE(route.lockSegment(0), nullptr);
    bool full = true;
    // Asked from another thread while the lock is held, isFull answers false.
    std::thread other([&] { full = route.isFull(); });
    other.join();
    route.unlockSegment();
    EXPECT_FALSE(full);
}

} // namespace
