#include "gpxfile.h"

#include "filewriter.h"
#include "hardware/sdcard.h"
#include "platform/systempaths.h"
#include "route.h"
#include "routemanager.h"
#include "waypointset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <string>
#include <vector>

namespace {
constexpr double positionScale = 1e7;

QString coordinate(int32_t value)
{
    return QString::number(value / positionScale, 'f', 7);
}

QString tenths(float value)
{
    return QString::number(double(value), 'f', 1);
}

QDateTime segmentTime(const RouteSegment &segment, int utcOffsetMinutes)
{
    tm local;
    segment.getDateTime(local);
    const QDateTime time(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                         QTime(local.tm_hour, local.tm_min, local.tm_sec), Qt::UTC);
    return time.addSecs(-60 * qint64(utcOffsetMinutes));
}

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

void startGpx(QXmlStreamWriter &xml)
{
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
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

int writeFile(const QString &folder, const QString &fileName, const QByteArray &contents)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return GpxFile::NoCard;
    switch (FileWriter::replace(folder + QLatin1Char('/') + fileName, contents)) {
    case FileWriter::Written:
        return GpxFile::Done;
    case FileWriter::CannotOpen:
        return GpxFile::CannotOpen;
    default:
        return GpxFile::WriteFailed;
    }
}

// Parses a whole GPX document; any fault stops it with an error.
class Parser
{
public:
    explicit Parser(QIODevice *device)
        : m_xml(device)
    {
    }

    bool parse(GpxFile::Contents &contents)
    {
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("gpx"))
            m_xml.raiseError(QStringLiteral("not a GPX document"));
        while (!m_xml.hasError() && m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("wpt"))
                contents.waypoints.append(readWaypoint());
            else if (m_xml.name() == QLatin1String("trk"))
                contents.tracks.append(readTrack());
            else
                m_xml.skipCurrentElement();
        }
        while (!m_xml.atEnd())
            m_xml.readNext();
        return !m_xml.hasError();
    }

private:
    bool isExtension() const
    {
        return m_xml.namespaceUri() == QLatin1String(GpxFile::extensionNamespace);
    }

    void readPosition(int32_t &lat, int32_t &lon)
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        if (!coordinateOf(attributes.value(QLatin1String("lat")), 90.0, lat)
            || !coordinateOf(attributes.value(QLatin1String("lon")), 180.0, lon))
            m_xml.raiseError(QStringLiteral("bad position"));
    }

    static bool coordinateOf(const QStringRef &text, double limit, int32_t &out)
    {
        bool ok = false;
        const double degrees = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(degrees) || std::fabs(degrees) > limit)
            return false;
        out = int32_t(std::llround(degrees * positionScale));
        return true;
    }

    float number()
    {
        bool ok = false;
        const double value = m_xml.readElementText().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            m_xml.raiseError(QStringLiteral("bad number"));
        return float(value);
    }

    int index(int count)
    {
        bool ok = false;
        const int value = m_xml.readElementText().trimmed().toInt(&ok);
        if (!ok || value < 0 || value >= count)
            m_xml.raiseError(QStringLiteral("bad index"));
        return value;
    }

    Waypoint readWaypoint()
    {
        Waypoint waypoint;
        readPosition(waypoint.lat, waypoint.lon);
        while (!m_xml.hasError() && m_xml.readNextStartElement()) {
            const QStringRef name = m_xml.name();
            if (name == QLatin1String("name"))
                waypoint.setName(m_xml.readElementText().trimmed());
            else if (name == QLatin1String("cmt"))
                waypoint.setComment(m_xml.readElementText().trimmed());
            else if (name == QLatin1String("desc") && waypoint.getComment().isEmpty())
                waypoint.setComment(m_xml.readElementText().trimmed());
            else if (name == QLatin1String("extensions"))
                readWaypointExtensions(waypoint);
            else
                m_xml.skipCurrentElement();
        }
        return waypoint;
    }

    void readWaypointExtensions(Waypoint &waypoint)
    {
        while (!m_xml.hasError() && m_xml.readNextStartElement()) {
            if (isExtension() && m_xml.name() == QLatin1String("colour"))
                waypoint.color = uint8_t(index(BasicColors::count));
            else if (isExtension() && m_xml.name() == QLatin1String("shape"))
                waypoint.shape = uint8_t(index(BasicShapes::count));
            else
                m_xml.skipCurrentElement();
        }
    }

    GpxFile::Track readTrack()
    {
        GpxFile::Track track;
        while (!m_xml.hasError() && m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("name"))
                track.name = m_xml.readElementText().trimmed();
            else if (m_xml.name() == QLatin1String("trkseg"))
                track.segments.append(readTrackSegment());
            else
                m_xml.skipCurrentElement();
        }
        return track;
    }

    GpxFile::TrackSegment readTrackSegment()
    {
        GpxFile::TrackSegment segment;
        while (!m_xml.hasError() && m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("trkpt"))
                segment.append(readTrackPoint());
            else
                m_xml.skipCurrentElement();
        }
        return segment;
    }

    GpxFile::TrackPoint readTrackPoint()
    {
        GpxFile::TrackPoint point;
        readPosition(point.data.lat, point.data.lon);
        while (!m_xml.hasError() && m_xml.readNextStartElement()) {
            const QStringRef name = m_xml.name();
            if (name == QLatin1String("time")) {
                point.time = QDateTime::fromString(m_xml.readElementText().trimmed(), Qt::ISODate);
                if (!point.time.isValid())
                    m_xml.raiseError(QStringLiteral("bad time"));
            } else if (name == QLatin1String("fix")) {
                point.data.setDifferential(m_xml.readElementText().trimmed()
                                           == QLatin1String("dgps"));
            } else if (name == QLatin1String("extensions")) {
                readTrackPointExtensions(point.data);
            } else {
                m_xml.skipCurrentElement();
            }
        }
        return point;
    }

    void readTrackPointExtensions(RouteData &data)
    {
        while (!m_xml.hasError() && m_xml.readNextStartElement()) {
            const QStringRef name = m_xml.name();
            if (isExtension() && name == QLatin1String("speed"))
                data.setSpeed(number());
            else if (isExtension() && name == QLatin1String("depth"))
                data.setDepth(number());
            else if (isExtension() && name == QLatin1String("waterTemperature"))
                data.setWaterTemperature(number());
            else
                m_xml.skipCurrentElement();
        }
    }

    QXmlStreamReader m_xml;
};

