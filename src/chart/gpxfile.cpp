/*
 * Writes waypoints and saved routes out as GPX documents, and brings GPX files back in as
 * waypoints and new saved routes. Each export builds its whole document in memory with
 * QXmlStreamWriter, starting with startGpx, and only then hands it to writeFile, which creates the
 * folder and calls FileWriter::replace. Imports run read, then parse through GpxParser behind a
 * CancellableReader, into Contents and an Allowance shared across files. importRoutesOf then turns
 * each track into a route through RouteNames and importTrack, and the gathered waypoints reach the
 * set last, through addWaypoints. A cancel flag, checked by byte count, by point count or once per
 * segment, can stop either direction.
 */
#include "gpxfile.h"

#include "filewriter.h"
#include "gpxparser.h"
#include "hardware/sdcard.h"
#include "platform/beneathfile.h"
#include "platform/systempaths.h"
#include "route.h"
#include "routemanager.h"
#include "waypointset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamWriter>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Coordinates are held as degrees times 1e7, so 593293000 prints as 59.3293000; seven decimals
// keep every stored digit.
constexpr double positionScale = 1e7;

bool isCancelled(GpxFile::Cancel cancel)
{
    // A null flag means the operation cannot be cancelled. A relaxed load is enough because the
    // flag carries no other data and only has to be seen eventually.
    return cancel && cancel->load(std::memory_order_relaxed);
}

// A file as the parser reads it, in small pieces, that ends as soon as the
// cancel flag is set: the parser then stops at the next piece whatever the
// document's shape (a huge element it skips included).
class CancellableReader : public QIODevice
{
public:
    // The device must be opened here, or QIODevice::read refuses to call readData; it is
    // read-only, and writeData fails every write.
    CancellableReader(QIODevice *source, GpxFile::Cancel cancel)
        : m_source(source)
        , m_cancel(cancel)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        // Once cancelled, the source's pending bytes are no longer reported, so only what this
        // device has already buffered counts as available.
        return QIODevice::bytesAvailable() + (isCancelled(m_cancel) ? 0 : m_source->bytesAvailable());
    }

protected:
    // Each call hands over at most cancelCheckBytes, so the flag is checked at least that often.
    // Returning -1 after a cancel ends the stream, and the XML reader stops at its next read.
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (isCancelled(m_cancel))
            return -1;
        return m_source->read(data, qMin(maxSize, GpxFile::cancelCheckBytes));
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_source;
    GpxFile::Cancel m_cancel;
};

QString coordinate(int32_t value)
{
    return QString::number(value / positionScale, 'f', 7);
}

QString tenths(float value)
{
    return QString::number(double(value), 'f', 1);
}

// The segment's opening time is stored as local wall-clock fields. They are read as if they were
// UTC and then shifted back by the offset, so 12:00 local with an offset of 120 minutes becomes
// 10:00 UTC.
QDateTime segmentTime(const RouteSegment &segment, int utcOffsetMinutes)
{
    tm local;
    segment.getDateTime(local);
    const QDateTime time(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                         QTime(local.tm_hour, local.tm_min, local.tm_sec), Qt::UTC);
    return time.addSecs(-60 * qint64(utcOffsetMinutes));
}

// The inverse of segmentTime: 10:00 UTC with an offset of 120 gives a tm of 12:00. Fields not set
// here (weekday, day of year, DST flag) stay zero.
tm localTime(const QDateTime &utc, int utcOffsetMinutes)
{
    const QDateTime local = utc.toUTC().addSecs(60 * qint64(utcOffsetMinutes));
    tm time {};
    time.tm_year = local.date().year() - 1900;
    time.tm_mon = local.date().month() - 1;
    time.tm_mday = local.date().day();
    time.tm_hour = local.time().hour();
    time.tm_min = local.time().minute();
    time.tm_sec = local.time().second();
    return time;
}

