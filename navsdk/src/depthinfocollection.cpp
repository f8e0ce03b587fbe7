#include "navsdk/depthinfocollection.h"

#include "depthlayer.h"
#include "holesurface.h"
#include "soundinglog.h"

#include "navsdk/cartridgemanager.h"

#include "beneathfile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace navsdk {

namespace {

// Soundings per block: publishing one copies at most this many.
constexpr size_t kBlockSize = 256;
// Logs read from the card for the history, in all: the rest are left out.
// Each log costs a block on top of its soundings (its entry, path and block
// headers), so many small or empty logs count too.
constexpr size_t kHistoryMaxSoundings = 2 * size_t(kSoundingLogMaxRows);
constexpr size_t kLogCostSoundings = kBlockSize;
// So no more logs than that are ever read; of the names in the folder, only
// the newest that many are kept while it is read.
constexpr int kHistoryMaxLogs = int(kHistoryMaxSoundings / kLogCostSoundings);
// How many names of a log folder are read between looks at the cancel flag.
constexpr size_t kHistoryCancelCheckEntries = 4096;
// Names tried for a log when others of the same second exist.
constexpr int kMaxLogNameTries = 100;

std::atomic<int (*)(int)> logSync { ::fdatasync };

const char *informationKey(int field)
{
    switch (field) {
    case eRecordingVessel:
        return "vessel";
    case eRecordingSoftware:
        return "software";
    case eRecordingSounder:
        return "sounder";
    case eRecordingTransducerOffset:
        return "transducerOffsetM";
    case eRecordingFrequency:
        return "frequencyKHz";
    case eRecordingBeamAngle:
        return "beamAngleDeg";
    default:
        return nullptr;
    }
}

DepthPoint toPoint(const Sounding &s)
{
    return { LongitudeToMM(s.longitude), LatitudeToMM(s.latitude), float(s.depthM),
             int32_t(s.utcMs / 60000) };
}

// A new log in dir named after the UTC time ("-2", "-3"… when taken), its
// header line and the folder entry synced, its description beside it. The
// log's descriptor, or -errno; path receives the log's path. claim, when
// given, hears each name before it is tried.
int createLog(const QString &dir, const QDateTime &utc, const QJsonObject &information,
              QString &path, const std::function<void(const QString &)> &claim = {})
{
    const QFileInfo directory(dir);
    const QString card = directory.path();
    const QString folder = directory.fileName() + QLatin1Char('/');
    const QString stem = utc.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name;
    int fd = -EEXIST;
    for (int n = 1; fd == -EEXIST && n <= kMaxLogNameTries; ++n) {
        name = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
        if (claim)
            claim(QDir(dir).filePath(name + QStringLiteral(".csv")));
        fd = BeneathFile::open(card, folder + name + QStringLiteral(".csv"),
                               O_WRONLY | O_CREAT | O_EXCL | O_APPEND);
    }
    if (fd < 0)
        return fd;
    path = QDir(dir).filePath(name + QStringLiteral(".csv"));
    const QByteArray header = QByteArray(kSoundingLogHeader) + '\n';
    // The new name and the header are on the card before any row.
    const int folderFd = BeneathFile::open(card, directory.fileName(), O_RDONLY | O_DIRECTORY);
    int result = BeneathFile::writeAll(fd, header.constData(), header.size());
    if (result == 0 && (::fsync(fd) != 0 || folderFd < 0 || ::fsync(folderFd) != 0))
        result = folderFd < 0 ? folderFd : -errno;
    if (folderFd >= 0)
        ::close(folderFd);
    BeneathFile::replace(card, folder + name + QStringLiteral(".json"),
                         QJsonDocument(information).toJson());
    if (result < 0) {
        ::close(fd);
        return result;
    }
    return fd;
}

// A new shared list of blocks: those of list, then more.
std::shared_ptr<const DepthBlocks> joined(const std::shared_ptr<const DepthBlocks> &list,
                                          const DepthBlocks &more)
{
    if (more.empty())
        return list;
    auto out = std::make_shared<DepthBlocks>();
    out->reserve((list ? list->size() : 0) + more.size());
    if (list)
        out->insert(out->end(), list->begin(), list->end());
    out->insert(out->end(), more.begin(), more.end());
    return out;
}

// Removes a log written here, and its description.
void removeLog(const QString &path)
{
    const QFileInfo log(path);
    const QFileInfo directory(log.path());
    const int folderFd
        = BeneathFile::open(directory.path(), directory.fileName(), O_RDONLY | O_DIRECTORY);
    if (folderFd < 0)
        return;
    ::unlinkat(folderFd, QFile::encodeName(log.fileName()).constData(), 0);
    ::unlinkat(folderFd,
               QFile::encodeName(log.completeBaseName() + QStringLiteral(".json")).constData(), 0);
    ::fsync(folderFd);
    ::close(folderFd);
}

} // namespace

