#pragma once

#include "gpxfile.h"

#include <QXmlStreamReader>

// Parses a whole GPX document, keeping what an import's allowance leaves
// room for (and taking it from the allowance); the rest is still checked.
// Any fault stops it with an error.
class GpxParser
{
public:
    GpxParser(QIODevice *device, GpxFile::Contents &contents, GpxFile::Allowance &allowance);
    bool parse();

private:
    bool isExtension() const;
    void readPosition(int32_t &lat, int32_t &lon);
    static bool coordinateOf(const QStringRef &text, double limit, int32_t &out);
    float number();
    int index(int count);
    Waypoint readWaypoint();
    void readWaypointExtensions(Waypoint &waypoint);
    void readTrack();
    GpxFile::TrackSegment readTrackSegment(bool keep, int &points);
    GpxFile::TrackPoint readTrackPoint();
    void readTrackPointExtensions(RouteData &data);

    QXmlStreamReader m_xml;
    GpxFile::Contents &m_contents;
    GpxFile::Allowance &m_allowance;
};