// Leaves the gpx root element open; writeEndDocument at the end of each export closes it, together
// with any element still open.
void startGpx(QXmlStreamWriter &xml)
{
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // GPX is the default namespace, so the unprefixed elements below belong to it; the extension
    // namespace gets its own prefix for writeExtension.
    xml.writeDefaultNamespace(QString::fromLatin1(GpxFile::gpxNamespace));
    xml.writeNamespace(QString::fromLatin1(GpxFile::extensionNamespace), QStringLiteral("ordo"));
    xml.writeStartElement(QString::fromLatin1(GpxFile::gpxNamespace), QStringLiteral("gpx"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("creator"), QStringLiteral("Ordo GPS"));
}

void writeExtension(QXmlStreamWriter &xml, const char *name, const QString &value)
{
    xml.writeTextElement(QString::fromLatin1(GpxFile::extensionNamespace),
                         QString::fromLatin1(name), value);
}

// Speed, depth and water temperature are written with one decimal, so a re-import gets them
// rounded to tenths.
void writeTrackPoint(QXmlStreamWriter &xml, const RouteData &point, const QDateTime &time)
{
    xml.writeStartElement(QStringLiteral("trkpt"));
    xml.writeAttribute(QStringLiteral("lat"), coordinate(point.lat));
    xml.writeAttribute(QStringLiteral("lon"), coordinate(point.lon));
    // A time that cannot be written (no date, a year past 9999) is left out:
    // importing takes the point a second after the one before.
    const QString text = time.toString(Qt::ISODate);
    if (!text.isEmpty())
        xml.writeTextElement(QStringLiteral("time"), text);
    if (point.isDifferential())
        xml.writeTextElement(QStringLiteral("fix"), QStringLiteral("dgps"));
    xml.writeStartElement(QStringLiteral("extensions"));
    writeExtension(xml, "speed", tenths(point.speed()));
    writeExtension(xml, "depth", tenths(point.depth()));
    writeExtension(xml, "waterTemperature", tenths(point.waterTemperature()));
    xml.writeEndElement();
    xml.writeEndElement();
}

// Returns a GpxFile code: NoCard for an empty folder (cardFolder returns one when no card is
// mounted), CannotOpen when the folder cannot be made or the file opened, and WriteFailed for any
// other FileWriter outcome.
int writeFile(const QString &folder, const QString &fileName, const QByteArray &contents)
{
    if (folder.isEmpty())
        return GpxFile::NoCard;
    // The folder lies on the card, which is trusted down to the folder's
    // parent: neither the folder nor the file is reached through a link.
    const QFileInfo gpx(folder);
    // The folder is split into its parent and its last name, so only that last component is
    // created beneath the parent.
    if (BeneathFile::makeDirectories(gpx.path(), gpx.fileName()) < 0)
        return GpxFile::CannotOpen;
    // The file is named relative to the same parent: folder /mnt/card/GPX and file trip.gpx give
    // parent /mnt/card and path GPX/trip.gpx.
    switch (
        FileWriter::replace(gpx.path(), gpx.fileName() + QLatin1Char('/') + fileName, contents)) {
    case FileWriter::Written:
        return GpxFile::Done;
    case FileWriter::CannotOpen:
        return GpxFile::CannotOpen;
    default:
        return GpxFile::WriteFailed;
    }
}

// A track name as a route name: one plain file name, never a path.
QString routeNameFor(const QString &trackName, const QString &fileName)
{
    // With no track name, the file's name stands in, so GPX/trip.day1.gpx gives trip.day1. Slashes
    // and NUL become underscores, and any name Route rejects becomes Track.
    QString name = trackName.isEmpty() ? QFileInfo(fileName).completeBaseName() : trackName;
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QChar(0), QLatin1Char('_'));
    name = name.trimmed();
    return Route::isValidName(name) ? name : QStringLiteral("Track");
}

void appendDistinct(QVector<RouteData> &run, const RouteData &point)
{
    // Only the last point is compared, so a point that comes back later in the run is still kept.
    if (run.isEmpty() || !(run.last() == point))
        run.append(point);
}

// A track's points as its route holds them, a point repeated at once
// counted once (consecutive route segments share a point).
QVector<RouteData> pointRun(const GpxFile::Track &track)
{
    // Points from all GPX segments run together, because the stored route read by the other
    // pointRun has no segment breaks to compare against.
    QVector<RouteData> run;
    for (const GpxFile::TrackSegment &segment : track.segments)
        for (const GpxFile::TrackPoint &point : segment)
            appendDistinct(run, point.data);
    return run;
}

