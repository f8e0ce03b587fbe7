/*
 * Tests the sounding log and the depth layer it feeds. GPS fixes with a depth go into a
 * CartridgeManager, and a DepthInfoCollectionWidget on that manager writes them as CSV logs with a
 * JSON side file, reads earlier logs back as history and fills the DepthLayerData that
 * rasterizeTile and the ChartViewer draw. DepthLogTest pairs one manager with one widget over a
 * temporary log directory and sends fixes one second apart. DepthLayerTileTest builds a layer
 * directly and rasterizes one zoom-16 tile with a ChartStyle each test edits. The viewer tests
 * need an OpenGL offscreen context and wait for the render thread to go idle before they read its
 * last frame.
 */
#include "chartdata.h"
#include "depthlayer.h"
#include "offscreencontext.h"
#include "soundinglog.h"
#include "tilerasterizer.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/chartsettings.h"
#include "navsdk/chartviewer.h"
#include "navsdk/depthinfocollection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

using namespace navsdk;
using namespace navsdk::testing;

namespace {

// Fixed UTC start for every fix sent by fix(); the log names the tests expect follow from it, so
// the first recorded fix at one second past it gives a name ending in 080001.
const QDateTime kStart(QDate(2026, 1, 17), QTime(8, 0), Qt::UTC);

// A colour as the RGB565 tiles hold it.
QColor in565(const QColor &c)
{
    // Putting the colour into a one-pixel RGB16 image and reading it back rounds it the way the
    // tiles do, so it can be compared exactly with tile pixels; an 8-bit colour would seldom match
    // after the 5-6-5 truncation.
    QImage pixel(1, 1, QImage::Format_RGB16);
    pixel.fill(c);
    return pixel.pixelColor(0, 0);
}

size_t countPoints(const DepthBlocks &blocks)
{
    // Sums the points over all blocks, so the counts in the tests do not depend on how the layer
    // groups its soundings into blocks.
    size_t n = 0;
    for (const auto &b : blocks)
        n += b->points.size();
    return n;
}

QByteArray readAll(const QString &path)
{
    // A missing or unreadable file gives an empty array, which QJsonDocument turns into an empty
    // object, so the JSON checks fail on their values instead of on a crash.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DepthLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a fresh logs directory inside the temporary root; if it cannot be made,
        // the ASSERT stops the test before anything runs.
        logDir = root.filePath("logs");
        ASSERT_TRUE(QDir().mkpath(logDir));
    }
    // One GPS fix with the sonar's depth, a second after the last one.
    void fix(double lat, double lon, double depthM)
    {
        // The post-increment makes the first fix fall on kStart itself and each later one a second
        // after the one before.
        manager.SetGPSPositionAndTime(GeographicPosition(lat, lon), kStart.addSecs(seconds++), 0,
                                      depthM);
    }
    // shown(false) gives the current recording's blocks and shown(true) the whole history; in the
    // tests below, after two recordings of two and one fixes, these hold 1 and 3 points.
    const DepthLayerData &layer() const { return *manager.GetChartData()->depth; }

    QTemporaryDir root;
    QString logDir;
    CartridgeManager manager;
    // Built from manager, so it must stay declared after it: members are constructed in
    // declaration order, and moving this line up would hand the widget a manager not yet
    // constructed.
    DepthInfoCollectionWidget collection { manager };
    int seconds = 0;
};

} // namespace

TEST_F(DepthLogTest, RecordsEachFixWithItsFieldsAndReadsItBack)
{
    // Recording information and point fields set before recording starts still reach the first
    // log: vessel, frequency and offset go to the JSON file, fix quality and speed into each row.
    EXPECT_EQ(collection.SetLogDirectory(logDir), 0);
    collection.AddRecordingInformation(eRecordingVessel, QStringLiteral("Ordo GPS"));
    collection.AddRecordingInformation(eRecordingFrequency, 200);
    collection.AddRecordingInformation(eRecordingTransducerOffset, 0.3);
    collection.AddPointField(ePointFixQuality, 2);
    collection.AddPointField(ePointSpeed, 1.5);

    // Sent before EnableRecording, it is neither written nor added to the layer, which is why the
    // layer holds two points at the end and not three.
    fix(46.25, -93.6, 7.3); // not recording yet
    collection.EnableRecording(true);
    fix(46.2500012, -93.6000034, 7.35);
    // A zero depth means no bottom: no row and no point, so only two of the three fixes sent while
    // recording come back.
    fix(46.2501, -93.6001, 0.0); // no bottom: no sounding
    collection.AddPointField(ePointWaterTemperature, 3.8);
    // A NaN does not clear the stored value, so the second row still reads 1.5 knots.
    collection.AddPointField(ePointSpeed, NAN); // ignored: the last speed stays
    fix(46.2502, -93.6002, 8.0);
    collection.EnableRecording(false);
    fix(46.2503, -93.6003, 9.0); // stopped

    const QString path = collection.GetCurrentLogPath();
    // The log is named after the UTC time of its first recorded sounding, kStart plus one second,
    // not after the fix sent before recording began.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("20260117-080001.csv"));
    std::vector<Sounding> read;
    QString error;
    ASSERT_TRUE(readSoundingLog(path, read, &error)) << error.toStdString();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].utcMs, kStart.addSecs(1).toMSecsSinceEpoch());
    EXPECT_NEAR(read[0].latitude, 46.2500012, 1e-7);
    EXPECT_NEAR(read[0].longitude, -93.6000034, 1e-7);
    EXPECT_DOUBLE_EQ(read[0].depthM, 7.35);
    // Temperature was set only after the first row, so that row reads NaN; fields persist once
    // set, so row two has 3.8 and still the earlier speed.
    EXPECT_TRUE(std::isnan(read[0].temperatureC));
    EXPECT_EQ(read[0].fixQuality, 2);
    EXPECT_DOUBLE_EQ(read[0].speedKn, 1.5);
    EXPECT_DOUBLE_EQ(read[1].temperatureC, 3.8);
    EXPECT_DOUBLE_EQ(read[1].speedKn, 1.5);
    EXPECT_EQ(countPoints(layer().shown(false)), 2u);

    // The JSON side file shares the CSV's base name and holds the recording information.
    const QJsonObject info
        = QJsonDocument::fromJson(readAll(logDir + "/20260117-080001.json")).object();
    EXPECT_EQ(info.value("vessel").toString(), QStringLiteral("Ordo GPS"));
    EXPECT_DOUBLE_EQ(info.value("frequencyKHz").toDouble(), 200);
    EXPECT_DOUBLE_EQ(info.value("transducerOffsetM").toDouble(), 0.3);
}

