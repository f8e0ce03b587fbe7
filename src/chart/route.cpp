#include "route.h"

#include "filewriter.h"
#include "platform/systempaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>

namespace {
// Takes the lock unless it stays held for the time-out. Polled: the render
// thread holds a route for one segment at a time, so a wait is short.
void lockWithin(std::unique_lock<std::mutex> &lock, int milliseconds)
{
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!lock.try_lock() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(250));
}
} // namespace

Route::Route()
{
    MakeDirectories();
}

bool Route::isValidName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString Route::FilePathName(RouteType type, const QString &name)
{
    QString folder;
    QString fileName = name;
    switch (type) {
    case None:
        folder = LiveRouteFolderName();
        fileName = QStringLiteral("None");
        break;
    case LiveRoute:
        folder = LiveRouteFolderName();
        break;
    case UserRoute:
        folder = SavedRouteFolderName();
        break;
    default:
        return QString();
    }
    if (!isValidName(fileName))
        return QString();
    return QStringLiteral("%1/%2%3").arg(SystemPaths::resolve(folder), fileName, FileExtension());
}

bool Route::FileExists(RouteType type, const QString &name)
{
    const QString path = FilePathName(type, name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool Route::IsSavedRouteFull(RouteType type, const QString &name)
{
    const QString path = FilePathName(type, name);
    return !path.isEmpty() && QFileInfo(path).size() >= fullFileSize;
}

QString Route::MakeSavedRouteName(const tm &time)
{
    const QChar zero(QLatin1Char('0'));
    return QStringLiteral("~ %1-%2-%3 %4:%5:%6%7")
        .arg(time.tm_year + 1900, 4, 10, zero)
        .arg(time.tm_mon + 1, 2, 10, zero)
        .arg(time.tm_mday, 2, 10, zero)
        .arg(time.tm_hour, 2, 10, zero)
        .arg(time.tm_min, 2, 10, zero)
        .arg(time.tm_sec, 2, 10, zero)
        .arg(FileExtension());
}

void Route::MakeDirectories()
{
    QDir().mkpath(SystemPaths::resolve(LiveRouteFolderName()));
    QDir().mkpath(SystemPaths::resolve(SavedRouteFolderName()));
}

int Route::initialize(RouteType type, const QString &name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_segments.clear();
    m_startNewSegment = false;
    const QString path = FilePathName(type, name);
    if (type == None || path.isEmpty()) {
        m_type = None;
        m_name.clear();
        return NoRoute;
    }
    m_type = type;
    m_name = name;

    QFile file(path);
    if (!file.exists())
        return Done;
    m_startNewSegment = true;
    if (!file.open(QIODevice::ReadWrite))
        return ReadFailed;
    // A power cut while appending leaves part of a segment at the end: it is
    // dropped, so the next segment is appended where it belongs.
    const qint64 wholeSegments = file.size() / qint64(sizeof(RouteSegment));
    if (file.size() != wholeSegments * qint64(sizeof(RouteSegment)))
        file.resize(wholeSegments * qint64(sizeof(RouteSegment)));
    m_segments.resize(size_t(wholeSegments));
    const qint64 bytes = wholeSegments * qint64(sizeof(RouteSegment));
    if (file.read(reinterpret_cast<char *>(m_segments.data()), bytes) != bytes) {
        m_segments.clear();
        return ReadFailed;
    }
    return Done;
}

bool Route::isFullLocked() const
{
    return int(m_segments.size()) >= maxSegments
        && m_segments.back().numPoints >= RouteSegment::maxNumPositions();
}

bool Route::isFull()
{
    std::unique_lock<std::mutex> lock(m_mutex, std::defer_lock);
    lockWithin(lock, logTimeoutMs);
    return !lock.owns_lock() || isFullLocked();
}

int Route::getNumSegments()
{
    std::unique_lock<std::mutex> lock(m_mutex, std::defer_lock);
    lockWithin(lock, logTimeoutMs);
    return lock.owns_lock() ? int(m_segments.size()) : 0;
}

const RouteSegment *Route::lockSegment(int i)
{
    m_mutex.lock();
    if (i < 0 || i >= int(m_segments.size())) {
        m_mutex.unlock();
        return nullptr;
    }
    return &m_segments[size_t(i)];
}

void Route::unlockSegment()
{
    m_mutex.unlock();
}

void Route::openSegment(const tm &time)
{
    RouteSegment segment;
    segment.number = uint16_t(m_segments.size());
    segment.setName(m_name);
    segment.setDateTime(time);
    m_segments.push_back(segment);
}

int Route::logData(const RouteData &point, const tm &time)
{
    std::unique_lock<std::mutex> lock(m_mutex, std::defer_lock);
    lockWithin(lock, logTimeoutMs);
    if (!lock.owns_lock())
        return Busy;
    if (m_type == None)
        return NoRoute;
    if (isFullLocked())
        return Full;
    if (m_segments.empty() || m_startNewSegment) {
        m_startNewSegment = false;
        writeBackLocked();
        openSegment(time);
    } else if (m_segments.back().numPoints >= RouteSegment::maxNumPositions()) {
        // Consecutive segments share a point so the track has no gap.
        const RouteData kept = m_segments.back().points[RouteSegment::maxNumPositions() - 1];
        writeBackLocked();
        openSegment(time);
        m_segments.back().addPoint(kept);
    }
    m_segments.back().addPoint(point);
    return Done;
}

void Route::startNewSegment()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_startNewSegment = true;
}

int Route::writeBackSegment()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return writeBackLocked();
}