DepthInfoCollectionWidget::DepthInfoCollectionWidget(CartridgeManager &manager)
    : m_manager(manager)
    , m_logThread([this] { runLogJobs(); })
{
    m_manager.m_collection = this;
}

DepthInfoCollectionWidget::~DepthInfoCollectionWidget()
{
    closeLog();
    if (m_manager.m_collection == this)
        m_manager.m_collection = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_stopLogging = true;
    }
    m_logWake.notify_one();
    m_logThread.join(); // after the queued jobs, the last log's close included
}

DepthInfoCollectionWidget::LogHistory
DepthInfoCollectionWidget::ReadLogHistory(const QString &dir, const std::atomic<bool> *cancel)
{
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    LogHistory history;
    if (dir.isEmpty())
        return history;
    // The folder is opened below the card without following a link, each
    // log in it without following one either; a pipe never blocks the open.
    const QFileInfo directory(dir);
    const int folderFd
        = BeneathFile::open(directory.path(), directory.fileName(), O_RDONLY | O_DIRECTORY);
    if (folderFd < 0)
        return history;
    DIR *folder = ::fdopendir(folderFd);
    if (!folder) {
        ::close(folderFd);
        return history;
    }
    // Names are times: the newest sort last. Only the newest are kept while
    // the folder is read, however many it holds.
    QStringList names;
    const auto keepNewest = [&names] {
        names.sort();
        if (names.size() > kHistoryMaxLogs)
            names.erase(names.begin(), names.end() - kHistoryMaxLogs);
    };
    size_t entries = 0;
    while (const dirent *entry = ::readdir(folder)) {
        if (++entries % kHistoryCancelCheckEntries == 0 && cancelled()) {
            ::closedir(folder);
            return LogHistory();
        }
        const QString name = QFile::decodeName(entry->d_name);
        if (name.endsWith(QLatin1String(".csv")) && !name.startsWith(QLatin1Char('.')))
            names << name;
        if (names.size() == 2 * kHistoryMaxLogs)
            keepNewest();
    }
    keepNewest();
    // The newest logs first, until the budget is spent.
    size_t total = 0;
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        if (cancelled()) {
            ::closedir(folder);
            return LogHistory();
        }
        LogHistory::Log log;
        log.path = QDir(dir).filePath(*name);
        std::vector<Sounding> soundings;
        const int fd = ::openat(::dirfd(folder), QFile::encodeName(*name).constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        const bool read = fd >= 0 && readSoundingLog(fd, soundings, nullptr, cancel);
        if (cancelled()) {
            ::closedir(folder);
            return LogHistory();
        }
        total += kLogCostSoundings + soundings.size();
        if (total > kHistoryMaxSoundings)
            break;
        if (!read) {
            log.refused = true;
            history.logs.push_back(std::move(log));
            continue;
        }
        std::vector<DepthPoint> points;
        for (size_t i = 0; i < soundings.size(); ++i) {
            const Sounding &s = soundings[i];
            points.push_back(toPoint(s));
            if (points.size() == 16 * kBlockSize || i + 1 == soundings.size()) {
                log.blocks.push_back(DepthBlock::make(std::move(points)));
                points.clear();
            }
        }
        history.logs.push_back(std::move(log));
    }
    std::reverse(history.logs.begin(), history.logs.end());
    ::closedir(folder);
    return history;
}

int DepthInfoCollectionWidget::SetLogDirectory(const QString &dir)
{
    return SetLogDirectory(dir, ReadLogHistory(dir));
}

int DepthInfoCollectionWidget::SetLogDirectory(const QString &dir, const LogHistory &history)
{
    EnableRecording(false);
    m_directory = dir;
    m_pastBlocks.reset();
    m_recordBlocks.reset();
    m_tail.clear();
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_ownLogs.clear();
    }
    m_refusedLogs = 0;
    AddLogHistory(history);
    return m_refusedLogs;
}

void DepthInfoCollectionWidget::AddLogHistory(const LogHistory &history)
{
    DepthBlocks added;
    std::unique_lock<std::mutex> lock(m_logMutex);
    for (const LogHistory::Log &log : history.logs) {
        if (m_ownLogs.contains(log.path))
            continue; // recorded here: already in the layer
        m_refusedLogs += log.refused;
        added.insert(added.end(), log.blocks.begin(), log.blocks.end());
    }
    lock.unlock();
    m_pastBlocks = joined(m_pastBlocks, added);
    publish();
}