QVector<RouteData> pointRun(const QString &routeName)
{
    QVector<RouteData> run;
    // The saved route file is read directly as raw RouteSegment records. A short read at the end
    // stops the loop, invalid records are skipped, and a file that cannot be opened gives an empty
    // run.
    QFile file(Route::FilePathName(Route::UserRoute, routeName));
    if (!file.open(QIODevice::ReadOnly))
        return run;
    RouteSegment segment;
    while (file.read(reinterpret_cast<char *>(&segment), sizeof segment) == sizeof segment) {
        if (!segment.isValid())
            continue;
        for (int p = 0; p < segment.pointCount(); ++p)
            appendDistinct(run, segment.points[p]);
    }
    return run;
}

uint hashOf(const QVector<RouteData> &run, int size)
{
    // Hashes the bytes of the first size points, so equal prefixes of two runs hash alike; size
    // must not exceed run.size().
    return qHashBits(run.constData(), size_t(size) * sizeof(RouteData));
}

// The saved route names of one import: listed once, then claimed in memory,
// so that many tracks of one name cost no file probes; each route's points
// are read once, as a hash.
class RouteNames
{
public:
    // Every file in the saved route folder with the route extension, hidden ones included, becomes
    // a taken name with the extension cut off.
    RouteNames()
    {
        const QString extension = Route::FileExtension();
        const QDir folder(SystemPaths::resolve(Route::SavedRouteFolderName()));
        for (const QString &file :
             folder.entryList({ QLatin1Char('*') + extension }, QDir::Files | QDir::Hidden))
            m_taken.insert(file.chopped(extension.size()));
    }

    // Whether a route named base, or base with a number, holds these points
    // (a full route the first of them).
    bool holds(const QString &base, const QVector<RouteData> &run)
    {
        // Only base itself and names made of base, a space and a number are checked. For base
        // Lake, that means Lake and Lake 3, but not Lakeside.
        for (const QString &name : m_taken) {
            if (name != base && !isNumbered(name, base))
                continue;
            const Held &held = heldPoints(name);
            // A route that filled up holds only a prefix of a longer track: for a held route of
            // 1000 points marked full and a track of 1500, the first 1000 are compared. A route
            // that is not full must match the track's length exactly.
            const int size = held.full ? qMin(held.size, run.size()) : run.size();
            if (held.size == size && held.hash == hashOf(run, size)
                && pointRun(name) == run.mid(0, size)) // not just the same hash
                return true;
        }
        return false;
    }

    // base, or base with the first free number from 2.
    QString claim(const QString &base)
    {
        // m_next remembers, per base, where the last search ended, so repeated claims do not probe
        // from 2 again. With Lake and Lake 2 taken, the first claim gives Lake 3 and leaves next
        // at 4; the second tries Lake, then Lake 4.
        QString name = base;
        int &next = m_next[base];
        for (next = qMax(next, 2); m_taken.contains(name); ++next)
            name = QStringLiteral("%1 %2").arg(base).arg(next);
        // The claimed name counts as taken at once, before any route file exists, so a later track
        // in the same import cannot get it.
        m_taken.insert(name);
        return name;
    }

private:
    struct Held
    {
        int size = 0;
        uint hash = 0;
        bool full = false; // a longer track was cut to it
    };

    // Computed once per name and cached in m_held. The returned reference points into m_held, so
    // holds uses it before any further insert.
    const Held &heldPoints(const QString &name)
    {
        const auto found = m_held.constFind(name);
        if (found != m_held.constEnd())
            return *found;
        const QVector<RouteData> run = pointRun(name);
        return *m_held.insert(name,
                              { run.size(), hashOf(run, run.size()),
                                Route::IsSavedRouteFull(Route::UserRoute, name) });
    }

    static bool isNumbered(const QString &name, const QString &base)
    {
        // Requires at least one character after base and the space; toInt then decides whether the
        // rest is a number.
        if (name.size() <= base.size() + 1 || !name.startsWith(base)
            || name.at(base.size()) != QLatin1Char(' '))
            return false;
        bool number = false;
        name.midRef(base.size() + 1).toInt(&number);
        return number;
    }

