/*
 * Tests the path from a sonar recording on the card to the exported track, GPX, CSV and depth-log
 * files. SetUp builds one recording per test. A live SonarProcess on a hand-moved clock reads the
 * emulated front end while a SonarRecorder takes a fix each second, a supply reading and the water
 * temperature. The depth the live unit showed at each fix is kept in liveDepths. Each test reads
 * that recording with RecordingExport::read and checks the points against those depths and the
 * known RMC fields, then writes, damages or blocks files on the card.
 */
#include "chart/gpxfile.h"
#include "recording/recordingexport.h"
#include "recording/sonarrecorder.h"
#include "sonar/emulatedfrontend.h"
#include "sonar/sonarprocess.h"

#include "cardtest.h"
#include "support/manualclock.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <vector>

namespace {
// The recording's start. Every expected fix time and file name below is derived from it; fix 6,
// for example, is 15:00:06 UTC.
const QDateTime startUtc = QDateTime(QDate(2021, 1, 18), QTime(15, 0, 0), Qt::UTC);

// An RMC sentence of a fix at the given second after the start, moving north.
std::string rmc(int second)
{
    // The fix time as HHmmss, so second 6 gives 150006.
    const QTime time = startUtc.time().addSecs(second);
    // The latitude's minute fraction is 2000 + second, padded to four digits, so second 3 gives
    // 4614.2003 N. The longitude, the 1.5 knot speed and the date stay the same for every fix.
    const QByteArray body = QStringLiteral("GPRMC,%1,A,4614.%2,N,09345.4360,W,1.5,0.0,180121,,,A")
                                .arg(time.toString(QStringLiteral("HHmmss")))
                                .arg(2000 + second, 4, 10, QLatin1Char('0'))
                                .toLatin1();
    // The NMEA checksum is the XOR of every byte between '$' and '*'. It is written as upper-case
    // hex and padded to two digits, so a sum below 16 still gives two characters.
    uint8_t sum = 0;
    for (char c : body)
        sum ^= uint8_t(c);
    return "$" + body.toStdString() + "*"
        + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper().toStdString() + "\r\n";
}

// A recording of the emulated lake made by the test: a fix a second, a
// supply reading every half second, and the depth the live unit showed at
// each fix.
class RecordingExportTest : public CardTest
{
protected:
    // Within the frame ring's four seconds at 16 pings a second and the
    // writer's first wake-up: the hand-moved clock runs far ahead of it.
    static constexpr int seconds = 7;