TEST_F(DepthLogTest, EachRecordingIsANewLogAndTheHistoryKeepsThemAll)
{
    collection.SetLogDirectory(logDir);
    collection.EnableRecording(true);
    // First recording: two fixes; after the stop and restart the second recording gets one.
    fix(46.25, -93.6, 5);
    fix(46.26, -93.6, 6);
    collection.EnableRecording(false);
    collection.EnableRecording(true);
    fix(46.27, -93.6, 7);
    // Restarting recording begins a new current log, so the current view holds only its one point
    // while the history keeps all three.
    EXPECT_EQ(countPoints(layer().shown(false)), 1u);
    EXPECT_EQ(countPoints(layer().shown(true)), 3u);
    // Rows reach the file on the log's own thread; without this wait the directory listing could
    // run before the second file exists.
    collection.WaitForLogSync(); // written on the log's thread
    EXPECT_EQ(QDir(logDir).entryList({ "*.csv" }).size(), 2);

    // A unit started later reads both logs for its history.
    CartridgeManager later;
    // A second manager and widget on the same directory: setting the directory reads the existing
    // logs into history only, so the current view stays empty.
    DepthInfoCollectionWidget reader(later);
    EXPECT_EQ(reader.SetLogDirectory(logDir), 0);
    EXPECT_EQ(countPoints(later.GetChartData()->depth->shown(true)), 3u);
    EXPECT_EQ(countPoints(later.GetChartData()->depth->shown(false)), 0u);
}

TEST_F(DepthLogTest, HistoryReadLaterLeavesOutTheLogsRecordedMeanwhile)
{
    // Two earlier logs on the card, one of them broken.
    collection.SetLogDirectory(logDir);
    collection.EnableRecording(true);
    fix(46.25, -93.6, 5);
    fix(46.26, -93.6, 6);
    collection.EnableRecording(false);
    // A file that is not a log, with a name that sorts before the real log.
    QFile broken(logDir + "/20200101-000000.csv");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a log\n");
    broken.close();

    // The card again: recording starts before its history is read.
    CartridgeManager later;
    DepthInfoCollectionWidget mounted(later);
    // With the extra argument the directory is set without reading its history, which is why the
    // history is still empty right after.
    EXPECT_EQ(mounted.SetLogDirectory(logDir, {}), 0);
    EXPECT_EQ(countPoints(later.GetChartData()->depth->shown(true)), 0u);
    mounted.EnableRecording(true);
    // Recorded by the new widget into a third log before any history has been read.
    later.SetGPSPositionAndTime(GeographicPosition(46.27, -93.6), kStart.addSecs(100), 0, 7);
    // Both widgets' writes must reach the card before the directory is listed, or the third log
    // could be missing from the listing.
    collection.WaitForLogSync();
    mounted.WaitForLogSync();

    // Read as a worker would, after the new log began: it is in the
    // directory, but its sounding is counted once.
    const DepthInfoCollectionWidget::LogHistory history
        = DepthInfoCollectionWidget::ReadLogHistory(logDir);
    // The static reader lists every log in the directory, the broken one and the one still being
    // recorded included.
    EXPECT_EQ(history.logs.size(), 3u);
    // The broken log is refused, and the log this widget is recording is not added again: history
    // is two old points plus the new one, 3 rather than 4.
    mounted.AddLogHistory(history);
    EXPECT_EQ(mounted.GetRefusedLogCount(), 1);
    EXPECT_EQ(countPoints(later.GetChartData()->depth->shown(true)), 3u);
    EXPECT_EQ(countPoints(later.GetChartData()->depth->shown(false)), 1u);
}

// Each log costs the history something, empty or not, so a card full of
// header-only logs reads a bounded number of them: the newest.
TEST_F(DepthLogTest, TheHistoryReadsABoundedNumberOfLogsTheNewestFirst)
{
    // Header-only logs named 19000000 to 19007999, all sorting before the real log's name.
    const int emptyLogs = 8000;
    QDir().mkpath(logDir);
    for (int i = 0; i < emptyLogs; ++i) {
        // Padding the number to six digits with zeros keeps the lexical order of the names the
        // same as the order they were made in.
        QFile log(logDir + QStringLiteral("/19%1-000000.csv").arg(i, 6, 10, QLatin1Char('0')));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        // Header and nothing else: a well-formed log with no rows.
        log.write(QByteArray(kSoundingLogHeader) + '\n');
    }
    std::vector<Sounding> soundings(3);
    for (size_t i = 0; i < soundings.size(); ++i) {
        // Three soundings a second apart from kStart at one place.
        soundings[i].utcMs = kStart.toMSecsSinceEpoch() + qint64(i) * 1000;
        soundings[i].latitude = 46.25;
        soundings[i].longitude = -93.6;
        soundings[i].depthM = 5;
    }
    DepthInfoCollectionWidget::LogHistory::Log newest;
    // WriteLog returns the count of rows written and fills newest; its name comes from the first
    // sounding's time, so it sorts after every 19… name.
    ASSERT_EQ(DepthInfoCollectionWidget::WriteLog(logDir, soundings, {}, newest), 3);

    const auto history = DepthInfoCollectionWidget::ReadLogHistory(logDir);
    // More than 1000 but fewer than all 8000 logs are read; the exact bound is not pinned here,
    // only that the oldest are the ones left out and the newest is last.
    EXPECT_GT(history.logs.size(), 1000u);
    EXPECT_LT(history.logs.size(), size_t(emptyLogs));
    ASSERT_FALSE(history.logs.empty());
    EXPECT_EQ(history.logs.back().path, newest.path);
    EXPECT_EQ(countPoints(history.logs.back().blocks), 3u);
    // The oldest header-only log is not first, so the cut falls on the old end.
    EXPECT_FALSE(history.logs.front().path.endsWith(QStringLiteral("19000000-000000.csv")));
    EXPECT_TRUE(std::is_sorted(history.logs.begin(), history.logs.end(),
                               [](const auto &a, const auto &b) { return a.path < b.path; }));
}