    // Names of routes on disk, plus every name claimed during this import.
    QSet<QString> m_taken;
    QHash<QString, int> m_next;
    QHash<QString, Held> m_held;
};

// Done, WriteFailed, or Cancelled with the half-made route removed.
int importTrack(const GpxFile::Track &track, const QString &routeName, int utcOffsetMinutes,
                GpxFile::Cancel cancel)
{
    // initialize sets up the route under the claimed name. If it fails, the track is reported as
    // WriteFailed.
    Route route;
    if (route.initialize(Route::UserRoute, routeName) != Route::Done)
        return GpxFile::WriteFailed;
    // Starting point of the fallback clock: a first point without a time is taken one second after
    // now.
    QDateTime time = QDateTime::currentDateTimeUtc();
    bool full = false;
    bool cancelled = false;
    int points = 0;
    for (const GpxFile::TrackSegment &segment : track.segments) {
        // Each GPX segment opens a new route segment, so a break in the file stays a break in the
        // route.
        route.startNewSegment();
        for (const GpxFile::TrackPoint &point : segment) {
            // Points are counted across all segments, and the flag is looked at on every 4096th
            // point.
            if (++points % GpxFile::cancelCheckPoints == 0 && isCancelled(cancel)) {
                cancelled = true;
                break;
            }
            // A point without a time is taken a second after the one before.
            time = point.time.isValid() ? point.time : time.addSecs(1);
            // Full means the route can hold no more: the points logged so far are kept, and this
            // track still ends as Done if the file closes.
            full = route.logData(point.data, localTime(time, utcOffsetMinutes)) == Route::Full;
            if (full)
                break;
        }
        if (full || cancelled)
            break;
    }
    // The route file is closed before any removal, whether the loop ended normally, on Full or on
    // cancel.
    const bool closed = route.closeRouteFile() == Route::Done;
    if (cancelled) {
        QFile::remove(Route::FilePathName(Route::UserRoute, routeName));
        return GpxFile::Cancelled;
    }
    return closed ? GpxFile::Done : GpxFile::WriteFailed;
}
} // namespace

QString GpxFile::cardFolder()
{
    // The card monitor mounts; here it is only asked.
    if (!SDCard::IsMounted())
        return QString();
    return SystemPaths::resolve(QLatin1String(SDCard::firstPartitionMount)) + QLatin1Char('/')
        + QLatin1String(folderName);
}

QString GpxFile::cardFileName(const QString &name)
{
    // Characters below 0x20 and the ones FAT names refuse each become a dash, so a:b becomes a-b.
    // A name left empty, or one that is . or .., becomes route.
    QString safe = name;
    for (QChar &c : safe) {
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('-');
    }
    safe = safe.trimmed();
    return safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String("..")
        ? QStringLiteral("route")
        : safe;
}

int GpxFile::exportWaypoints(WaypointSet &set, const QString &folder, int *exported)
{
    int count = 0;
    QByteArray buffer;
    QXmlStreamWriter xml(&buffer);
    startGpx(xml);
    {
        // The set's lock is held only while its records are turned into XML; the card write
        // happens after the lock is released.
        std::lock_guard<std::mutex> lock(set.waypointsLock());
        const Waypoint *records = set.waypoints();
        for (int i = 0; i < set.waypointsCount(); ++i) {
            const Waypoint &waypoint = records[i];
            // Invalid slots are skipped and not counted.
            if (!waypoint.isValid())
                continue;
            xml.writeStartElement(QStringLiteral("wpt"));
            xml.writeAttribute(QStringLiteral("lat"), coordinate(waypoint.lat));
            xml.writeAttribute(QStringLiteral("lon"), coordinate(waypoint.lon));
            xml.writeTextElement(QStringLiteral("name"), waypoint.getName());
            if (!waypoint.getComment().isEmpty())
                xml.writeTextElement(QStringLiteral("cmt"), waypoint.getComment());
            xml.writeStartElement(QStringLiteral("extensions"));
            writeExtension(xml, "colour", QString::number(waypoint.color));
            writeExtension(xml, "shape", QString::number(waypoint.shape));
            xml.writeEndElement();
            xml.writeEndElement();
            ++count;
        }
    }
    xml.writeEndDocument();
    const int result = writeFile(folder, QString::fromLatin1(waypointsFileName), buffer);
    // The count is reported only when the file was written; any failure reports zero.
    if (exported)
        *exported = result == Done ? count : 0;
    return result;
}