int Route::writeBackLocked()
{
    if (m_segments.empty() || m_segments.back().segmentKey != 0 || m_segments.back().numPoints == 0)
        return Done;
    RouteSegment &segment = m_segments.back();
    segment.seal();
    const QByteArray bytes(reinterpret_cast<const char *>(&segment), sizeof segment);
    const QString path = FilePathName(m_type, m_name);
    QFile file(path);
    if (m_segments.size() > 1 && file.exists()) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return WriteFailed;
        const qint64 before = file.size();
        if (file.write(bytes) == bytes.size())
            return Done;
        // Keep the file a whole number of segments for the next append.
        file.resize(before);
        return WriteFailed;
    }
    return FileWriter::replace(path, bytes) == FileWriter::Written ? Done : WriteFailed;
}

QString Route::savedRouteTarget() const
{
    // The saved route is named from the local time its first segment was
    // opened. When that segment is damaged, the next readable one gives the
    // nearest time; with none, the time the file was last written.
    const QString livePath = FilePathName(LiveRoute, m_name);
    tm start {};
    bool found = false;
    RouteSegment segment;
    QFile file(livePath);
    if (file.open(QIODevice::ReadOnly)) {
        while (!found
               && file.read(reinterpret_cast<char *>(&segment), sizeof segment)
                   == qint64(sizeof segment))
            found = segment.isValid();
    }
    if (found) {
        segment.getDateTime(start);
    } else {
        const QDateTime modified = QFileInfo(livePath).lastModified();
        start.tm_year = modified.date().year() - 1900;
        start.tm_mon = modified.date().month() - 1;
        start.tm_mday = modified.date().day();
        start.tm_hour = modified.time().hour();
        start.tm_min = modified.time().minute();
        start.tm_sec = modified.time().second();
    }
    const QString folder = SystemPaths::resolve(SavedRouteFolderName());
    const QString fileName = MakeSavedRouteName(start);
    QString target = QStringLiteral("%1/%2").arg(folder, fileName);
    // Two live routes started in the same second both keep their points.
    const QString base = fileName.chopped(FileExtension().size());
    for (int n = 2; QFile::exists(target); ++n)
        target = QStringLiteral("%1/%2 %3%4").arg(folder, base).arg(n).arg(FileExtension());
    return target;
}

int Route::closeRouteFile()
{
    if (m_name.isEmpty() || m_type == None)
        return NoRoute;
    std::unique_lock<std::mutex> lock(m_mutex, std::defer_lock);
    lockWithin(lock, closeTimeoutMs);
    if (!lock.owns_lock())
        return Busy;
    const int written = writeBackLocked();
    // Whatever is logged after closing starts a segment of its own.
    m_startNewSegment = true;
    if (m_type != LiveRoute)
        return written;
    const QString livePath = FilePathName(LiveRoute, m_name);
    if (!QFile::exists(livePath) || !QFile::rename(livePath, savedRouteTarget()))
        return NoLiveFile;
    m_segments.clear();
    return Done;
}