TEST_F(DepthLogTest, ACancelledHistoryReadStopsWithNothingRead)
{
    std::vector<Sounding> soundings(3);
    for (size_t i = 0; i < soundings.size(); ++i) {
        soundings[i].utcMs = kStart.toMSecsSinceEpoch() + qint64(i) * 1000;
        soundings[i].latitude = 46.25;
        soundings[i].longitude = -93.6;
        soundings[i].depthM = 5;
    }
    // Three logs, each shifted by an hour so each gets its own name.
    for (int i = 0; i < 3; ++i) {
        DepthInfoCollectionWidget::LogHistory::Log written;
        for (Sounding &s : soundings)
            s.utcMs += 3600 * 1000; // each log named after its own hour
        ASSERT_EQ(DepthInfoCollectionWidget::WriteLog(logDir, soundings, {}, written), 3);
    }
    // The reader polls this flag; left false, the first read returns all three logs.
    std::atomic<bool> cancel { false };
    EXPECT_EQ(DepthInfoCollectionWidget::ReadLogHistory(logDir, &cancel).logs.size(), 3u);
    cancel = true; // power-off
    // Set before the call, the read returns an empty list rather than part of the logs.
    EXPECT_TRUE(DepthInfoCollectionWidget::ReadLogHistory(logDir, &cancel).logs.empty());
}

TEST_F(DepthLogTest, FixesALogWouldRefuseAreLeftOutOrCleaned)
{
    collection.SetLogDirectory(logDir);
    collection.EnableRecording(true);
    // One good fix first so the log exists and holds a row.
    fix(46.25, -93.6, 5.0);
    const struct
    {
        const char *what;
        double lat, lon, depthM;
        QDateTime utc;
    } dropped[] = {
        { "no position", NAN, -93.6, 5.0, kStart.addSecs(100) },
        { "no depth", 46.25, -93.6, NAN, kStart.addSecs(101) },
        { "depth rounding to nothing", 46.25, -93.6, 0.004, kStart.addSecs(102) },
        { "receiver clock not set", 46.25, -93.6, 5.0,
          QDateTime(QDate(1980, 1, 6), QTime(0, 0), Qt::UTC) },
    };
    // Sent to the manager with their own times instead of through fix(), so the fixture's clock
    // does not move; none of the four becomes a row or a point.
    for (const auto &d : dropped)
        manager.SetGPSPositionAndTime(GeographicPosition(d.lat, d.lon), d.utc, 0, d.depthM);
    // Glitches in the optional values: the sounding stays, the value goes.
    collection.AddPointField(ePointWaterTemperature, 80);
    collection.AddPointField(ePointSpeed, 300);
    collection.AddPointField(ePointFixQuality, 12);
    fix(46.2501, -93.6, 6.0);

    std::vector<Sounding> read;
    QString error;
    ASSERT_TRUE(readSoundingLog(collection.GetCurrentLogPath(), read, &error))
        << error.toStdString();
    // The first fix and the last: the four refused fixes left nothing in between.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(std::isnan(read[1].temperatureC));
    EXPECT_TRUE(std::isnan(read[1].speedKn));
    EXPECT_EQ(read[1].fixQuality, -1);
    EXPECT_EQ(countPoints(layer().shown(false)), 2u);
}

TEST_F(DepthLogTest, AnUnwritableCardStillShowsTheSoundings)
{
    // A plain file where the log directory should be, so every write fails.
    const QString notADirectory = root.filePath("file");
    QFile file(notADirectory);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Still 0: a directory that cannot be written is not refused when it is set.
    EXPECT_EQ(collection.SetLogDirectory(notADirectory), 0);
    collection.EnableRecording(true);
    fix(46.25, -93.6, 5.0);
    fix(46.26, -93.6, 6.0);
    // One write error per fix, while both soundings still reach the layer.
    EXPECT_EQ(collection.GetWriteErrorCount(), 2);
    EXPECT_EQ(countPoints(layer().shown(false)), 2u);
}

// A sync that fails, as on a card gone bad, noting the thread it ran on.
std::atomic<int> failedSyncs { 0 };
// Written by failingSync on whatever thread runs it, read by the test only after WaitForLogSync
// has returned.
std::thread::id syncThread;
int failingSync(int)
{
    syncThread = std::this_thread::get_id();
    ++failedSyncs;
    // Fails as a system sync call would: -1 with errno set; the int argument is ignored.
    errno = EIO;
    return -1;
}

TEST_F(DepthLogTest, TheLogIsSyncedOffTheCallersThreadAndAFailedSyncCounts)
{
    // A static hook shared by every widget; it is put back to nullptr at the end so later tests
    // use the real sync.
    DepthInfoCollectionWidget::SetLogSyncForTesting(failingSync);
    EXPECT_EQ(collection.SetLogDirectory(logDir), 0);
    collection.EnableRecording(true);
    // A sync every 5 s of soundings: at the 6th and the 11th.
    for (int i = 0; i < 11; ++i) {
        // Fixes land at seconds 0 to 10; a sync follows every 5 s of soundings, so none after i =
        // 0 to 4, the first after i = 5 and the second after i = 10.
        fix(46.25, -93.6, 5.0 + i);
        collection.WaitForLogSync();
        EXPECT_EQ(failedSyncs, i < 5 ? 0 : i < 10 ? 1 : 2) << i;
    }
    // Each failed sync counts as one write error.
    EXPECT_EQ(collection.GetWriteErrorCount(), 2);
    // The sync ran on a thread other than the one that sent the fixes.
    EXPECT_NE(syncThread, std::this_thread::get_id());
    EXPECT_EQ(countPoints(layer().shown(false)), 11u); // a failed sync loses no sounding
    DepthInfoCollectionWidget::SetLogSyncForTesting(nullptr);
}

TEST(SoundingLog, RefusesLogsWithoutTheirHeaderWhole)
{
    // One row in column order: longitude, latitude, depth, UTC time, temperature, fix quality,
    // speed.
    const QByteArray good = "-93.6000000,46.2500000,7.35,2026-01-17T08:00:01.000Z,3.8,2,1.5\n";
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        { "empty", "" },
        { "other header", "LAT,LON,DEPTH,TIME\n" + good },
        { "header cut short", QByteArray(kSoundingLogHeader).left(10) },
        { "zeros", QByteArray(4096, '\0') },
    };
    for (const auto &c : cases) {
        // One element already in place: a refused log must leave the vector as it was, neither
        // cleared nor partly filled.
        std::vector<Sounding> out(1);
        EXPECT_FALSE(parseSoundingLog(c.bytes, out)) << c.what;
        EXPECT_EQ(out.size(), 1u) << c.what << ": half loaded";
    }
}

