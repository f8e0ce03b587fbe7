#pragma once

#include "trackbuilder.h"

#include <navsdk/depthinfocollection.h>

#include <QJsonObject>
#include <QString>

#include <atomic>
#include <cstdint>

// A recording's track for other programs and the chart: its pings are played
// once more, as fast as they go, through the unit's own filter and bottom
// detector with the settings they were recorded with, and every recorded GPS
// fix becomes a point with the depth and water temperature of that moment.
// Slow (a second or two an hour of recording) and it reads and writes the
// card: run it on a worker. Everything is written below the card's root,
// never through a link on it.
class RecordingExport
{
public:
    enum Result : int {
        Done = 0,
        NoCard = -1,
        Unreadable = -2, // not a recording, or nothing readable in it
        NoTrack = -3, // no GPS fix in the recording
        CardFull = -4,
        CardRemoved = -5,
        WriteFailed = -6,
        Cancelled = -7,
    };

    static constexpr const char *gpxFolder = "GPX";
    static constexpr const char *depthLogFolder = "DepthLogs";
    static constexpr size_t maxPoints = TrackBuilder::maxPoints;
    // A longer gap between fixes starts a new track segment.
    static constexpr int64_t segmentGapMs = 10000;
    // The work one export may take, whatever the file holds: the records and
    // unpacked bytes of about 28 hours at the top ping rate (as maxPoints).
    // A file packing more into its chunks is exported up to there.
    static constexpr uint64_t maxRecords = 4000000;
    static constexpr uint64_t maxUnpackedBytes = uint64_t(5) << 30;

    using Point = TrackBuilder::Point;
    using Track = TrackBuilder::Track;

    // Reads the recording at relativePath below the card's root: Done,
    // Unreadable, NoTrack (the track then holds what was read), or Cancelled
    // soon after *stop is set.
    static int read(const QString &root, const QString &relativePath, Track &track,
                    const std::atomic<bool> *stop = nullptr);

    // The track as "GPX/<name>.gpx" (with the depth and temperature
    // extension) and "Recordings/<name>.csv" (time, position, depth,
    // temperature), each replaced whole.
    static int writeGpx(const QString &root, const Track &track);
    static int writeCsv(const QString &root, const Track &track);
    static QByteArray csv(const Track &track);

    // The track's soundings as a new depth log in "DepthLogs" (or in
    // logDirectory when given), described by information. soundings gets
    // how many were written, written the log for the chart.
    static int addToDepthLogs(const QString &root, const QString &logDirectory, const Track &track,
                              const QJsonObject &information, int &soundings,
                              navsdk::DepthInfoCollectionWidget::LogHistory::Log &written);

    // A write of that many bytes below the card's root failed: CardRemoved,
    // CardFull or WriteFailed.
    static int writeFailure(const QString &root, int64_t bytesNeeded);
};
