#pragma once

#include "routesegment.h"

#include <QObject>
#include <QString>

#include <ctime>
#include <mutex>
#include <vector>

// A recorded route: its segments in memory and its file of 1024-byte
// segments. The GUI thread logs; the chart's render thread reads one segment
// at a time. Logging and closing give up after a time-out rather than wait
// for a drawing pass.
//
// Each segment is written at its own place in the file (segment i at
// i × 1024), so a write that failed is simply done again by the next one.
// sync() also writes a copy of the segment still being filled, sealed as it
// stands, and waits for the storage: a power cut loses only what was logged
// after the last sync. The copies alternate between the segment's place and
// the next one, so a write torn by a cut spoils only itself; loading keeps the
// valid copy with more points (a valid segment, as a closed route's last one)
// and starts a new segment after it. Closing drops the copy after the end.
class Route : public QObject
{
    Q_OBJECT
public:
    enum RouteType : int {
        None = 0,
        LiveRoute = 1,
        UserRoute = 2,
    };
    Q_ENUM(RouteType)

    enum Result : int {
        Done = 0,
        WriteFailed = -11,
        Full = -13,
        ReadFailed = -15,
        NoLiveFile = -17,
        NoRoute = -18,
        Busy = -19,
    };

    static constexpr int maxSegments = 1440;
    static constexpr qint64 fullFileSize = qint64(maxSegments) * qint64(sizeof(RouteSegment));
    static constexpr int logTimeoutMs = 200;
    static constexpr int closeTimeoutMs = 500;

    Route();

    // For recording. NoRoute for a name that cannot name a route file.
    // ReadFailed when the file cannot be read: it is set aside (renamed with
    // ".damaged"), never written over, and recording starts a new file.
    int initialize(RouteType type, const QString &name);
    // For showing and exporting: reads the file and never writes, renames or
    // truncates it; logging into the route is refused (NoRoute).
    int load(RouteType type, const QString &name);
    // WriteFailed when a filled segment could not be written; the point is
    // kept and the write tried again with the next one.
    int logData(const RouteData &point, const tm &time);
    int closeRouteFile();
    int writeBackSegment();
    // Writes every segment not yet in the file, the open one as it stands,
    // and waits until they are stored.
    int sync();
    // Tests: the storage takes this many more bytes and then nothing, as at
    // a power cut; negative: no cut.
    void setStorageCut(qint64 bytes);
    // The next point opens a segment of its own instead of continuing the
    // last one (a break in the track).
    void startNewSegment();

    // Segment i, held under the route's mutex until unlockSegment(); null
    // (and not held) when i is out of range.
    const RouteSegment *lockSegment(int i);
    void unlockSegment();
    int getNumSegments();
    // False also when a drawing pass holds the route past the time-out.
    bool isFull();

    RouteType type() const { return m_type; }
    QString name() const { return m_name; }

    // A route name becomes a file name: it must be one plain name in the
    // route folder. Empty names, "." and "..", and names with "/" or NUL are
    // refused.
    static bool isValidName(const QString &name);
    // The real file name of a route; empty when type and name make none.
    static QString FilePathName(RouteType type, const QString &name);
    static bool FileExists(RouteType type, const QString &name);
    static bool IsSavedRouteFull(RouteType type, const QString &name);
    static QString FileExtension() { return QStringLiteral(".cbr"); }
    static QString LiveRouteName() { return QStringLiteral("live"); }
    static QString LiveRouteFolderName() { return QStringLiteral("/route-sys"); }
    static QString SavedRouteFolderName() { return QStringLiteral("/route-usr"); }
    // "~ yyyy-MM-dd hh:mm:ss.cbr" for a local time.
    static QString MakeSavedRouteName(const tm &time);
    static void MakeDirectories();
    // The name a damaged route file is moved to.
    static QString setAsideName(const QString &path);

private:
    int open(RouteType type, const QString &name, bool readOnly);
    bool isFullLocked() const;
    int writeBackLocked();
    int writeLocked(bool waitForStorage);
    bool writeClosed(int fd, int index, qint64 &cut);
    bool writeOpenCopy(int fd, int index, qint64 &cut);
    void keepNewestCopy();
    bool dropCopyAfterEnd();
    void openSegment(const tm &time);
    QString savedRouteTarget() const;

    std::mutex m_mutex;
    RouteType m_type = None;
    QString m_name;
    bool m_readOnly = false;
    bool m_startNewSegment = false;
    std::vector<RouteSegment> m_segments;
    // Leading segments whose final bytes are in the file.
    int m_writtenSegments = 0;
    // The segment whose copy sync() stored last, and where: 0 its own place,
    // 1 the next one, -1 none.
    int m_copyIndex = -1;
    int m_copyPlace = -1;
    qint64 m_storageCut = -1;
    // Something was logged or written since the storage last confirmed it.
    bool m_unsynced = false;
    // The file's folder entry is known to be stored.
    bool m_entrySynced = false;
};
