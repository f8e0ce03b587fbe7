#pragma once

#include "navsdk/geo.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace navsdk {

class CartridgeManager;
struct DepthPoint;
struct DepthBlock;
class HoleSurface;

// What describes a whole depth log (written beside it as "<log>.json").
enum ERecordingInformation : int {
    eRecordingVessel = 0, // text: the vessel or unit
    eRecordingSoftware = 1, // text: the recording software and its version
    eRecordingSounder = 2, // text: the sonar
    eRecordingTransducerOffset = 3, // metres of the transducer below the waterline
    eRecordingFrequency = 4, // kHz
    eRecordingBeamAngle = 5, // degrees
};

// The boat's values written with each sounding.
enum EPointField : int {
    ePointWaterTemperature = 0, // degrees C
    ePointSpeed = 4, // knots
    ePointFixQuality = 9, // NMEA GGA quality 0..8
};

// One sounding of a depth log: where, when and how deep, with what the boat
// knew then. Optional values are NaN (fixQuality -1) when unknown.
struct Sounding
{
    qint64 utcMs = 0; // milliseconds since 1970, UTC (64-bit: the board's time_t is not)
    double latitude = 0.0;
    double longitude = 0.0;
    double depthM = 0.0; // below the transducer
    double temperatureC = NAN;
    int fixQuality = -1; // NMEA GGA quality, 0..8
    double speedKn = NAN;
};

// A hole drilled through the ice and the depth read in it.
struct HoleDepth
{
    double latitude = 0.0;
    double longitude = 0.0;
    double depthM = 0.0;
};

// Collects soundings into depth logs on the card and feeds the engine's
// depth layer. While recording, every position the cartridge manager gets
// (SetGPSPositionAndTime, with its depth) becomes one row of the current
// log, with the latest point fields. Logs are CSV files in the columns of
// crowd-sourced bathymetry (see navsdk/README.md), one per recording, named
// after its first sounding's UTC time.
//
// The log directory is the caller's: the application passes the card's
// directory through its own path handling. Logs and their descriptions are
// written below the directory's parent (the card), never through a symbolic
// link at the directory or at a name. Creating a log (its header, folder
// entry and description synced) and every row run on a thread of the
// collection's own, in order, so a slow card never holds the caller; rows are
// synced at least every kLogSyncIntervalMs of soundings, so a power cut loses
// no more than twice that while the card keeps up. Every log already in the
// directory is read for the "History" state, the newest first, up to a bound
// that charges each log too; logs without their header are refused whole and
// counted, damaged rows dropped alone. Every call is made on the cartridge
// manager's thread (the GUI thread).
class DepthInfoCollectionWidget
{
public:
    explicit DepthInfoCollectionWidget(CartridgeManager &manager);
    virtual ~DepthInfoCollectionWidget();
    DepthInfoCollectionWidget(const DepthInfoCollectionWidget &) = delete;
    DepthInfoCollectionWidget &operator=(const DepthInfoCollectionWidget &) = delete;

    // The soundings of the logs in a directory, for the "History" state.
    struct LogHistory
    {
        struct Log
        {
            QString path;
            std::vector<std::shared_ptr<const DepthBlock>> blocks; // none when refused
            bool refused = false;
        };
        std::vector<Log> logs;
    };
    // Reads every log in dir, at most a fixed number of soundings in all.
    // Touches nothing of a collection, so it may run on any thread: a card's
    // logs take long to read. A cancel flag set from another thread stops it
    // within a few thousand rows of a log or names in the folder, with
    // nothing read.
    static LogHistory ReadLogHistory(const QString &dir, const std::atomic<bool> *cancel = nullptr);

    // Writes soundings taken elsewhere (a sonar recording played back) as a
    // new log in dir, named after its first usable sounding and described by
    // information (GetRecordingInformation), and syncs it. Touches nothing
    // of a collection, so it may run on any thread. Returns how many
    // soundings were written (unusable ones are left out), or -errno with no
    // log left behind; written receives the log for AddLogHistory.
    static int WriteLog(const QString &dir, const std::vector<Sounding> &soundings,
                        const QJsonObject &information, LogHistory::Log &written);