int GpxFile::exportRoute(const QString &routeName, const QString &folder, int utcOffsetMinutes,
                         const QString &fileName, Cancel cancel)
{
    // A missing route and one that cannot be loaded are told apart, as NoSuchRoute and CannotOpen.
    if (!Route::FileExists(Route::UserRoute, routeName))
        return NoSuchRoute;
    Route route;
    if (route.load(Route::UserRoute, routeName) != Route::Done)
        return CannotOpen;

    QByteArray buffer;
    QXmlStreamWriter xml(&buffer);
    startGpx(xml);
    xml.writeStartElement(QStringLiteral("trk"));
    xml.writeTextElement(QStringLiteral("name"), routeName);
    // inSegment records that a trkseg is open; last holds the last point written, for the
    // continuation check.
    bool inSegment = false;
    RouteData last;
    for (int i = 0;; ++i) {
        // A segment holds at most a few hundred points: looked at each time.
        if (isCancelled(cancel))
            return Cancelled;
        // lockSegment returns null past the last segment, which ends the loop. Each locked segment
        // is unlocked on both paths that move on.
        const RouteSegment *segment = route.lockSegment(i);
        if (!segment)
            break;
        const int count = segment->pointCount();
        if (!segment->isValid() || count == 0) {
            route.unlockSegment();
            continue;
        }
        // A segment that goes on from the one before starts with a copy of
        // its last point: the track continues. Otherwise the track broke
        // (the unit was off) and a new GPX segment begins.
        const bool continues = inSegment && segment->points[0] == last;
        if (!continues) {
            if (inSegment)
                xml.writeEndElement();
            xml.writeStartElement(QStringLiteral("trkseg"));
            inSegment = true;
        }
        // Points are logged one a second, so each written point's time is the opening time plus
        // its count among the points written from this segment.
        const QDateTime opened = segmentTime(*segment, utcOffsetMinutes);
        const int first = continues ? 1 : 0;
        for (int p = first; p < count; ++p) {
            writeTrackPoint(xml, segment->points[p], opened.addSecs(p - first));
        }
        last = segment->points[count - 1];
        route.unlockSegment();
    }
    xml.writeEndDocument();
    // Nothing reaches the card until the whole track is built, so a cancel before this point
    // leaves no partial file.
    return writeFile(folder,
                     fileName.isEmpty() ? cardFileName(routeName) + QStringLiteral(".gpx")
                                        : fileName,
                     buffer);
}