TEST(SoundingLog, ALongLogStopsWhenCancelledAndLoadsNothing)
{
    QByteArray log = QByteArray(kSoundingLogHeader) + '\n';
    // Twice kSoundingLogCancelRows rows of the same sounding, used once without and once with the
    // cancel flag set.
    for (int i = 0; i < 2 * kSoundingLogCancelRows; ++i)
        log += "-93.6000000,46.2500000,7.35,2026-01-17T08:00:01.000Z,3.8,2,1.5\n";
    std::atomic<bool> cancel { false };
    std::vector<Sounding> out;
    // Arguments after the output are an error string and the cancel flag; with the flag false
    // every row loads.
    ASSERT_TRUE(parseSoundingLog(log, out, nullptr, &cancel));
    EXPECT_EQ(out.size(), size_t(2 * kSoundingLogCancelRows));
    cancel = true;
    std::vector<Sounding> kept(1);
    QString why;
    // With the flag set the parse fails and kept keeps its single element.
    EXPECT_FALSE(parseSoundingLog(log, kept, &why, &cancel));
    EXPECT_EQ(kept.size(), 1u) << "half loaded";
    // The error text ends with the word the test looks for; it may carry more before it.
    EXPECT_TRUE(why.endsWith(QStringLiteral("cancelled"))) << why.toStdString();
}

TEST(SoundingLog, ADamagedRowCostsOnlyItself)
{
    const QByteArray header = QByteArray(kSoundingLogHeader) + '\n';
    // The damaged row goes between these two good rows; only these two may survive.
    const QByteArray before = "-93.6000000,46.2500000,7.35,2026-01-17T08:00:01.000Z,3.8,2,1.5\n";
    const QByteArray after = "-93.6000000,46.2500100,7.40,2026-01-17T08:00:03.000Z,3.8,2,1.5\n";
    const struct
    {
        const char *what;
        QByteArray row;
    } damaged[] = {
        { "line cut short", "-93.6000000,46.25\n" },
        { "a column more", before.chopped(1) + ",1\n" },
        { "a column less", "-93.6,46.25,7.35,2026-01-17T08:00:01.000Z,3.8,2\n" },
        { "latitude beyond the pole", "-93.6,91,7.35,2026-01-17T08:00:01.000Z,,,\n" },
        { "longitude beyond 180", "-181,46.25,7.35,2026-01-17T08:00:01.000Z,,,\n" },
        { "no depth", "-93.6,46.25,0,2026-01-17T08:00:01.000Z,,,\n" },
        { "depth deeper than the sea", "-93.6,46.25,20000,2026-01-17T08:00:01.000Z,,,\n" },
        { "depth not a number", "-93.6,46.25,nan,2026-01-17T08:00:01.000Z,,,\n" },
        { "local time", "-93.6,46.25,7,2026-01-17T08:00:01.000,,,\n" },
        { "time from 1970", "-93.6,46.25,7,1970-01-01T00:00:00.000Z,,,\n" },
        { "time garbage", "-93.6,46.25,7,yesterday,,,\n" },
        { "boiling water", "-93.6,46.25,7,2026-01-17T08:00:01.000Z,99,,\n" },
        { "fix quality 9", "-93.6,46.25,7,2026-01-17T08:00:01.000Z,,9,\n" },
        { "fix quality not whole", "-93.6,46.25,7,2026-01-17T08:00:01.000Z,,1.5,\n" },
        { "speed negative", "-93.6,46.25,7,2026-01-17T08:00:01.000Z,,,-1\n" },
        { "binary", QByteArray("\0\xff,\x01\n", 5) },
        // A power cut on a FAT card: the file grew, its last block was never
        // written and holds zeros, or what an older file left there.
        { "a block of zeros", QByteArray(512, '\0') + '\n' },
        { "an older file's block", QByteArray("ome old text\nof another file\n") },
    };
    for (const auto &d : damaged) {
        std::vector<Sounding> out;
        // The log as a whole must still parse: a bad row drops only itself, and the good rows
        // either side of it are kept.
        ASSERT_TRUE(parseSoundingLog(header + before + d.row + after, out)) << d.what;
        ASSERT_EQ(out.size(), 2u) << d.what;
        EXPECT_DOUBLE_EQ(out[0].depthM, 7.35) << d.what;
        EXPECT_DOUBLE_EQ(out[1].depthM, 7.40) << d.what;
    }

    // A last row cut short, or a tail of zeros without a newline, is dropped.
    for (const QByteArray &tail : { before.left(30), QByteArray(700, '\0') }) {
        // A last line with no newline is dropped, whether it is part of a row or a run of zeros.
        std::vector<Sounding> kept;
        ASSERT_TRUE(parseSoundingLog(header + before + after + tail, kept));
        EXPECT_EQ(kept.size(), 2u);
    }

    // Windows line ends and unknown optional values are fine.
    std::vector<Sounding> out;
    // A CRLF line end is accepted, and the three empty optional columns give fixQuality -1 and a
    // NaN speed.
    ASSERT_TRUE(
        parseSoundingLog(header + before + "-93.6,46.25,7,2026-01-17T08:00:02.000Z,,,\r\n", out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].fixQuality, -1);
    EXPECT_TRUE(std::isnan(out[1].speedKn));
}

TEST_F(DepthLogTest, ACorruptLogOnTheCardIsRefusedAndTheOthersShown)
{
    const QByteArray header = QByteArray(kSoundingLogHeader) + '\n';
    // a.csv is whole, b.csv ends in a cut row, c.csv has the wrong header.
    QFile good(logDir + "/a.csv"), cut(logDir + "/b.csv"), bad(logDir + "/c.csv");
    ASSERT_TRUE(good.open(QIODevice::WriteOnly) && cut.open(QIODevice::WriteOnly)
                && bad.open(QIODevice::WriteOnly));
    good.write(header + "-93.6,46.25,7,2026-01-17T08:00:01.000Z,,,\n"
               + "-93.6,46.26,8,2026-01-17T08:00:02.000Z,,,\n");
    cut.write(header + "-93.6,46.25,7,2026-01-17T08:00:01.000Z,,,\n-93.6,46.2\n");
    bad.write("LAT,LON\n-93.6,46.25,7,2026-01-17T08:00:01.000Z,,,\n");
    good.close();
    cut.close();
    bad.close();
    // Of the three, only the log with the wrong header is refused.
    EXPECT_EQ(collection.SetLogDirectory(logDir), 1);
    EXPECT_EQ(collection.GetRefusedLogCount(), 1);
    // Two rows from the whole log and one from the cut one; the cut row itself is dropped as in
    // the parser test.
    EXPECT_EQ(countPoints(layer().shown(true)), 3u) << "the cut log's whole rows are kept";
}

