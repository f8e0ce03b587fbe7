/*
 * Reads one GPX document through QXmlStreamReader into a GpxFile::Contents. Each waypoint, track
 * and point it keeps is taken from a GpxFile::Allowance that the caller shares by reference. parse
 * walks the top-level elements and hands wpt and trk to readers that descend through segments,
 * points and extensions, each loop stopping at the first raised error. Anything beyond the
 * allowance is still parsed in full, so a bad value anywhere fails the whole document, but it is
 * only counted, not kept.
 */
#include "gpxparser.h"

#include <cmath>

namespace {
// Must match the scale used when writing, so a written file reads back to the same integers.
constexpr double positionScale = 1e7;
} // namespace

GpxParser::GpxParser(QIODevice *device, GpxFile::Contents &contents, GpxFile::Allowance &allowance)
    : m_xml(device)
    , m_contents(contents)
    , m_allowance(allowance)
{
}

bool GpxParser::parse()
{
    // A document whose first element is not gpx is rejected at once; the raised error also keeps
    // the loop below from running.
    if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("gpx"))
        m_xml.raiseError(QStringLiteral("not a GPX document"));
    while (!m_xml.hasError() && m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("wpt")) {
            const Waypoint waypoint = readWaypoint();
            // The waypoint is read in full even past the allowance, so its errors still fail the
            // parse; it is then only counted.
            if (m_allowance.waypoints > 0) {
                --m_allowance.waypoints;
                m_contents.waypoints.append(waypoint);
            } else {
                ++m_contents.waypointsLeftOut;
            }
        } else if (m_xml.name() == QLatin1String("trk")) {
            readTrack();
        } else {
            m_xml.skipCurrentElement();
        }
    }
    // Reading on to the end makes any error after the last element, such as an unclosed tag, fail
    // the parse as well.
    while (!m_xml.atEnd())
        m_xml.readNext();
    return !m_xml.hasError();
}

bool GpxParser::isExtension() const
{
    return m_xml.namespaceUri() == QLatin1String(GpxFile::extensionNamespace);
}

void GpxParser::readPosition(int32_t &lat, int32_t &lon)
{
    const QXmlStreamAttributes attributes = m_xml.attributes();
    if (!coordinateOf(attributes.value(QLatin1String("lat")), 90.0, lat)
        || !coordinateOf(attributes.value(QLatin1String("lon")), 180.0, lon))
        m_xml.raiseError(QStringLiteral("bad position"));
}

bool GpxParser::coordinateOf(const QStringRef &text, double limit, int32_t &out)
{
    bool ok = false;
    const double degrees = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(degrees) || std::fabs(degrees) > limit)
        return false;
    // 59.3293 becomes 593293000. The limit of 90 or 180 also keeps the product within int32_t.
    out = int32_t(std::llround(degrees * positionScale));
    return true;
}

float GpxParser::number()
{
    bool ok = false;
    const double value = m_xml.readElementText().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        m_xml.raiseError(QStringLiteral("bad number"));
    return float(value);
}

int GpxParser::index(int count)
{
    bool ok = false;
    const int value = m_xml.readElementText().trimmed().toInt(&ok);
    // Accepts 0 to count - 1. An out-of-range value is still returned, but the raised error makes
    // the whole parse fail, and its result is discarded.
    if (!ok || value < 0 || value >= count)
        m_xml.raiseError(QStringLiteral("bad index"));
    return value;
}

Waypoint GpxParser::readWaypoint()
{
    Waypoint waypoint;
    readPosition(waypoint.lat, waypoint.lon);
    while (!m_xml.hasError() && m_xml.readNextStartElement()) {
        const QStringRef name = m_xml.name();
        // cmt wins over desc: desc fills the comment only while the comment is empty, and a cmt
        // that comes after it overwrites it.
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

void GpxParser::readWaypointExtensions(Waypoint &waypoint)
{
    while (!m_xml.hasError() && m_xml.readNextStartElement()) {
        // Only elements in this program's extension namespace are read; the same names from
        // another namespace are skipped.
        if (isExtension() && m_xml.name() == QLatin1String("colour"))
            waypoint.color = uint8_t(index(BasicColors::count));
        else if (isExtension() && m_xml.name() == QLatin1String("shape"))
            waypoint.shape = uint8_t(index(BasicShapes::count));
        else
            m_xml.skipCurrentElement();
    }
}

// A track with points is kept while the allowance has room for a track;
// its points while it has room for points.
void GpxParser::readTrack()
{
    GpxFile::Track track;
    // keep is fixed when the track starts. A track that is not kept still has its points read and
    // counted, which tells an empty track apart from one that was left out.
    const bool keep = m_allowance.tracks > 0;
    int points = 0;
    while (!m_xml.hasError() && m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("name"))
            track.name = m_xml.readElementText().trimmed();
        else if (m_xml.name() != QLatin1String("trkseg"))
            m_xml.skipCurrentElement();
        else if (GpxFile::TrackSegment segment = readTrackSegment(keep, points);
                 !segment.isEmpty())
            track.segments.append(segment);
    }
    // A track with no points at all is neither kept nor counted as left out.
    if (points == 0)
        return;
    if (track.segments.isEmpty()) { // no room for the track, or for any of its points
        ++m_contents.tracksLeftOut;
        return;
    }
    --m_allowance.tracks;
    m_contents.tracks.append(track);
}

GpxFile::TrackSegment GpxParser::readTrackSegment(bool keep, int &points)
{
    GpxFile::TrackSegment segment;
    while (!m_xml.hasError() && m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("trkpt")) {
            m_xml.skipCurrentElement();
            continue;
        }
        const GpxFile::TrackPoint point = readTrackPoint();
        // Counted whether or not the point is kept; readTrack relies on the total.
        ++points;
        if (!keep)
            continue;
        if (m_allowance.points > 0) {
            --m_allowance.points;
            segment.append(point);
        } else {
            ++m_contents.pointsLeftOut;
        }
    }
    return segment;
}

GpxFile::TrackPoint GpxParser::readTrackPoint()
{
    GpxFile::TrackPoint point;
    readPosition(point.data.lat, point.data.lon);
    while (!m_xml.hasError() && m_xml.readNextStartElement()) {
        const QStringRef name = m_xml.name();
        if (name == QLatin1String("time")) {
            // A time that does not parse as an ISO date fails the whole document rather than being
            // dropped.
            point.time = QDateTime::fromString(m_xml.readElementText().trimmed(), Qt::ISODate);
            if (!point.time.isValid())
                m_xml.raiseError(QStringLiteral("bad time"));
        } else if (name == QLatin1String("fix")) {
            // Only the text dgps marks a point as differential; any other value clears the flag.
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

void GpxParser::readTrackPointExtensions(RouteData &data)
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