    // Stops recording and reads the logs in dir (an empty path forgets
    // them). Returns how many logs were refused.
    int SetLogDirectory(const QString &dir);
    // Stops recording and changes the directory, with its history still to
    // come (AddLogHistory). Returns how many logs were refused.
    int SetLogDirectory(const QString &dir, const LogHistory &history);
    // Adds the history read from the directory since it was set, leaving
    // out the logs this collection wrote in the meantime.
    void AddLogHistory(const LogHistory &history);
    QString GetLogDirectory() const { return m_directory; }

    void AddRecordingInformation(int field, const QString &text);
    void AddRecordingInformation(int field, double value);
    QJsonObject GetRecordingInformation() const { return m_information; }
    // An unknown field, or a value that is no number, is ignored.
    void AddPointField(int field, double value);

    // The holes' depths join the depth layer: a surface between neighbouring
    // holes, inside their hull and never past them, drawn where no soundings
    // are dense enough to draw their own. Replaces the holes given before;
    // holes with no usable depth or position are left out.
    void setHoleDepths(std::vector<HoleDepth> holes);

    // Turning recording on starts a new log at the next sounding; off closes it.
    void EnableRecording(bool on);
    bool IsRecording() const { return m_recording; }

    // Soundings (by their time) a power cut may lose at most.
    static constexpr qint64 kLogSyncIntervalMs = 5000;

    // The log being written, once the writes asked for so far have run.
    QString GetCurrentLogPath();
    int GetRefusedLogCount() const { return m_refusedLogs; }
    // Soundings that could not be written (card full, gone or read-only),
    // and failed syncs, once the writes asked for so far have run. The
    // soundings still show on the chart.
    int GetWriteErrorCount();
    // Returns once every write and sync asked for so far has run, or false
    // when timeoutMs (negative: no limit) passed first.
    bool WaitForLogSync(int timeoutMs = -1);
    // Tests sync through their own function (fdatasync's contract); nullptr restores it.
    static void SetLogSyncForTesting(int (*sync)(int fd));

private:
    friend class CartridgeManager;
    // From SetGPSPositionAndTime.
    void AddSounding(const GeographicPosition &position, const QDateTime &utc, double depthM);
    void publish();

    // What the log's thread does, in order.
    struct LogJob
    {
        enum Kind { Open, Row, Close } kind = Row;
        QByteArray bytes; // a row
        qint64 utcMs = 0; // the sounding's time, or the new log's
        QString dir; // the new log's folder and description
        QJsonObject information;
    };
    void openLog(const QDateTime &utc);
    void closeLog();
    void queue(LogJob &&job);
    // On the log's thread.
    void runLogJobs();
    void createLogFile(const LogJob &job);
    void writeRow(const QByteArray &row, qint64 utcMs);
    void closeLogFile();

    CartridgeManager &m_manager;
    QString m_directory;
    bool m_recording = false;
    bool m_startLog = false; // the next sounding begins a new log
    bool m_logOpen = false; // a log was asked for and not closed
    QJsonObject m_information;
    double m_temperatureC = NAN;
    double m_speedKn = NAN;
    int m_fixQuality = -1;
    int m_refusedLogs = 0;
    std::atomic<int> m_writeErrors { 0 };

    // Shared with the published snapshots, replaced whole when they change.
    using BlockList = std::vector<std::shared_ptr<const DepthBlock>>;
    std::shared_ptr<const BlockList> m_pastBlocks; // logs read from the card or closed
    std::shared_ptr<const BlockList> m_recordBlocks; // the current log, sealed
    std::vector<DepthPoint> m_tail; // the current log's newest soundings
    std::shared_ptr<const HoleSurface> m_holes;

    // The log's thread: its own state, then what it shares (m_logMutex).
    int m_log = -1; // the current log's descriptor
    qint64 m_logSize = 0; // bytes of whole rows written
    qint64 m_syncedUtcMs = 0; // the time of the sounding written before the last sync
    std::mutex m_logMutex;
    QString m_logPath;
    QStringList m_ownLogs; // written since the directory was set
    std::condition_variable m_logWake;
    std::condition_variable m_logIdle;
    std::deque<LogJob> m_logJobs;
    bool m_logBusy = false;
    bool m_stopLogging = false;
    std::thread m_logThread; // last member: stopped before the rest goes
};

} // namespace navsdk