namespace {

// Soundings drawn into the zoom-16 tile at (0.01, 0.01): 2.4 m a pixel.
class DepthLayerTileTest : public ::testing::Test
{
protected:
    DepthLayerTileTest()
    {
        // A zoom-16 tile spans the world's Mercator width over 2^16; x counts from the west edge
        // and y from the north, and floor picks the tile that holds the point.
        const double size = 2 * kMercatorHalfWorld / (1 << 16);
        key = { 16, int(std::floor((LongitudeToMM(0.01) + kMercatorHalfWorld) / size)),
                int(std::floor((kMercatorHalfWorld - LatitudeToMM(0.01)) / size)) };
        style.depth.liveState = eLiveHistory;
        // The colour's top byte is the transparency here: 0 is opaque, while the test below sets
        // 0xff for a layer not seen.
        style.depth.liveColor = 0x00000000; // opaque black contours
        // Depth at the far end of the colour scale for these tiles.
        style.depth.scaleDepthM = 20;
    }
    // A sounding at pixel (px, py) of the tile.
    DepthPoint at(double px, double py, float depthM) const
    {
        // Metres a pixel; y is subtracted from north because pixel rows run south.
        const double res = key.size() / kTilePixels;
        return { key.west() + px * res, key.north() - py * res, depthM };
    }
    QImage draw(std::vector<DepthPoint> record, std::vector<DepthPoint> past = {})
    {
        auto layer = std::make_shared<DepthLayerData>();
        layer->record.push_back(DepthBlock::make(std::move(record)));
        // The history starts as a copy of the record's blocks and gains the past block, so the
        // history state shows both while the record state shows only the first.
        layer->history = layer->record;
        layer->history.push_back(DepthBlock::make(std::move(past)));
        ChartData data;
        data.depth = layer;
        return rasterizeTile(data, style, key);
    }
    // Black, or black blended over a sounding or the water.
    static bool isContour(const QColor &c)
    {
        // A channel at 120 or above means the pixel is not counted as a contour.
        return std::max({ c.red(), c.green(), c.blue() }) < 120;
    }
    static int countContourPixels(const QImage &tile)
    {
        int n = 0;
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x) {
                n += isContour(tile.pixelColor(x, y));
            }
        return n;
    }

    TileKey key;
    ChartStyle style;
};

} // namespace

TEST_F(DepthLayerTileTest, SoundingsColouredByDepthInTheChosenState)
{
    // Shallow sounding at (50, 50), deep at (150, 150), an older log's at (200, 60); nothing lies
    // at (100, 100).
    const std::vector<DepthPoint> record { at(50, 50, 1.0f), at(150, 150, 19.0f) };
    const std::vector<DepthPoint> past { at(200, 60, 1.0f) };
    // The water colour put through RGB565 so it compares exactly with tile pixels.
    const QColor water = in565(ChartColors::of(ePaletteDay).water);

    QImage tile = draw(record, past);
    const QColor shallow = tile.pixelColor(50, 50), deep = tile.pixelColor(150, 150);
    EXPECT_GT(shallow.red(), shallow.blue() + 100) << "shallow soundings are warm";
    EXPECT_GT(deep.blue(), deep.red() + 50) << "deep soundings are cold";
    EXPECT_NE(tile.pixelColor(200, 60), water) << "history shows the older logs";
    EXPECT_EQ(tile.pixelColor(100, 100), water);

    // Record state: the current log still shows, the past block no longer does.
    style.depth.liveState = eLiveRecord;
    tile = draw(record, past);
    EXPECT_NE(tile.pixelColor(50, 50), water);
    EXPECT_EQ(tile.pixelColor(200, 60), water) << "record shows the current log only";

    style.depth.liveState = eLiveOff;
    EXPECT_EQ(draw(record, past).pixelColor(50, 50), water);

    // Fully transparent: the layer is there but not seen.
    style.depth.liveState = eLiveHistory;
    style.depth.liveColor = 0xff000000;
    EXPECT_EQ(draw(record, past).pixelColor(50, 50), water);
}

TEST_F(DepthLayerTileTest, ContoursWhereSoundingsAreDenseOnly)
{
    // A slope from 2 to 12 m across 200 pixels: contours every metre.
    auto slope = [&](double spacing) {
        std::vector<DepthPoint> points;
        // Depth rises linearly from 2 m at x = 28 to 12 m at x = 228, 20 pixels a metre, so the
        // m-metre contour lies at x = 28 + (m − 2) × 20, e.g. 7 m at 128.
        for (double y = 28; y <= 228; y += spacing)
            for (double x = 28; x <= 228; x += spacing)
                points.push_back(at(x, y, float(2 + 10 * (x - 28) / 200)));
        return points;
    };
    const QImage dense = draw(slope(3));
    // Each whole metre from 3 to 11 m crosses the rows where the slope says
    // (between the rows of the labels).
    for (int metres = 3; metres <= 11; ++metres) {
        // For 5 m this is x = 88; at least one dark pixel within two columns of it on each of the
        // three rows.
        const int x = 28 + (metres - 2) * 20;
        for (int y : { 40, 128, 216 }) {
            int dark = 0;
            for (int dx = -2; dx <= 2; ++dx) {
                dark += isContour(dense.pixelColor(x + dx, y));
            }
            EXPECT_GE(dark, 1) << metres << " m contour at row " << y;
        }
    }
    // Columns 33 to 43 hold depths of about 2.25 to 2.75 m, between whole metres, so no contour
    // may pass there.
    for (int x = 33; x <= 43; ++x)
        EXPECT_FALSE(isContour(dense.pixelColor(x, 128))) << "no contour between 2 and 3 m";

    // Five cells apart, no cell has soundings at all four corners.
    EXPECT_EQ(countContourPixels(draw(slope(40))), 0);
}

