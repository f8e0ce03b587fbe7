/*
 * Rebuilds a recording's track by replaying it through SonarProcess with a clock that never
 * sleeps, then writes it as GPX, CSV or a depth log. read() loads the file into a ReplayFrontEnd,
 * bounds the work with a read budget and routes every record to a TrackBuilder. The builder
 * applies Settings records to the sonar and asks it for the measured depth when a fix arrives,
 * while the loop acquires pings until the replay is finished. Every writer first checks that the
 * card is mounted and turns a failed write into CardRemoved, CardFull or WriteFailed through
 * writeFailure.
 */
#include "recordingexport.h"

#include "chart/filewriter.h"
#include "chart/gpxfile.h"
#include "hardware/sdcard.h"
#include "platform/beneathfile.h"
#include "replayfrontend.h"
#include "sonar/sonarprocess.h"
#include "sonarrecorder.h"

#include <QDateTime>
#include <QFileInfo>

#include <cmath>

#include <sys/statvfs.h>

namespace {
// One knot is 1.852 km/h, so 10 km/h times this is about 5.40 kn.
constexpr double kmhToKnots = 1.0 / 1.852;

// A ping clock that never waits: a sleep moves it to the time slept to, so
// the recording plays as fast as the pings are worked out.
class InstantClock : public uSTimer
{
protected:
    // Splits the nanosecond count into a timespec: 1500000000 ns gives {1, 500000000}.
    timespec monotonicNow() const override
    {
        return { time_t(m_nowNs / 1000000000u), long(m_nowNs % 1000000000u) };
    }
    // A sleep of 500 us moves the clock 500000 ns ahead at once.
    void sleepMicroseconds(uint32_t us) override { m_nowNs += uint64_t(us) * 1000u; }
    void sleepUntilMonotonic(const timespec &deadline) override
    {
        const uint64_t ns = uint64_t(deadline.tv_sec) * 1000000000u + uint64_t(deadline.tv_nsec);
        // max keeps the clock from running backwards: a deadline already past leaves it where it
        // is.
        m_nowNs = std::max(m_nowNs, ns);
    }

private:
    uint64_t m_nowNs = 1000000000u;
};

void applySettings(SonarProcess &sonar, const SonarPathSettings &s)
{
    // The stored bytes are cast straight to the processor's enums; nothing here checks their
    // range.
    SignalProcessor *link = sonar.signalProcessor();
    link->setSensitivity(s.sensitivity);
    link->setTxLengthAdjust(s.txLengthAdjust);
    link->setConeAngle(SignalProcessor::ConeAngle(s.coneAngle));
    link->setGainMode(SignalProcessor::GainMode(s.gainMode));
    link->setRangeMode(SignalProcessor::RangeMode(s.rangeMode));
    link->setCorrelationCount(s.correlationCount);
    sonar.setInterferenceRejection(s.interferenceRejection);
    sonar.setPingRate(s.pingRate);
    sonar.setDesiredRangeMeters(s.desiredRangeMeters);
}

QString isoTime(int64_t utcMs)
{
    return QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC).toString(Qt::ISODate);
}
} // namespace

int RecordingExport::read(const QString &root, const QString &relativePath, Track &track,
                          const std::atomic<bool> *stop)
{
    // Reset first, so an Unreadable or Cancelled result leaves only the name filled in.
    track = Track();
    track.name = QFileInfo(relativePath).completeBaseName();
    ReplayFrontEnd replay;
    // A cancelled load passes through as Cancelled; any other non-zero load result is Unreadable.
    const int loaded = replay.load(root, relativePath, stop);
    if (loaded == RecordReader::Cancelled)
        return Cancelled;
    if (loaded != 0)
        return Unreadable;
    // The budget caps records and unpacked bytes; cutShort later reports whether it was spent.
    replay.setReadBudget(maxRecords, maxUnpackedBytes, stop);
    InstantClock clock;
    SonarProcess sonar(&clock);
    sonar.setMode(SonarProcess::SimulatorOff);
    // Called as the records come, before the ping of the frame after them:
    // a fix takes the depth the unit showed then.
    TrackBuilder builder(
        track, [&sonar](const SonarPathSettings &settings) { applySettings(sonar, settings); },
        [&sonar] { return sonar.measuredWaterDepth(); });
    // Records reach the builder from inside acquire(), interleaved with the pings they belong to.
    replay.setRecordListener([&builder](const RecordFormat::Record &record) { builder.add(record); });
    sonar.setReplaySource(&replay);
    sonar.beginAcquisition();
    while (!replay.finished()) {
        // waitForNextPing returns at once on the InstantClock, so the loop runs as fast as pings
        // are worked out.
        sonar.acquire();
        sonar.waitForNextPing();
    }
    // The stop flag only reaches the replay through its budget, so it is read again here to tell a
    // cancel from a normal end.
    if (stop && stop->load(std::memory_order_relaxed))
        return Cancelled;
    track.damaged = replay.damaged();
    track.cutShort = replay.budgetSpent();
    // NoTrack when no fix produced a point; the damaged and cutShort flags are set all the same.
    return track.points.empty() ? NoTrack : Done;
}

int RecordingExport::writeFailure(const QString &root, int64_t bytesNeeded)
{
    // A card that is gone gives CardRemoved whatever the free space.
    if (!SDCard::IsMounted())
        return CardRemoved;
    struct statvfs card
    {
    };
    // Free space for an ordinary user is f_bavail times f_frsize: 100 blocks of 4096 bytes, or
    // 409600 bytes, against 500000 needed gives CardFull. If statvfs fails, the result is
    // WriteFailed.
    if (::statvfs(QFile::encodeName(root).constData(), &card) == 0
        && int64_t(card.f_bavail) * int64_t(card.f_frsize) < bytesNeeded)
        return CardFull;
    return WriteFailed;
}