// Unlike exportRoute, each point keeps its own time, and each track segment becomes its own trkseg
// with no continuation check.
int GpxFile::exportTrack(const Track &track, const QString &folder, const QString &fileName)
{
    QByteArray buffer;
    QXmlStreamWriter xml(&buffer);
    startGpx(xml);
    xml.writeStartElement(QStringLiteral("trk"));
    xml.writeTextElement(QStringLiteral("name"), track.name);
    for (const TrackSegment &segment : track.segments) {
        xml.writeStartElement(QStringLiteral("trkseg"));
        for (const TrackPoint &point : segment)
            writeTrackPoint(xml, point.data, point.time);
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return writeFile(folder, fileName, buffer);
}

int GpxFile::exportAll(WaypointSet &set, const QString &folder, int utcOffsetMinutes,
                       ExportSummary &summary, Cancel cancel)
{
    // Waypoints go first. NoCard there means there is no folder, so no route is tried; any other
    // waypoint failure is noted and the routes still go out.
    int result = exportWaypoints(set, folder, &summary.waypoints);
    summary.waypointsFailed = result != Done;
    if (result == NoCard)
        return result;
    // File names already used in this export, case-folded as FAT compares them; the waypoint
    // file's name is reserved from the start.
    QSet<QString> taken { QString::fromLatin1(waypointsFileName).toCaseFolded() };
    for (const QString &route : RouteManager::savedRouteNames()) {
        const QString base = cardFileName(route);
        QString fileName = base + QStringLiteral(".gpx");
        // Numbering starts at 2: after Lake, a route lake gets lake (2).gpx, and a third of that
        // name gets (3).
        for (int n = 2; taken.contains(fileName.toCaseFolded()); ++n)
            fileName = QStringLiteral("%1 (%2).gpx").arg(base).arg(n);
        taken.insert(fileName.toCaseFolded());
        const int exported = exportRoute(route, folder, utcOffsetMinutes, fileName, cancel);
        if (exported == Cancelled)
            return Cancelled;
        (exported == Done ? summary.routes : summary.failedRoutes).append(route);
        // result keeps the first failure, from the waypoints or from a route; later outcomes only
        // reach the summary.
        if (result == Done)
            result = exported;
    }
    return result;
}

int GpxFile::read(const QString &fileName, Contents &contents)
{
    // A fresh Allowance, so a single file may use the full import limits.
    Allowance allowance;
    return read(fileName, contents, allowance);
}

int GpxFile::read(const QString &fileName, Contents &contents, Allowance &allowance)
{
    const QFileInfo info(fileName);
    return read(info.path(), info.fileName(), contents, allowance);
}

int GpxFile::read(const QString &root, const QString &relativePath, Contents &contents,
                  Allowance &allowance, Cancel cancel)
{
    // A card's file: a link on the card must not lead the import elsewhere.
    const int fd = BeneathFile::open(root, relativePath, O_RDONLY);
    QFile file;
    // On success QFile owns the descriptor and closes it. If QFile::open fails, the descriptor is
    // still owned here and is closed by hand.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return CannotOpen;
    }
    // Checked before parsing, so an oversized file is never read; the QFile closes the descriptor
    // on return.
    if (file.size() > maxFileSize)
        return TooLarge;
    return parse(&file, contents, allowance, cancel);
}

int GpxFile::parse(QIODevice *device, Contents &contents, Allowance &allowance, Cancel cancel)
{
    // Parsing fills copies, so contents and allowance change only on Done; a cancelled or
    // malformed file leaves both as they were.
    Contents parsed;
    Allowance left = allowance;
    CancellableReader reader(device, cancel);
    const bool parsedWhole = GpxParser(&reader, parsed, left).parse();
    // Checked before the parser's result, because a cancel ends the stream with an error that
    // would otherwise look like a malformed file.
    if (isCancelled(cancel))
        return Cancelled;
    if (!parsedWhole)
        return Malformed;
    contents = parsed;
    allowance = left;
    return Done;
}

namespace {
// One file's tracks into routes; its waypoints are gathered.
int importRoutesOf(const QString &root, const QString &fileName, int utcOffsetMinutes,
                   GpxFile::Allowance &allowance, RouteNames &names, QVector<Waypoint> &waypoints,
                   GpxFile::ImportSummary &summary, GpxFile::Cancel cancel)
{
    GpxFile::Contents contents;
    // Each file is parsed whole before any route is made. On failure its tracks and waypoints are
    // dropped and nothing is counted.
    const int result = GpxFile::read(root, fileName, contents, allowance, cancel);
    if (result != GpxFile::Done)
        return result;
    // Waypoints are only gathered here; the caller adds them to the set after all files are read.
    waypoints += contents.waypoints;
    summary.waypointsLeftOut += contents.waypointsLeftOut;
    summary.tracksLeftOut += contents.tracksLeftOut;
    summary.pointsLeftOut += contents.pointsLeftOut;
    for (const GpxFile::Track &track : contents.tracks) {
        const QString base = routeNameFor(track.name, fileName);
        // A track whose points already lie in a route of this name, or of a numbered one, is
        // counted and skipped.
        if (names.holds(base, pointRun(track))) {
            ++summary.routesHeld;
            continue;
        }
        // The name is claimed before the route is made and stays claimed even if the import then
        // fails.
        const QString name = names.claim(base);
        const int imported = importTrack(track, name, utcOffsetMinutes, cancel);
        // A failed or cancelled track ends this file: its remaining tracks are not tried, and the
        // routes already made stay.
        if (imported != GpxFile::Done)
            return imported;
        summary.routes.append(name);
    }
    return GpxFile::Done;
}
} // namespace