TEST_F(DepthLayerTileTest, ShallowWaterAndTheFishingBandStandOut)
{
    // A step of 8 in red and blue and 4 in green, the rounding of the 5-bit and 6-bit channels of
    // RGB565.
    const auto close = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 4
            && std::abs(a.blue() - b.blue()) <= 8;
    };
    // Grey has no spread between its channels, so a faded colour has a small spread.
    const auto spread = [](QColor c) {
        return std::max({ c.red(), c.green(), c.blue() }) - std::min({ c.red(), c.green(), c.blue() });
    };
    // Single soundings at 1, 5 and 15 m along row 40, first drawn with no highlights to compare
    // against.
    const std::vector<DepthPoint> lone { at(40, 40, 1.0f), at(120, 40, 5.0f), at(200, 40, 15.0f) };
    const QImage plain = draw(lone);

    // With 2 m as shallow water, the 1 m sounding takes the shoal colour and the 5 m one is
    // unchanged.
    style.depth.shallowWaterM = 2.0;
    QImage tile = draw(lone);
    EXPECT_TRUE(close(tile.pixelColor(40, 40), QColor::fromRgb(kShoalColor)));
    EXPECT_EQ(tile.pixelColor(120, 40), plain.pixelColor(120, 40));

    style.depth.shallowWaterM = 0.0;
    // A band from 4 to 8 m: 5 m inside is unchanged, 1 m and 15 m outside lose more than half
    // their spread.
    style.depth.minFishM = 4.0;
    style.depth.maxFishM = 8.0;
    tile = draw(lone);
    EXPECT_EQ(tile.pixelColor(120, 40), plain.pixelColor(120, 40)) << "in the band";
    EXPECT_LT(spread(tile.pixelColor(200, 40)), spread(plain.pixelColor(200, 40)) / 2)
        << "deeper than the band: faded";
    EXPECT_LT(spread(tile.pixelColor(40, 40)), spread(plain.pixelColor(40, 40)) / 2)
        << "shallower than the band: faded";

    // On the contours: the slope from 2 to 12 m, x = 28 + 20 per metre past 2.
    std::vector<DepthPoint> slope;
    for (double y = 28; y <= 228; y += 3)
        for (double x = 28; x <= 228; x += 3)
            slope.push_back(at(x, y, float(2 + 10 * (x - 28) / 200)));
    // Contours at 4 m (x 68) take the shoal colour, those at the band's edges 6 m (x 108) and 9 m
    // (x 168) the fishing colour, and 7 m (x 128) inside it stays plain.
    style.depth.shallowWaterM = 4.0;
    style.depth.minFishM = 6.0;
    style.depth.maxFishM = 9.0;
    tile = draw(slope);
    // Searches two columns either side of x on the middle row for a contour in that colour.
    const auto traced = [&](int x, QRgb color) {
        for (int dx = -2; dx <= 2; ++dx)
            if (close(tile.pixelColor(x + dx, 128), QColor::fromRgb(color)))
                return true;
        return false;
    };
    EXPECT_TRUE(traced(68, kShoalColor)) << "4 m";
    EXPECT_TRUE(traced(108, kFishingColor)) << "6 m";
    EXPECT_TRUE(traced(168, kFishingColor)) << "9 m";
    EXPECT_FALSE(traced(128, kFishingColor)) << "7 m is a plain contour";
}

TEST_F(DepthLayerTileTest, DensityThinsSoundingsAndContours)
{
    std::vector<DepthPoint> slope;
    for (double y = 28; y <= 228; y += 3)
        for (double x = 28; x <= 228; x += 3)
            slope.push_back(at(x, y, float(2 + 10 * (x - 28) / 200)));
    std::vector<DepthPoint> lone;
    // 64 soundings of 5 m on an 8 × 8 grid 28 pixels apart, so their squares never touch.
    for (int i = 0; i < 64; ++i)
        lone.push_back(at(20 + (i % 8) * 28, 20 + (i / 8) * 28, 5.0f));
    const QColor water = in565(ChartColors::of(ePaletteDay).water);
    // Every pixel that is not water belongs to a sounding here.
    const auto soundingPixels = [&](const QImage &tile) {
        int n = 0;
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x)
                n += tile.pixelColor(x, y) != water;
        return n;
    };
    // Indexed by the density values themselves, so those must run 0 to 3.
    int contours[4], soundings[4];
    for (int density : { eDensityLow, eDensityMedium, eDensityHigh, eDensityVeryHigh }) {
        style.depth.density = density;
        contours[density] = countContourPixels(draw(slope));
        soundings[density] = soundingPixels(draw(lone));
    }
    // Each step down halves the soundings shown, from 64 to 8, each drawn as 16 pixels.
    EXPECT_EQ(soundings[eDensityVeryHigh], 64 * 16);
    EXPECT_EQ(soundings[eDensityHigh], 32 * 16);
    EXPECT_EQ(soundings[eDensityMedium], 16 * 16);
    EXPECT_EQ(soundings[eDensityLow], 8 * 16);
    // Each step down cuts the contour pixels by more than 30%.
    EXPECT_LT(contours[eDensityLow], contours[eDensityMedium] * 0.7);
    EXPECT_LT(contours[eDensityMedium], contours[eDensityHigh] * 0.7);
}

// Two patches of one flat 4.6 m bottom, logged at low and at high water: as
// logged they differ by the tide (either side of the 5 m band's edge),
// reduced by it they agree. On a lake, where no tide station reaches, the
// correction changes nothing.
TEST(TideCorrection, SoundingsFromAcrossATideAgreeOnTidalWaterOnly)
{
    CartridgeManager manager;
    // Needs the resources and chartlets at NAVSDK_RESOURCES; the tides come from what they hold.
    ASSERT_EQ(manager.InitResources(QStringLiteral(NAVSDK_RESOURCES)), eCartridgeOk);
    ASSERT_EQ(manager.AddCartridge(QStringLiteral(NAVSDK_RESOURCES "/Chartlets"),
                                   eLocationChartlets, {}),
              eCartridgeOk);
    // Government Cut, Miami, on 2024-03-01: low water 10:31 (0.25 ft), high 16:54 (1.91 ft).
    const int32_t low = int32_t(QDateTime(QDate(2024, 3, 1), QTime(10, 31), Qt::UTC).toSecsSinceEpoch() / 60);
    // Minutes since the epoch, the unit of each DepthPoint's fourth member here.
    const int32_t high = int32_t(QDateTime(QDate(2024, 3, 1), QTime(16, 54), Qt::UTC).toSecsSinceEpoch() / 60);
    // The bottom plus the tide height in feet times 0.3048: about 4.68 m at low water and 5.18 m
    // at high, either side of 5 m and so in different bands as logged.
    const float lowM = 4.6f + 0.25f * 0.3048f, highM = 4.6f + 1.91f * 0.3048f;
    ChartSettings settings;
    settings.SetSonarChartLiveState(eLiveHistory);
    // Colour scale to 8 m for these tiles.
    settings.SetSonarChartLiveMinDepth(8);

    const struct
    {
        const char *water;
        double lat, lon;
        bool tidal;
    } places[] = { { "Miami harbour", 25.765, -80.14, true },
                   { "Mille Lacs", 46.24, -93.65, false } };
    for (const auto &place : places) {
        const int z = 16, n = 1 << z;
        const double size = 2 * kMercatorHalfWorld / n;
        const TileKey key { z, int(std::floor((LongitudeToMM(place.lon) + kMercatorHalfWorld) / size)),
                            int(std::floor((kMercatorHalfWorld - LatitudeToMM(place.lat)) / size)) };
        const double res = size / kTilePixels;
        std::vector<DepthPoint> log;
        for (int i = 0; i < 14 * 14; ++i) {
            // Two 14 × 14 patches 3 pixels apart, one from pixel 60 at low water, one from 150 at
            // high water.
            const double dx = 3.0 * (i % 14), dy = 3.0 * (i / 14);
            log.push_back({ key.west() + (60 + dx) * res, key.north() - (60 + dy) * res, lowM, low });
            log.push_back({ key.west() + (150 + dx) * res, key.north() - (150 + dy) * res, highM, high });
        }
        auto layer = std::make_shared<DepthLayerData>();
        layer->history.push_back(DepthBlock::make(std::move(log)));
        // A copy of the chart data from the chartlets keeps whatever the correction uses,
        // replacing only the depth layer.
        ChartData data = *manager.GetChartData();
        data.depth = layer;
        for (bool corrected : { false, true }) {
            manager.GetGlobalSettings().SetTideCorrection(corrected);
            const QImage tile = rasterizeTile(
                data, ChartStyle::from(settings, manager.GetGlobalSettings()), key);
            // (80, 80) lies inside the low-water patch and (170, 170) inside the high-water one;
            // the same colour means the same band.
            const bool agree = tile.pixelColor(80, 80) == tile.pixelColor(170, 170);
            EXPECT_EQ(agree, corrected && place.tidal)
                << place.water << (corrected ? " corrected" : " as logged");
        }
    }
}

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;