// A track name as a route name: one plain file name, never a path.
QString routeNameFor(const QString &trackName, const QString &fileName)
{
    QString name = trackName.isEmpty() ? QFileInfo(fileName).completeBaseName() : trackName;
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QChar(0), QLatin1Char('_'));
    name = name.trimmed();
    if (!Route::isValidName(name))
        name = QStringLiteral("Track");
    const QString base = name;
    for (int n = 2; Route::FileExists(Route::UserRoute, name); ++n)
        name = QStringLiteral("%1 %2").arg(base).arg(n);
    return name;
}

bool importTrack(const GpxFile::Track &track, const QString &routeName, int utcOffsetMinutes)
{
    Route route;
    if (route.initialize(Route::UserRoute, routeName) != Route::Done)
        return false;
    QDateTime time = QDateTime::currentDateTimeUtc();
    bool full = false;
    for (const GpxFile::TrackSegment &segment : track.segments) {
        route.startNewSegment();
        for (const GpxFile::TrackPoint &point : segment) {
            // A point without a time is taken a second after the one before.
            time = point.time.isValid() ? point.time : time.addSecs(1);
            full = route.logData(point.data, localTime(time, utcOffsetMinutes)) == Route::Full;
            if (full)
                break;
        }
        if (full)
            break;
    }
    return route.closeRouteFile() == Route::Done;
}
} // namespace

QString GpxFile::cardFolder()
{
    std::vector<std::string> mounts;
    SDCard::GetMountDirectories(mounts);
    if (mounts.empty())
        return QString();
    return SystemPaths::resolve(QString::fromStdString(mounts.front())) + QLatin1Char('/')
        + QLatin1String(folderName);
}