int GpxFile::addWaypoints(WaypointSet &set, const QVector<Waypoint> &waypoints,
                          ImportSummary &summary)
{
    // With no waypoints, the set is not touched.
    if (waypoints.isEmpty())
        return Done;
    int added = 0;
    const int stored = set.addWaypoints(waypoints, added);
    summary.waypointsAdded += added;
    // A full set is not an error. What did not fit is counted as left out and the result stays
    // Done; any other store failure becomes WriteFailed.
    if (stored == WaypointSet::SetFull)
        summary.waypointsLeftOut += waypoints.size() - added;
    else if (stored != WaypointSet::Done)
        return WriteFailed;
    return Done;
}

int GpxFile::importFile(const QString &fileName, WaypointSet &set, int utcOffsetMinutes,
                        ImportSummary &summary)
{
    Allowance allowance;
    RouteNames names;
    QVector<Waypoint> waypoints;
    // No cancel flag is passed, so a single-file import cannot be cancelled.
    const int result
        = importRoutesOf(QFileInfo(fileName).path(), QFileInfo(fileName).fileName(),
                         utcOffsetMinutes, allowance, names, waypoints, summary, nullptr);
    // Waypoints are added even when the routes failed; when both fail, the route result is
    // returned.
    const int added = addWaypoints(set, waypoints, summary);
    return result != Done ? result : added;
}

int GpxFile::importRoutes(const QString &folder, int utcOffsetMinutes, QVector<Waypoint> &waypoints,
                          ImportSummary &summary, const Progress &progress, Cancel cancel)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return NoCard;
    const QDir dir(folder);
    // Files are opened relative to the folder's parent: folder /mnt/card/GPX gives root /mnt/card
    // and paths such as GPX/trip.gpx.
    const QString card = QFileInfo(folder).path();
    const QString folderName = QFileInfo(folder).fileName();
    // Both spellings of the extension are listed for case-sensitive file systems, and the list is
    // sorted by name so the cut below keeps a fixed set of files.
    QStringList files = dir.entryList({ QStringLiteral("*.gpx"), QStringLiteral("*.GPX") },
                                      QDir::Files, QDir::Name);
    // Only the count is kept beyond 64 files: with 70 files, the first 64 by name are read and 6
    // are added to filesLeftOut.
    if (files.size() > maxImportFiles) {
        summary.filesLeftOut += files.size() - maxImportFiles;
        files.erase(files.begin() + maxImportFiles, files.end());
    }
    // One allowance and one set of names span all files, so the limits apply to the folder as a
    // whole and route names stay unique across files.
    Allowance allowance;
    RouteNames names;
    int result = Done;
    for (int i = 0; i < files.size(); ++i) {
        // Called before each file, so the last call is (files - 1, files); no call follows the
        // final file.
        if (progress)
            progress(i, files.size());
        // Opened below the card, so that the folder cannot be a link either.
        const int imported = importRoutesOf(card, folderName + QLatin1Char('/') + files[i],
                                            utcOffsetMinutes, allowance, names, waypoints,
                                            summary, cancel);
        if (imported == Cancelled) {
            // On cancel the gathered waypoints are dropped, so nothing from this import reaches
            // the set.
            waypoints.clear();
            return Cancelled;
        }
        if (result == Done)
            result = imported;
    }
    return result;
}

int GpxFile::importFolder(const QString &folder, WaypointSet &set, int utcOffsetMinutes,
                          ImportSummary &summary)
{
    QVector<Waypoint> waypoints;
    const int result = importRoutes(folder, utcOffsetMinutes, waypoints, summary);
    // Without a folder the set is left alone; any other route failure still lets the gathered
    // waypoints in.
    if (result == NoCard)
        return result;
    const int added = addWaypoints(set, waypoints, summary);
    return result != Done ? result : added;
}