class QuietViewer : public ChartViewer
{
public:
    using ChartViewer::ChartViewer;
    // Stops the viewer in the derived destructor, before ChartViewer's own destructor runs.
    ~QuietViewer() override { StopViewer(false); }
};

} // namespace

// The whole path: fixes recorded by the collection, drawn by the viewer's
// render thread, read back from the frame.
TEST_F(DepthLogTest, RecordedSoundingsShowInTheFrame)
{
    OffscreenContext context(kWidth, kHeight);
    // Rendering needs an OpenGL context; without one the test stops here.
    ASSERT_TRUE(context.ok()) << "no OpenGL: run under xvfb-run";
    ASSERT_EQ(manager.InitResources(root.path()), eCartridgeOk);
    QuietViewer viewer(&manager);
    ASSERT_TRUE(viewer.InitContext(&context));
    viewer.Resize(kWidth, kHeight);
    viewer.SetPosition(GeographicPosition(0.01, 0.01), 1400, 0, 0); // about 2.4 m a pixel
    ChartSettings &settings = *viewer.GetChartSettings();
    settings.SetSonarChartLiveState(eLiveRecord);
    settings.SetSonarChartLiveColor(0x00000000);
    settings.SetSonarChartLiveMinDepth(20);
    // Starts the render thread that draws the frames read below.
    ASSERT_TRUE(viewer.StartViewer(32 * kWidth * kHeight, nullptr, 0));

    collection.SetLogDirectory(logDir);
    collection.EnableRecording(true);
    fix(0.01, 0.01, 1.0);
    // Returns once the render thread has drawn the new sounding, so the frame below holds it.
    ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    auto pixel = [&](double lat, double lon) {
        double x, y;
        // Maps a position to frame pixels through the viewer's map context; the coordinates are
        // truncated to whole pixels.
        viewer.GetMapContext().ConvertLatLonToPixel(lat, lon, x, y);
        return context.lastFrame().pixelColor(int(x), int(y));
    };
    const QColor water = ChartColors::of(ePaletteDay).water;
    QColor c = pixel(0.01, 0.01);
    EXPECT_GT(c.red(), c.blue() + 100) << "a shallow sounding";

    // A new sounding redraws the tiles it lies on.
    EXPECT_TRUE(std::abs(pixel(0.0105, 0.0105).blue() - water.blue()) <= 8);
    // That spot was water just before; the new sounding redraws its tiles.
    fix(0.0105, 0.0105, 19.0);
    ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    c = pixel(0.0105, 0.0105);
    EXPECT_GT(c.blue(), c.red() + 50) << "a deep sounding";

    // Turning the layer off redraws the map without the soundings.
    settings.SetSonarChartLiveState(eLiveOff);
    ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    c = pixel(0.01, 0.01);
    EXPECT_LE(std::abs(c.red() - water.red()), 8);

    // Recording on with the layer off draws nothing.
    const unsigned long frames = viewer.GetFrameCount();
    // With the layer off a new fix draws no frame: the frame count stays as it was.
    fix(0.011, 0.011, 5.0);
    ASSERT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
    EXPECT_EQ(viewer.GetFrameCount(), frames);
}

