#include "route.h"

#include "platform/systempaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A rename is stored only once its folder is.
void syncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Writes one segment at place `index`. `cut` (tests) is how many bytes the
// storage still takes before it stops, as at a power cut; negative: no cut.
bool writeAt(int fd, const RouteSegment &segment, int index, qint64 &cut)
{
    const off_t at = off_t(index) * off_t(sizeof segment);
    const char *bytes = reinterpret_cast<const char *>(&segment);
    size_t done = 0;
    while (done < sizeof segment) {
        size_t size = sizeof segment - done;
        if (cut >= 0)
            size = std::min<size_t>(size, size_t(cut));
        if (size == 0)
            return false;
        const ssize_t n = ::pwrite(fd, bytes + done, size, at + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
        if (cut >= 0)
            cut -= n;
    }
    return true;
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

QString Route::setAsideName(const QString &path)
{
    QString target = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = QStringLiteral("%1.damaged-%2").arg(path).arg(n);
    return target;
}

int Route::initialize(RouteType type, const QString &name)
{
    return open(type, name, false);
}

int Route::load(RouteType type, const QString &name)
{
    return open(type, name, true);
}

int Route::open(RouteType type, const QString &name, bool readOnly)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_segments.clear();
    m_startNewSegment = false;
    m_writtenSegments = 0;
    m_copyPlace = -1;
    m_unsynced = false;
    m_readOnly = readOnly;
    const QString path = FilePathName(type, name);
    if (type == None || path.isEmpty()) {
        m_type = None;
        m_name.clear();
        return NoRoute;
    }
    m_type = type;
    m_name = name;

    QFile file(path);
    m_entrySynced = file.exists();
    if (!m_entrySynced)
        return Done;
    m_startNewSegment = true;
    // A power cut while appending leaves part of a segment at the end: it is
    // not read, and the next segment is written over it. The place after the
    // last segment may hold a copy of it (see writeOpenCopy).
    const qint64 wholeSegments
        = qMin(file.size() / qint64(sizeof(RouteSegment)), qint64(maxSegments + 1));
    const qint64 bytes = wholeSegments * qint64(sizeof(RouteSegment));
    if (file.open(QIODevice::ReadOnly)) {
        m_segments.resize(size_t(wholeSegments));
        if (file.read(reinterpret_cast<char *>(m_segments.data()), bytes) == bytes) {
            keepNewestCopy();
            m_writtenSegments = int(m_segments.size());
            return Done;
        }
    }
    m_segments.clear();
    // An unreadable file keeps its track for a later look; recording goes on
    // in a new file of the same name.
    if (!readOnly && !QFile::rename(path, setAsideName(path))) {
        m_type = None;
        m_name.clear();
    }
    return ReadFailed;
}

bool Route::isFullLocked() const
{
    return int(m_segments.size()) >= maxSegments
        && m_segments.back().numPoints >= RouteSegment::maxNumPositions();
}

bool Route::isFull()
{
    // A route a drawing pass still holds is not known to be full: logging
    // into it says Busy itself, and closing it as full would end a recording.
    std::unique_lock<std::mutex> lock(m_mutex, std::defer_lock);
    lockWithin(lock, logTimeoutMs);
    return lock.owns_lock() && isFullLocked();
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
    if (m_type == None || m_readOnly)
        return NoRoute;
    if (isFullLocked())
        return Full;
    int result = Done;
    if (m_segments.empty() || m_startNewSegment) {
        m_startNewSegment = false;
        result = writeBackLocked();
        openSegment(time);
    } else if (m_segments.back().numPoints >= RouteSegment::maxNumPositions()) {
        // Consecutive segments share a point so the track has no gap.
        const RouteData kept = m_segments.back().points[RouteSegment::maxNumPositions() - 1];
        result = writeBackLocked();
        openSegment(time);
        m_segments.back().addPoint(kept);
    }
    m_segments.back().addPoint(point);
    m_unsynced = true;
    return result;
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

int Route::sync()
{
    std::unique_lock<std::mutex> lock(m_mutex, std::defer_lock);
    lockWithin(lock, logTimeoutMs);
    if (!lock.owns_lock())
        return Busy;
    if (!m_unsynced)
        return Done;
    return writeLocked(true);
}

int Route::writeBackLocked()
{
    // The last segment is complete: it gets its key and goes to the file
    // with any earlier one whose write failed.
    if (!m_segments.empty() && m_segments.back().segmentKey == 0
        && m_segments.back().numPoints > 0)
        m_segments.back().seal();
    return writeLocked(false);
}

void Route::keepNewestCopy()
{
    const int n = int(m_segments.size());
    if (n >= 2) {
        const RouteSegment &copy = m_segments[size_t(n - 1)];
        RouteSegment &own = m_segments[size_t(n - 2)];
        if (copy.isValid() && copy.number == n - 2) {
            // Points are only added to a segment: the copy with more is newer.
            if (!own.isValid() || own.number != n - 2 || copy.numPoints > own.numPoints)
                own = copy;
            m_segments.pop_back();
        }
    }
    if (int(m_segments.size()) > maxSegments)
        m_segments.resize(size_t(maxSegments));
}

bool Route::writeClosed(int fd, int index, qint64 &cut)
{
    const RouteSegment &segment = m_segments[size_t(index)];
    if (index != m_copyIndex || m_copyPlace < 0)
        return writeAt(fd, segment, index, cut);
    // The open segment's newest copy is stored: the complete segment must not
    // be written over it. Its own place is free once the copy is in the next
    // place, and the next place (where the following segment goes) is free
    // once the complete segment is stored in its own.
    bool written = true;
    if (m_copyPlace == 0)
        written = writeAt(fd, segment, index + 1, cut) && ::fdatasync(fd) == 0;
    written = written && writeAt(fd, segment, index, cut) && ::fdatasync(fd) == 0;
    if (written)
        m_copyPlace = -1;
    return written;
}

bool Route::writeOpenCopy(int fd, int index, qint64 &cut)
{
    // Copies alternate between the segment's place and the next one, so a
    // write cut by a power cut spoils only itself: the other place still
    // holds the copy of the previous sync.
    const int place = (m_copyIndex == index && m_copyPlace == 0) ? 1 : 0;
    RouteSegment copy = m_segments[size_t(index)];
    copy.seal();
    if (!writeAt(fd, copy, index + place, cut) || ::fdatasync(fd) != 0)
        return false;
    m_copyIndex = index;
    m_copyPlace = place;
    return true;
}

int Route::writeLocked(bool waitForStorage)
{
    if (m_type == None || m_readOnly)
        return Done;
    int count = int(m_segments.size());
    if (count > 0 && m_segments.back().numPoints == 0)
        --count; // an open segment without points is not stored
    const bool lastOpen = count > 0 && m_segments[size_t(count - 1)].segmentKey == 0;
    const int sealed = lastOpen ? count - 1 : count;
    if (m_writtenSegments >= sealed && !waitForStorage)
        return Done;
    const QString path = FilePathName(m_type, m_name);
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return WriteFailed;
    // A file that lost segments (removed meanwhile) is written anew.
    struct stat status;
    int from = m_writtenSegments;
    if (::fstat(fd, &status) != 0 || status.st_size < off_t(from) * off_t(sizeof(RouteSegment))) {
        from = 0;
        m_copyPlace = -1;
    }
    bool written = true;
    for (int i = from; written && i < sealed; ++i)
        written = writeClosed(fd, i, m_storageCut);
    // Between syncs only complete segments are written.
    if (written && waitForStorage && lastOpen)
        written = writeOpenCopy(fd, count - 1, m_storageCut);
    else if (written && waitForStorage)
        written = ::fdatasync(fd) == 0;
    if (!written && ::fstat(fd, &status) == 0)
        // A segment appended in part is dropped: the file stays whole
        // segments, and the write is done again next time.
        (void)::ftruncate(fd, status.st_size - status.st_size % off_t(sizeof(RouteSegment)));
    written = ::close(fd) == 0 && written;
    if (!written)
        return WriteFailed;
    m_writtenSegments = sealed;
    if (from == 0)
        m_entrySynced = false;
    if (waitForStorage) {
        if (!m_entrySynced)
            syncFolder(QFileInfo(path).path());
        m_entrySynced = true;
    }
    m_unsynced = !waitForStorage;
    return Done;
}

void Route::setStorageCut(qint64 bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_storageCut = bytes;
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
    if (m_readOnly)
        return Done;
    int written = writeBackLocked();
    if (written == Done && m_unsynced)
        written = writeLocked(true);
    if (written == Done && !dropCopyAfterEnd())
        written = WriteFailed;
    // Whatever is logged after closing starts a segment of its own.
    m_startNewSegment = true;
    if (m_type != LiveRoute)
        return written;
    // A live route that could not be written stays where it is: the next
    // start reads it again and nothing already stored is lost.
    if (written != Done)
        return written;
    const QString livePath = FilePathName(LiveRoute, m_name);
    if (!QFile::exists(livePath) || !QFile::rename(livePath, savedRouteTarget()))
        return NoLiveFile;
    syncFolder(SystemPaths::resolve(SavedRouteFolderName()));
    syncFolder(SystemPaths::resolve(LiveRouteFolderName()));
    m_segments.clear();
    m_writtenSegments = 0;
    m_copyPlace = -1;
    m_unsynced = false;
    return Done;
}

bool Route::dropCopyAfterEnd()
{
    // A closed route's file holds its segments and nothing after them.
    const QString path = FilePathName(m_type, m_name);
    const off_t size = off_t(m_writtenSegments) * off_t(sizeof(RouteSegment));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return m_writtenSegments == 0;
    struct stat status;
    bool done = ::fstat(fd, &status) == 0;
    if (done && status.st_size > size)
        done = ::ftruncate(fd, size) == 0 && ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && done;
}
