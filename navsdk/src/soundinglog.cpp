#include "soundinglog.h"

#include <QDateTime>
#include <QFile>
#include <QList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace navsdk {

const char kSoundingLogHeader[] = "LON,LAT,DEPTH,TIME,WATER_TEMP,FIX_QUALITY,SPEED_KN";

namespace {

constexpr int kColumns = 7;
// Soundings from before GPS receivers were common, or far in the future, are
// a broken clock or a forged file.
const qint64 kEarliestMs = QDateTime(QDate(1990, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
const qint64 kLatestMs = QDateTime(QDate(2200, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();

bool isCancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

bool fail(QString *error, int line, const char *why)
{
    if (error)
        *error = QStringLiteral("line %1: %2").arg(line).arg(QLatin1String(why));
    return false;
}

bool number(const QByteArray &text, double low, double high, double &out)
{
    bool ok = false;
    out = text.toDouble(&ok);
    return ok && out >= low && out <= high; // NaN fails both
}

// An optional column: empty is unknown.
bool optional(const QByteArray &text, double low, double high, double &out)
{
    if (text.isEmpty()) {
        out = NAN;
        return true;
    }
    return number(text, low, high, out);
}

QByteArray optionalText(double value, int decimals)
{
    return std::isnan(value) ? QByteArray() : QByteArray::number(value, 'f', decimals);
}

// The ranges a log may hold; the writer and the reader share them.
constexpr double kMinDepthM = 0.01, kMaxDepthM = 11000;
constexpr double kMinTemperatureC = -5, kMaxTemperatureC = 50;
constexpr double kMaxSpeedKn = 100;
constexpr int kMaxFixQuality = 8;

bool inRange(double v, double low, double high)
{
    return v >= low && v <= high; // NaN fails both
}

bool parseRow(const QByteArray &line, Sounding &s)
{
    const QList<QByteArray> c = line.split(',');
    if (c.size() != kColumns)
        return false;
    const QDateTime time = QDateTime::fromString(QString::fromLatin1(c[3]), Qt::ISODateWithMs);
    if (!time.isValid() || time.timeSpec() != Qt::UTC)
        return false;
    s.utcMs = time.toMSecsSinceEpoch();
    double fix = 0.0;
    if (s.utcMs < kEarliestMs || s.utcMs > kLatestMs || !number(c[0], -180, 180, s.longitude)
        || !number(c[1], -90, 90, s.latitude) || !number(c[2], kMinDepthM, kMaxDepthM, s.depthM)
        || !optional(c[4], kMinTemperatureC, kMaxTemperatureC, s.temperatureC)
        || !optional(c[5], 0, kMaxFixQuality, fix) || !optional(c[6], 0, kMaxSpeedKn, s.speedKn))
        return false;
    if (std::isnan(fix)) {
        s.fixQuality = -1;
    } else {
        s.fixQuality = int(fix);
        if (s.fixQuality != fix)
            return false;
    }
    return true;
}

} // namespace

bool sanitizeSounding(Sounding &s)
{
    // Rounded as the row will hold them.
    const double depth = std::round(s.depthM * 100) / 100;
    if (!inRange(s.latitude, -90, 90) || !inRange(s.longitude, -180, 180)
        || !inRange(depth, kMinDepthM, kMaxDepthM) || s.utcMs < kEarliestMs || s.utcMs > kLatestMs)
        return false;
    if (!inRange(std::round(s.temperatureC * 10) / 10, kMinTemperatureC, kMaxTemperatureC))
        s.temperatureC = NAN;
    if (!inRange(std::round(s.speedKn * 10) / 10, 0, kMaxSpeedKn))
        s.speedKn = NAN;
    if (s.fixQuality < 0 || s.fixQuality > kMaxFixQuality)
        s.fixQuality = -1;
    return true;
}

QByteArray formatSounding(const Sounding &s)
{
    QByteArray row;
    row.reserve(96);
    row += QByteArray::number(s.longitude, 'f', 7) + ',' + QByteArray::number(s.latitude, 'f', 7)
        + ',' + QByteArray::number(s.depthM, 'f', 2) + ','
        + QDateTime::fromMSecsSinceEpoch(s.utcMs, Qt::UTC).toString(Qt::ISODateWithMs).toLatin1()
        + ',' + optionalText(s.temperatureC, 1) + ','
        + (s.fixQuality < 0 ? QByteArray() : QByteArray::number(s.fixQuality)) + ','
        + optionalText(s.speedKn, 1) + '\n';
    return row;
}

bool parseSoundingLog(const QByteArray &whole, std::vector<Sounding> &out, QString *error,
                      const std::atomic<bool> *cancel)
{
    if (whole.size() > kSoundingLogMaxBytes)
        return fail(error, 0, "log too large");
    // A power cut leaves the rows written since the last sync damaged: cut
    // short, zeros, or blocks of some older file. Each damaged row is dropped
    // and the recording kept; a last line without its newline is one of them.
    const QByteArray bytes = whole.left(whole.lastIndexOf('\n') + 1);
    std::vector<Sounding> rows;
    int lineNumber = 0;
    int start = 0;
    while (start < bytes.size()) {
        const int end = bytes.indexOf('\n', start);
        QByteArray line = bytes.mid(start, end - start);
        start = end + 1;
        if (++lineNumber % kSoundingLogCancelRows == 0 && isCancelled(cancel))
            return fail(error, lineNumber, "cancelled");
        if (line.endsWith('\r'))
            line.chop(1);
        if (lineNumber == 1) {
            if (line != kSoundingLogHeader)
                return fail(error, lineNumber, "not a sounding log");
            continue;
        }
        Sounding s;
        if (!parseRow(line, s))
            continue;
        if (int(rows.size()) >= kSoundingLogMaxRows)
            return fail(error, lineNumber, "too many soundings");
        rows.push_back(s);
    }
    if (lineNumber == 0)
        return fail(error, 1, "not a sounding log");
    out.swap(rows);
    return true;
}

bool readSoundingLog(const QString &path, std::vector<Sounding> &out, QString *error)
{
    // A log is a plain file: a link, a pipe or a device on the card (which
    // would block the open or never end) is no log.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(error, 0, "cannot open");
    return readSoundingLog(fd, out, error);
}

bool readSoundingLog(int fd, std::vector<Sounding> &out, QString *error,
                     const std::atomic<bool> *cancel)
{
    QFile file;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        return fail(error, 0, "not a file");
    }
    if (info.st_size > kSoundingLogMaxBytes)
        return fail(error, 0, "log too large");
    // In pieces: a large log on a slow card takes seconds to read.
    QByteArray bytes;
    bytes.reserve(int(info.st_size));
    while (bytes.size() < info.st_size) {
        if (isCancelled(cancel))
            return fail(error, 0, "cancelled");
        const QByteArray piece
            = file.read(qMin<qint64>(info.st_size - bytes.size(), kSoundingLogReadPiece));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return parseSoundingLog(bytes, out, error, cancel);
}

} // namespace navsdk