// The legend explains what is on screen: only while soundings of the
// layer are in view, its bar in the layer's own bands and highlights.
TEST_F(DepthLogTest, TheLegendShowsTheLayersBandsWhileItsSoundingsAreInView)
{
    OffscreenContext context(kWidth, kHeight);
    ASSERT_TRUE(context.ok()) << "no OpenGL: run under xvfb-run";
    ASSERT_EQ(manager.InitResources(root.path()), eCartridgeOk);
    QuietViewer viewer(&manager);
    ASSERT_TRUE(viewer.InitContext(&context));
    viewer.Resize(kWidth, kHeight);
    viewer.SetPosition(GeographicPosition(0.01, 0.01), 1400, 0, 0);
    ChartSettings &settings = *viewer.GetChartSettings();
    settings.SetSonarChartLiveState(eLiveRecord);
    settings.SetSonarChartLiveColor(0x00000000);
    settings.SetSonarChartLiveMinDepth(10);
    settings.SetShallowWater(2);
    ASSERT_TRUE(viewer.StartViewer(32 * kWidth * kHeight, nullptr, 0));
    // The bar: 14 pixels wide, 120 high, 20 below the legend's top.
    const int legendTop = kHeight - 22 - 148, barTop = legendTop + 20, barX = 6 + 10;
    // The legend is 148 pixels high and ends 22 above the bottom of the 480-pixel frame: its top
    // is at 310, the bar's at 330, the bar's column at 16. A bar pixel differing from the one 200
    // pixels to its right by more than 24 in summed channels counts as shown.
    const auto barAt = [&](int y) {
        EXPECT_TRUE(viewer.WaitForIdle(kIdleLimitMs));
        const QImage frame = context.lastFrame();
        const QColor bar = frame.pixelColor(barX, y);
        const QColor water = frame.pixelColor(barX + 200, y);
        return std::abs(bar.red() - water.red()) + std::abs(bar.green() - water.green())
            + std::abs(bar.blue() - water.blue())
            > 24;
    };
    const auto legendShown = [&] { return barAt(barTop + 60); };
    // An empty layer shows no legend even though the layer is on.
    EXPECT_FALSE(legendShown()) << "a layer with no soundings";

    collection.SetLogDirectory(logDir);
    collection.EnableRecording(true);
    fix(0.01, 0.01, 4.0);
    ASSERT_TRUE(legendShown());
    // The same depth settings as the viewer's, so depthColor gives the colours the bar should
    // hold.
    DepthStyle style;
    style.liveState = eLiveRecord;
    style.scaleDepthM = 10;
    style.shallowWaterM = 2;
    const QImage frame = context.lastFrame();
    const auto close = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
            && std::abs(a.blue() - b.blue()) <= 3;
    };
    // Row by row the layer's own colours: the shoal colour above 2 m, then
    // one colour a metre (the edges' rows left out for the marks).
    for (int row = 2; row < 120; ++row) {
        // 120 rows cover 10 m, row r at (r + 0.5) / 12 m, e.g. row 60 at 5.04 m; rows 21 to 26 lie
        // within 0.25 m of the 2 m mark and are skipped.
        const double depthM = 10.0 * (row + 0.5) / 120;
        if (std::abs(depthM - 2.0) < 0.25)
            continue;
        EXPECT_TRUE(close(frame.pixelColor(barX + 6, barTop + row), depthColor(depthM, style)))
            << row;
    }
    // Row 60 at 5.04 m and 5.4 m lie in the same one-metre band, so they share a colour.
    EXPECT_TRUE(close(frame.pixelColor(barX + 6, barTop + 60), depthColor(5.4, style)))
        << "one colour through a band";
    EXPECT_FALSE(close(depthColor(5.4, style), depthColor(6.4, style))) << "bands differ";

    // A panel of the program over the corner: the legend's scale shortens
    // to start under it, and takes its whole height again once it goes.
    const QRect panel(4, 48, 172, 276);
    // Where the legend fits below the panel; its bottom stays at 310 + 148 − 1 = 457.
    const QRect box = ChartViewer::DepthLegendBox(QSize(kWidth, kHeight), panel);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GT(box.top(), panel.bottom());
    EXPECT_EQ(box.bottom(), legendTop + 148 - 1) << "the foot stays where it was";
    viewer.SetPanelArea(panel);
    EXPECT_FALSE(barAt(panel.bottom() - 4)) << "nothing of the legend under the panel";
    EXPECT_TRUE(barAt(box.top() + 20 + 4));
    EXPECT_TRUE(barAt(box.bottom() - 10));
    // In a frame 360 high, the panel leaves too little room and the box is empty.
    EXPECT_TRUE(ChartViewer::DepthLegendBox(QSize(kWidth, 360), panel).isEmpty())
        << "no room left under the panel";
    viewer.SetPanelArea(QRect());
    EXPECT_TRUE(barAt(barTop + 4));

    // Away from the soundings the legend goes, the layer still on.
    viewer.SetPosition(GeographicPosition(10.0, 10.0), 1400, 0, 0);
    // Away from the soundings the legend goes although the layer is still on.
    EXPECT_FALSE(legendShown());
    viewer.SetPosition(GeographicPosition(0.01, 0.01), 1400, 0, 0);
    EXPECT_TRUE(legendShown());
    settings.SetSonarChartLiveState(eLiveOff);
    EXPECT_FALSE(legendShown());
}

TEST_F(DepthLayerTileTest, DenseSoundingsMakeASmoothDepthMap)
{
    // Rows 7 pixels apart: the 4-pixel squares alone would leave stripes of water.
    std::vector<DepthPoint> survey;
    // Rows 7 pixels apart and columns 3, on the same 2 to 12 m slope.
    for (double y = 28; y <= 228; y += 7)
        for (double x = 28; x <= 228; x += 3)
            survey.push_back(at(x, y, float(2 + 10 * (x - 28) / 200)));
    style.depth.scaleDepthM = 12; // a lake's: the ramp across its depths
    const QImage tile = draw(survey);
    const QColor water = in565(ChartColors::of(ePaletteDay).water);
    int gaps = 0;
    // Column 100 from row 60 to 199 must hold no water, even between the sounding rows.
    for (int y = 60; y < 200; ++y)
        gaps += tile.pixelColor(100, y) == water;
    EXPECT_EQ(gaps, 0) << "between the rows too";
    // Shallow warm on the left, deep cold on the right, varying smoothly.
    const QColor shallow = tile.pixelColor(45, 101), deep = tile.pixelColor(210, 101);
    EXPECT_GT(shallow.red(), shallow.blue());
    EXPECT_GT(deep.blue(), deep.red());
    // Nothing beyond the survey (x 28 to 226, y 28 to 224) but its edge,
    // which fades into the water over a few pixels instead of ending in a
    // hard line of the soundings' squares.
    for (int k : { 60, 100, 160 }) {
        int fading = 0;
        // x 208 to 226 is the 11 to 12 m band: one colour up to the edge.
        for (int x = 221; x < 240; ++x) {
            // Compared both with the water and with the colour at x 220 just inside the survey's
            // edge.
            const QColor c = tile.pixelColor(x, k), inside = tile.pixelColor(220, k);
            const int fromWater = std::abs(c.green() - water.green()) + std::abs(c.red() - water.red());
            const int fromInside
                = std::abs(c.green() - inside.green()) + std::abs(c.red() - inside.red());
            // A pixel unlike both is part of the fade; at least two are needed per row.
            fading += fromWater > 12 && fromInside > 12;
        }
        EXPECT_GE(fading, 2) << "a soft edge at row " << k;
        // From each edge, steps inward while the pixel is water.
        int west = 0, east = kTilePixels - 1, north = 0, south = kTilePixels - 1;
        while (tile.pixelColor(west, k) == water)
            ++west;
        while (tile.pixelColor(east, k) == water)
            --east;
        while (tile.pixelColor(k, north) == water)
            ++north;
        while (tile.pixelColor(k, south) == water)
            --south;
        // The fade may reach 10 pixels beyond the survey at most: 28 − 10 = 18 on the west and
        // north, 226 + 10 = 236 on the east, 224 + 10 = 234 on the south.
        EXPECT_GE(west, 18) << k;
        EXPECT_LE(east, 236) << k;
        EXPECT_GE(north, 18) << k;
        EXPECT_LE(south, 234) << k;
    }
}