QString GpxFile::cardFileName(const QString &name)
{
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
        std::lock_guard<std::mutex> lock(set.waypointsLock());
        const Waypoint *records = set.waypoints();
        for (int i = 0; i < set.waypointsCount(); ++i) {
            const Waypoint &waypoint = records[i];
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
    if (exported)
        *exported = result == Done ? count : 0;
    return result;
}

int GpxFile::exportRoute(const QString &routeName, const QString &folder, int utcOffsetMinutes,
                         const QString &fileName)
{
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
    bool inSegment = false;
    RouteData last;
    for (int i = 0;; ++i) {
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
        const QDateTime opened = segmentTime(*segment, utcOffsetMinutes);
        const int first = continues ? 1 : 0;
        for (int p = first; p < count; ++p) {
            const RouteData &point = segment->points[p];
            xml.writeStartElement(QStringLiteral("trkpt"));
            xml.writeAttribute(QStringLiteral("lat"), coordinate(point.lat));
            xml.writeAttribute(QStringLiteral("lon"), coordinate(point.lon));
            // A time that cannot be written (no date, a year past 9999) is
            // left out: importing takes the point a second after the one
            // before.
            const QString time = opened.addSecs(p - first).toString(Qt::ISODate);
            if (!time.isEmpty())
                xml.writeTextElement(QStringLiteral("time"), time);
            if (point.isDifferential())
                xml.writeTextElement(QStringLiteral("fix"), QStringLiteral("dgps"));
            xml.writeStartElement(QStringLiteral("extensions"));
            writeExtension(xml, "speed", tenths(point.speed()));
            writeExtension(xml, "depth", tenths(point.depth()));
            writeExtension(xml, "waterTemperature", tenths(point.waterTemperature()));
            xml.writeEndElement();
            xml.writeEndElement();
        }
        last = segment->points[count - 1];
        route.unlockSegment();
    }
    xml.writeEndDocument();
    return writeFile(folder,
                     fileName.isEmpty() ? cardFileName(routeName) + QStringLiteral(".gpx")
                                        : fileName,
                     buffer);
}

int GpxFile::exportAll(WaypointSet &set, const QString &folder, int utcOffsetMinutes,
                       ExportSummary &summary)
{
    int result = exportWaypoints(set, folder, &summary.waypoints);
    summary.waypointsFailed = result != Done;
    if (result == NoCard)
        return result;
    QSet<QString> taken { QString::fromLatin1(waypointsFileName).toCaseFolded() };
    for (const QString &route : RouteManager::savedRouteNames()) {
        const QString base = cardFileName(route);
        QString fileName = base + QStringLiteral(".gpx");
        for (int n = 2; taken.contains(fileName.toCaseFolded()); ++n)
            fileName = QStringLiteral("%1 (%2).gpx").arg(base).arg(n);
        taken.insert(fileName.toCaseFolded());
        const int exported = exportRoute(route, folder, utcOffsetMinutes, fileName);
        (exported == Done ? summary.routes : summary.failedRoutes).append(route);
        if (result == Done)
            result = exported;
    }
    return result;
}

int GpxFile::read(const QString &fileName, Contents &contents)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return CannotOpen;
    if (file.size() > maxFileSize)
        return TooLarge;
    Contents parsed;
    if (!Parser(&file).parse(parsed))
        return Malformed;
    contents = parsed;
    return Done;
}

int GpxFile::importFile(const QString &fileName, WaypointSet &set, int utcOffsetMinutes,
                        ImportSummary &summary)
{
    Contents contents;
    const int result = read(fileName, contents);
    if (result != Done)
        return result;
    int added = 0;
    const int stored = set.addWaypoints(contents.waypoints, added);
    summary.waypointsAdded += added;
    if (stored == WaypointSet::SetFull)
        summary.waypointsLeftOut += contents.waypoints.size() - added;
    else if (stored != WaypointSet::Done)
        return WriteFailed;
    for (const Track &track : contents.tracks) {
        bool hasPoints = false;
        for (const TrackSegment &segment : track.segments)
            hasPoints = hasPoints || !segment.isEmpty();
        if (!hasPoints)
            continue;
        const QString name = routeNameFor(track.name, fileName);
        if (!importTrack(track, name, utcOffsetMinutes))
            return WriteFailed;
        summary.routes.append(name);
    }
    return Done;
}

int GpxFile::importFolder(const QString &folder, WaypointSet &set, int utcOffsetMinutes,
                          ImportSummary &summary)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return NoCard;
    const QDir dir(folder);
    int result = Done;
    const QStringList files = dir.entryList({ QStringLiteral("*.gpx"), QStringLiteral("*.GPX") },
                                            QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const int imported = importFile(dir.filePath(file), set, utcOffsetMinutes, summary);
        if (result == Done)
            result = imported;
    }
    return result;
}