void DepthInfoCollectionWidget::AddRecordingInformation(int field, const QString &text)
{
    if (const char *key = informationKey(field))
        m_information.insert(QLatin1String(key), text);
}

void DepthInfoCollectionWidget::AddRecordingInformation(int field, double value)
{
    if (const char *key = informationKey(field); key && std::isfinite(value))
        m_information.insert(QLatin1String(key), value);
}

void DepthInfoCollectionWidget::AddPointField(int field, double value)
{
    if (!std::isfinite(value))
        return;
    switch (field) {
    case ePointWaterTemperature:
        m_temperatureC = value;
        break;
    case ePointSpeed:
        m_speedKn = value;
        break;
    case ePointFixQuality:
        m_fixQuality = int(value);
        break;
    default:
        break;
    }
}

void DepthInfoCollectionWidget::EnableRecording(bool on)
{
    if (on == m_recording)
        return;
    m_recording = on;
    m_startLog = on;
    if (!on)
        closeLog();
}

void DepthInfoCollectionWidget::openLog(const QDateTime &utc)
{
    closeLog();
    LogJob job;
    job.kind = LogJob::Open;
    job.utcMs = utc.toMSecsSinceEpoch();
    job.dir = m_directory;
    job.information = m_information;
    queue(std::move(job));
    m_logOpen = true;
}

int DepthInfoCollectionWidget::WriteLog(const QString &dir, const std::vector<Sounding> &soundings,
                                        const QJsonObject &information, LogHistory::Log &written)
{
    written = LogHistory::Log();
    QByteArray rows;
    std::vector<DepthPoint> points;
    qint64 firstUtcMs = 0;
    int count = 0;
    for (Sounding s : soundings) {
        if (!sanitizeSounding(s))
            continue;
        if (count++ == 0)
            firstUtcMs = s.utcMs;
        rows += formatSounding(s);
        points.push_back(toPoint(s));
    }
    if (count == 0)
        return 0;
    const int fd = createLog(dir, QDateTime::fromMSecsSinceEpoch(firstUtcMs, Qt::UTC), information,
                             written.path);
    if (fd < 0)
        return fd;
    int result = BeneathFile::writeAll(fd, rows.constData(), rows.size());
    if (result == 0 && logSync.load()(fd) != 0)
        result = -errno;
    ::close(fd);
    if (result < 0) {
        // No half log: the next reading of the card would take it for one.
        removeLog(written.path);
        written = LogHistory::Log();
        return result;
    }
    for (size_t i = 0; i < points.size(); i += 16 * kBlockSize) {
        const auto end = points.begin() + std::min(points.size(), i + 16 * kBlockSize);
        written.blocks.push_back(DepthBlock::make({ points.begin() + i, end }));
    }
    return count;
}

void DepthInfoCollectionWidget::closeLog()
{
    if (!m_logOpen)
        return;
    m_logOpen = false;
    LogJob job;
    job.kind = LogJob::Close;
    queue(std::move(job));
}

void DepthInfoCollectionWidget::queue(LogJob &&job)
{
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_logJobs.push_back(std::move(job));
    }
    m_logWake.notify_one();
}

void DepthInfoCollectionWidget::runLogJobs()
{
    std::unique_lock<std::mutex> lock(m_logMutex);
    for (;;) {
        m_logWake.wait(lock, [this] { return m_stopLogging || !m_logJobs.empty(); });
        if (m_logJobs.empty())
            return; // stopping, nothing left
        const LogJob job = std::move(m_logJobs.front());
        m_logJobs.pop_front();
        m_logBusy = true;
        lock.unlock();
        switch (job.kind) {
        case LogJob::Open:
            createLogFile(job);
            break;
        case LogJob::Row:
            writeRow(job.bytes, job.utcMs);
            break;
        case LogJob::Close:
            closeLogFile();
            break;
        }
        lock.lock();
        m_logBusy = false;
        m_logIdle.notify_all();
    }
}

void DepthInfoCollectionWidget::createLogFile(const LogJob &job)
{
    closeLogFile();
    QString path;
    const int fd = createLog(job.dir, QDateTime::fromMSecsSinceEpoch(job.utcMs, Qt::UTC),
                             job.information, path, [this](const QString &name) {
                                 // Claimed before the file exists: a history read
                                 // meanwhile leaves it out.
                                 std::lock_guard<std::mutex> lock(m_logMutex);
                                 m_ownLogs << name;
                             });
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_logPath = fd < 0 ? QString() : path;
    }
    if (fd < 0)
        return; // without a log, its rows count as write errors
    m_log = fd;
    m_logSize = qstrlen(kSoundingLogHeader) + 1;
    m_syncedUtcMs = job.utcMs;
}