    void SetUp() override
    {
        // The clock moves only when runFor advances it, so the pings, fixes and recorded times do
        // not depend on how fast the test machine runs.
        ManualClock clock(2'000'000);
        SonarProcess live(&clock);
        // With the simulator off, the signal processor reads the emulated front end that is set as
        // its transport below.
        live.setMode(SonarProcess::SimulatorOff);
        live.setPingRate(2);
        live.setDesiredRangeMeters(12.0f);
        // Not the settings a fresh sonar has: the export must take the
        // recorded ones to find the same depths.
        live.setInterferenceRejection(5);
        live.signalProcessor()->setSensitivity(18);
        live.signalProcessor()->setCorrelationCount(3);
        EmulatedFrontEnd frontEnd;
        live.signalProcessor()->setTransport(&frontEnd);
        live.beginAcquisition();
        SonarRecorder recorder(&live, &clock);
        // A failed start here skips the test body, so no test runs against a recording that was
        // never made.
        ASSERT_EQ(recorder.start(card, startUtc), 0);
        // Steps the clock one millisecond at a time with one acquire per step, so pings come due
        // as they would in real time. The count rounds up to whole steps: 500'300 runs 501 steps
        // and 499'700 runs 500.
        const auto runFor = [&](uint64_t us) {
            for (uint64_t t = 0; t < us; t += 1000) {
                clock.advanceUs(1000);
                live.acquire();
            }
        };
        // Set once, before the first fix, so every exported point carries 2.5 °C marked valid.
        recorder.slotWaterTemperature(Temperature(2.5f), true);
        // Each second is half a second of pings, then the supply reading and the fix, then the
        // rest of the second. The export therefore sees seven fixes, one per recorded second.
        for (int second = 0; second < seconds; ++second) {
            runFor(500'300);
            recorder.slotBatteryVoltage(12.6f);
            const std::string sentence = rmc(second);
            recorder.slotSentence(sentence.c_str());
            // Read right after the sentence is recorded, so liveDepths[i] is what the unit showed
            // at fix i. The tests compare exported depths to it as exact floats.
            liveDepths.push_back(live.measuredWaterDepth());
            runFor(499'700);
        }
        // The writer must have finished before the file is read back. A dropped frame would make
        // the exported depths differ from the live ones.
        recorder.stop();
        recorder.waitForFinished();
        ASSERT_EQ(recorder.droppedFrames(), 0u);
        path = recorder.relativePath();
        // The recording's file name without its last suffix. The tests expect the track, the GPX
        // track and the CSV to carry this name.
        name = QFileInfo(path).completeBaseName();
    }

    // The absolute path of a card-relative path.
    QString file(const QString &relative) const { return card + QLatin1Char('/') + relative; }

    // A copy of the recording, changed by edit, under another name.
    QString damagedCopy(const std::function<void(QByteArray &)> &edit) const
    {
        QFile original(file(path));
        EXPECT_TRUE(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        edit(bytes);
        const QString copy = QStringLiteral("Recordings/damaged.orec");
        QFile out(file(copy));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return copy;
    }

    QString path;
    QString name;
    // Filled by SetUp, one depth per fix, in fix order.
    std::vector<float> liveDepths;
};
} // namespace

TEST_F(RecordingExportTest, TheTrackHoldsEachFixWithTheDepthAndTemperatureTheUnitShowed)
{
    RecordingExport::Track track;
    ASSERT_EQ(RecordingExport::read(card, path, track), RecordingExport::Done);
    EXPECT_FALSE(track.damaged);
    EXPECT_EQ(track.name, name);
    ASSERT_EQ(track.points.size(), size_t(seconds));
    for (int i = 0; i < seconds; ++i) {
        const RecordingExport::Point &point = track.points[size_t(i)];
        EXPECT_EQ(point.utcMs, startUtc.addSecs(i).toMSecsSinceEpoch()) << i;
        // Latitude in units of 1e-7 degrees. For fix 3: 46 + 14.2003/60 = 46.2366717°, stored as
        // 462366717.
        EXPECT_EQ(point.lat, std::lround((46.0 + (14.0 + (2000 + i) / 1e4) / 60.0) * 1e7)) << i;
        // 93° 45.4360' W is -(93 + 45.436/60) = -93.7572667°, which gives -937572667.
        EXPECT_EQ(point.lon, -937572667);
        EXPECT_EQ(point.depthM, liveDepths[size_t(i)]) << "fix " << i;
        EXPECT_TRUE(point.waterValid);
        EXPECT_FLOAT_EQ(point.waterCelsius, 2.5f);
        // 1.5 knots × 1.852 = 2.778 km/h.
        EXPECT_NEAR(point.speedKmh, 1.5 * 1.852, 0.01);
    }
    // The last fix must show a found bottom deeper than 5 m, so the exact depth comparisons above
    // are not all between unknown depths.
    EXPECT_GT(track.points.back().depthM, 5.0f);
}

TEST_F(RecordingExportTest, GpxAndCsvGoToTheCardAndReadBack)
{
    RecordingExport::Track track;
    ASSERT_EQ(RecordingExport::read(card, path, track), RecordingExport::Done);
    ASSERT_EQ(RecordingExport::writeGpx(card, track), RecordingExport::Done);
    ASSERT_EQ(RecordingExport::writeCsv(card, track), RecordingExport::Done);

    GpxFile::Contents gpx;
    // The GPX goes to GPX/<name>.gpx on the card and is read back with the chart's own reader.
    ASSERT_EQ(GpxFile::read(file(QStringLiteral("GPX/") + name + QStringLiteral(".gpx")), gpx),
              GpxFile::Done);
    ASSERT_EQ(gpx.tracks.size(), 1);
    EXPECT_EQ(gpx.tracks[0].name, name);
    ASSERT_EQ(gpx.tracks[0].segments.size(), 1);
    const GpxFile::TrackSegment &points = gpx.tracks[0].segments[0];
    ASSERT_EQ(points.size(), seconds);
    EXPECT_EQ(points.last().time, startUtc.addSecs(seconds - 1));
    // The GPX depth is checked against the live depth within 0.051 m, not as an exact float the
    // way the track is.
    EXPECT_NEAR(points.last().data.depth(), liveDepths.back(), 0.051);
    EXPECT_FLOAT_EQ(points.last().data.waterTemperature(), 2.5f);

    QFile csv(file(QStringLiteral("Recordings/") + name + QStringLiteral(".csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), seconds + 2); // the header, the rows, the last line end
    EXPECT_EQ(lines[0], "time,latitude,longitude,depth_m,water_temperature_c");
    // Row seven is fix 6. Its latitude is 46 + 14.2006/60 = 46.2366767, and its depth is printed
    // with two decimals.
    EXPECT_EQ(lines[seconds],
              "2021-01-18T15:00:06Z,46.2366767,-93.7572667,"
                  + QByteArray::number(liveDepths.back(), 'f', 2) + ",2.5");
}

TEST_F(RecordingExportTest, ADamagedRecordingExportsUpToTheDamage)
{
    struct Case
    {
        const char *what;
        std::function<void(QByteArray &)> edit;
    };
    // Both edits hit the file two thirds of the way in. The reader must keep the fixes before that
    // point: more than two, and fewer than all seven.
    const Case cases[] = {
        { "cut short", [](QByteArray &b) { b.truncate(b.size() * 2 / 3); } },
        { "bytes flipped",
          [](QByteArray &b) {
              // Flips bits in the 16 bytes that start at two thirds of the file's size.
              for (int i = b.size() * 2 / 3; i < b.size() * 2 / 3 + 16; ++i)
                  b[i] = char(b[i] ^ 0x5A);
          } },
    };
    for (const Case &c : cases) {
        RecordingExport::Track track;
        const QString copy = damagedCopy(c.edit);
        ASSERT_EQ(RecordingExport::read(card, copy, track), RecordingExport::Done) << c.what;
        EXPECT_TRUE(track.damaged) << c.what;
        EXPECT_GT(track.points.size(), 2u) << c.what;
        EXPECT_LT(track.points.size(), size_t(seconds)) << c.what;
        // Every point kept before the damage must equal its live depth exactly, so nothing near
        // the damage was misread into a point.
        for (size_t i = 0; i < track.points.size(); ++i)
            EXPECT_EQ(track.points[i].depthM, liveDepths[i]) << c.what << ", fix " << i;
    }
    RecordingExport::Track none;
    // A copy cut to 30 bytes reads as Unreadable, like a missing file, not as Done with the
    // damaged flag set.
    EXPECT_EQ(RecordingExport::read(card, damagedCopy([](QByteArray &b) { b.truncate(30); }), none),
              RecordingExport::Unreadable);
    EXPECT_EQ(RecordingExport::read(card, QStringLiteral("Recordings/missing.orec"), none),
              RecordingExport::Unreadable);
}

// F10 and power-off set the worker's flag: the export ends at once.
TEST_F(RecordingExportTest, ACancelledExportEndsWithoutATrack)
{
    // The flag is already set when read starts, so read returns Cancelled and no points reach the
    // track.
    const std::atomic<bool> cancelled { true };
    RecordingExport::Track track;
    EXPECT_EQ(RecordingExport::read(card, path, track, &cancelled), RecordingExport::Cancelled);
    EXPECT_TRUE(track.points.empty());
}

TEST_F(RecordingExportTest, ItsSoundingsBecomeADepthLogTheChartReads)
{
    RecordingExport::Track track;
    ASSERT_EQ(RecordingExport::read(card, path, track), RecordingExport::Done);
    int soundings = 0;
    navsdk::DepthInfoCollectionWidget::LogHistory::Log written;
    // soundings and written are filled by the call: the number of soundings written, and the log's
    // path and blocks.
    ASSERT_EQ(RecordingExport::addToDepthLogs(card, QString(), track, {}, soundings, written),
              RecordingExport::Done);
    // A fix before the first bottom found is no sounding.
    const auto first = std::find_if(liveDepths.begin(), liveDepths.end(),
                                    [](float depth) { return SonarProcess::isDepthKnown(depth); });
    // Every fix from the first known depth onwards counts. If the bottom is first found at fix 2,
    // the seven fixes give five soundings.
    EXPECT_EQ(soundings, liveDepths.end() - first);
    // The log is named after the first sounding's time. With fix 2 first, that is
    // DepthLogs/20210118-150002.csv.
    const QString stem = startUtc.addSecs(first - liveDepths.begin())
                             .toString(QStringLiteral("'DepthLogs/'yyyyMMdd-HHmmss"));
    EXPECT_EQ(written.path, file(stem + QStringLiteral(".csv")));
    ASSERT_FALSE(written.blocks.empty());

    // Read as the chart reads the card's logs; a second export is a second log.
    ASSERT_EQ(RecordingExport::addToDepthLogs(card, QString(), track, {}, soundings, written),
              RecordingExport::Done);
    // The same stem gets a -2 suffix, so the second export does not replace the first log.
    EXPECT_EQ(written.path, file(stem + QStringLiteral("-2.csv")));
    const auto history
        = navsdk::DepthInfoCollectionWidget::ReadLogHistory(file(QStringLiteral("DepthLogs")));
    // The chart's reader finds both logs, neither refused, each with one block.
    ASSERT_EQ(history.logs.size(), 2u);
    for (const auto &log : history.logs) {
        EXPECT_FALSE(log.refused);
        EXPECT_EQ(log.blocks.size(), 1u);
    }
}

TEST_F(RecordingExportTest, WritesThatCannotBeDoneSaySo)
{
    RecordingExport::Track track;
    ASSERT_EQ(RecordingExport::read(card, path, track), RecordingExport::Done);
    // A link planted at the folder is never followed.
    ASSERT_TRUE(QFile::link(sandbox.root(), file(QStringLiteral("GPX"))));
    EXPECT_EQ(RecordingExport::writeGpx(card, track), RecordingExport::WriteFailed);
    // The export fails, and nothing appears in the folder the link points to.
    EXPECT_FALSE(QFile::exists(sandbox.root() + QLatin1Char('/') + name + QStringLiteral(".gpx")));

    // A card that fills up while the log is written keeps no half log.
    int soundings = 0;
    navsdk::DepthInfoCollectionWidget::LogHistory::Log written;
    // The log's sync hook fails with ENOSPC, the error a full card gives. addToDepthLogs must
    // report CardFull, count no soundings and leave no file in DepthLogs.
    navsdk::DepthInfoCollectionWidget::SetLogSyncForTesting([](int) {
        errno = ENOSPC;
        return -1;
    });
    EXPECT_EQ(RecordingExport::addToDepthLogs(card, QString(), track, {}, soundings, written),
              RecordingExport::CardFull);
    // Cleared so that the later calls, and other tests, sync with the real call again.
    navsdk::DepthInfoCollectionWidget::SetLogSyncForTesting(nullptr);
    EXPECT_EQ(soundings, 0);
    EXPECT_TRUE(written.path.isEmpty());
    EXPECT_TRUE(QDir(file(QStringLiteral("DepthLogs"))).entryList(QDir::Files).isEmpty());

    // With the card pulled, each of the three writers reports NoCard instead of writing.
    pullCard();
    EXPECT_EQ(RecordingExport::writeGpx(card, track), RecordingExport::NoCard);
    EXPECT_EQ(RecordingExport::writeCsv(card, track), RecordingExport::NoCard);
    EXPECT_EQ(RecordingExport::addToDepthLogs(card, QString(), track, {}, soundings, written),
              RecordingExport::NoCard);
}