int RecordingExport::writeGpx(const QString &root, const Track &track)
{
    if (!SDCard::IsMounted())
        return NoCard;
    GpxFile::Track gpx;
    gpx.name = track.name;
    int64_t lastMs = 0;
    for (const Point &point : track.points) {
        // A segment starts at the first point and after any gap longer than segmentGapMs: fixes at
        // 0 and 12000 ms split, fixes 10000 ms apart stay together.
        if (gpx.segments.isEmpty() || point.utcMs - lastMs > segmentGapMs)
            gpx.segments.append(GpxFile::TrackSegment());
        lastMs = point.utcMs;
        GpxFile::TrackPoint trackPoint;
        trackPoint.data.lat = point.lat;
        trackPoint.data.lon = point.lon;
        trackPoint.data.setSpeed(point.speedKmh);
        trackPoint.data.setDepth(point.depthM);
        // An invalid water temperature is written as 0.0.
        trackPoint.data.setWaterTemperature(point.waterValid ? point.waterCelsius : 0.0f);
        trackPoint.time = QDateTime::fromMSecsSinceEpoch(point.utcMs, Qt::UTC);
        gpx.segments.last().append(trackPoint);
    }
    const int result
        = GpxFile::exportTrack(gpx, root + QLatin1Char('/') + QLatin1String(gpxFolder),
                               GpxFile::cardFileName(track.name) + QStringLiteral(".gpx"));
    // The space check assumes 300 bytes a point: 1000 points need 300000 bytes.
    return result == GpxFile::Done ? Done : writeFailure(root, int64_t(track.points.size()) * 300);
}

QByteArray RecordingExport::csv(const Track &track)
{
    QByteArray text = "time,latitude,longitude,depth_m,water_temperature_c\n";
    text.reserve(int(track.points.size()) * 64 + text.size());
    for (const Point &point : track.points) {
        // Positions are degrees times 1e7: 123456789 prints as 12.3456789. An unknown depth or
        // invalid temperature leaves an empty field, so every row keeps five columns.
        text += isoTime(point.utcMs).toLatin1() + ',' + QByteArray::number(point.lat / 1e7, 'f', 7)
            + ',' + QByteArray::number(point.lon / 1e7, 'f', 7) + ','
            + (SonarProcess::isDepthKnown(point.depthM) ? QByteArray::number(point.depthM, 'f', 2)
                                                        : QByteArray())
            + ','
            + (point.waterValid ? QByteArray::number(point.waterCelsius, 'f', 1) : QByteArray())
            + '\n';
    }
    return text;
}

int RecordingExport::writeCsv(const QString &root, const Track &track)
{
    if (!SDCard::IsMounted())
        return NoCard;
    const QByteArray text = csv(track);
    const QString folder = QLatin1String(SonarRecorder::folder);
    // makeDirectories gives a negative value on failure; the needed space is the CSV's size.
    if (BeneathFile::makeDirectories(root, folder) < 0)
        return writeFailure(root, text.size());
    const QString path
        = folder + QLatin1Char('/') + GpxFile::cardFileName(track.name) + QStringLiteral(".csv");
    return FileWriter::replace(root, path, text) == FileWriter::Written
        ? Done
        : writeFailure(root, text.size());
}

int RecordingExport::addToDepthLogs(const QString &root, const QString &logDirectory,
                                    const Track &track, const QJsonObject &information,
                                    int &soundings,
                                    navsdk::DepthInfoCollectionWidget::LogHistory::Log &written)
{
    soundings = 0;
    if (!SDCard::IsMounted())
        return NoCard;
    QString directory = logDirectory;
    // Without a given directory, the default folder below the root is created, and 4096 bytes
    // stand for the space a failure there needed.
    if (directory.isEmpty()) {
        if (BeneathFile::makeDirectories(root, QLatin1String(depthLogFolder)) < 0)
            return writeFailure(root, 4096);
        directory = root + QLatin1Char('/') + QLatin1String(depthLogFolder);
    }
    std::vector<navsdk::Sounding> rows;
    rows.reserve(track.points.size());
    for (const Point &point : track.points) {
        // Points without a known depth are skipped, so soundings may be fewer than the track's
        // points.
        if (!SonarProcess::isDepthKnown(point.depthM))
            continue;
        navsdk::Sounding s;
        s.utcMs = point.utcMs;
        s.latitude = point.lat / 1e7;
        s.longitude = point.lon / 1e7;
        s.depthM = point.depthM;
        // NaN marks a missing temperature in the log.
        s.temperatureC = point.waterValid ? double(point.waterCelsius) : NAN;
        s.speedKn = point.speedKmh * kmhToKnots;
        rows.push_back(s);
    }
    const int result
        = navsdk::DepthInfoCollectionWidget::WriteLog(directory, rows, information, written);
    // WriteLog's result: 0 is taken as nothing written (NoTrack), a negative value is an errno,
    // and a positive one is the number of soundings written.
    if (result == 0)
        return NoTrack;
    // -ENOSPC maps straight to CardFull without asking statvfs.
    if (result < 0)
        return result == -ENOSPC ? CardFull : writeFailure(root, int64_t(rows.size()) * 64);
    soundings = result;
    return Done;
}