void DepthInfoCollectionWidget::writeRow(const QByteArray &row, qint64 utcMs)
{
    if (m_log < 0 || BeneathFile::writeAll(m_log, row.constData(), row.size()) != 0) {
        // Whole rows only: the next one must not join a broken one.
        if (m_log >= 0)
            ::ftruncate(m_log, m_logSize);
        ++m_writeErrors;
        return;
    }
    m_logSize += row.size();
    // A power cut loses what was written since the last sync: the soundings
    // of one interval and those of the sync's own time (a clock stepping
    // back syncs too).
    if (utcMs - m_syncedUtcMs >= kLogSyncIntervalMs || utcMs < m_syncedUtcMs) {
        if (logSync.load()(m_log) != 0)
            ++m_writeErrors;
        m_syncedUtcMs = utcMs;
    }
}

void DepthInfoCollectionWidget::closeLogFile()
{
    if (m_log < 0)
        return;
    if (logSync.load()(m_log) != 0)
        ++m_writeErrors;
    ::close(m_log);
    m_log = -1;
}

bool DepthInfoCollectionWidget::WaitForLogSync(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_logMutex);
    const auto idle = [this] { return m_logJobs.empty() && !m_logBusy; };
    if (timeoutMs < 0) {
        m_logIdle.wait(lock, idle);
        return true;
    }
    return m_logIdle.wait_for(lock, std::chrono::milliseconds(timeoutMs), idle);
}

QString DepthInfoCollectionWidget::GetCurrentLogPath()
{
    WaitForLogSync();
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_logPath;
}

int DepthInfoCollectionWidget::GetWriteErrorCount()
{
    WaitForLogSync();
    return m_writeErrors;
}

void DepthInfoCollectionWidget::SetLogSyncForTesting(int (*sync)(int fd))
{
    logSync.store(sync ? sync : ::fdatasync);
}

void DepthInfoCollectionWidget::AddSounding(const GeographicPosition &position,
                                            const QDateTime &utc, double depthM)
{
    if (!m_recording || m_directory.isEmpty() || !utc.isValid())
        return;
    Sounding s;
    s.utcMs = utc.toMSecsSinceEpoch();
    s.latitude = position.GetLatitude();
    s.longitude = position.GetLongitude();
    s.depthM = depthM;
    s.temperatureC = m_temperatureC;
    s.fixQuality = m_fixQuality;
    s.speedKn = m_speedKn;
    // No bottom (0), no position or a clock not yet set is no sounding.
    if (!sanitizeSounding(s))
        return;

    if (m_startLog) {
        // A new log: the last one joins the history, the record layer starts empty.
        m_startLog = false;
        DepthBlocks last = m_recordBlocks ? *m_recordBlocks : DepthBlocks();
        if (!m_tail.empty())
            last.push_back(DepthBlock::make(std::move(m_tail)));
        m_pastBlocks = joined(m_pastBlocks, last);
        m_recordBlocks.reset();
        m_tail.clear();
        openLog(utc.toUTC());
    }
    // The row goes to the card on the log's thread, in order.
    LogJob row;
    row.kind = LogJob::Row;
    row.bytes = formatSounding(s);
    row.utcMs = s.utcMs;
    queue(std::move(row));

    m_tail.push_back(toPoint(s));
    if (m_tail.size() == kBlockSize) {
        m_recordBlocks = joined(m_recordBlocks, { DepthBlock::make(std::move(m_tail)) });
        m_tail.clear();
    }
    publish();
}

void DepthInfoCollectionWidget::setHoleDepths(std::vector<HoleDepth> holes)
{
    m_holes = HoleSurface::build(holes);
    publish();
}

void DepthInfoCollectionWidget::publish()
{
    // The sealed blocks' lists are shared with the snapshots before: a
    // sounding copies only the newest soundings.
    auto data = std::make_shared<DepthLayerData>();
    data->past = m_pastBlocks;
    data->sealed = m_recordBlocks;
    data->holes = m_holes;
    if (!m_tail.empty()) {
        data->record.push_back(DepthBlock::make(m_tail));
        data->history = data->record;
    }
    m_manager.setDepthLayer(std::move(data));
}

} // namespace navsdk
