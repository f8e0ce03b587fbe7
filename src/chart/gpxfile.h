#pragma once

#include "routedata.h"
#include "waypoint.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

class WaypointSet;

// Waypoints and recorded routes as GPX 1.1 files on the SD card. Routes are
// written as tracks whose points carry their time and, in this program's own
// extension namespace, speed (km/h), depth (m) and water temperature (°C);
// waypoints carry their icon colour and shape there. Reading parses a whole
// file before anything is changed, so a broken file changes nothing.
class GpxFile
{
public:
    enum Result : int {
        Done = 0,
        NoCard = -1,
        CannotOpen = -2,
        WriteFailed = -3,
        Malformed = -4,
        TooLarge = -5,
        NoSuchRoute = -6,
    };

    static constexpr const char *folderName = "GPX";
    static constexpr const char *waypointsFileName = "waypoints.gpx";
    static constexpr const char *gpxNamespace = "http://www.topografix.com/GPX/1/1";
    static constexpr const char *extensionNamespace = "https://ordo-gps.example/gpx/extensions/1";
    static constexpr qint64 maxFileSize = 32 * 1024 * 1024;

    struct TrackPoint
    {
        RouteData data;
        QDateTime time; // UTC; invalid when the file gives none
    };
    using TrackSegment = QVector<TrackPoint>;
    struct Track
    {
        QString name;
        QVector<TrackSegment> segments;
    };
    struct Contents
    {
        QVector<Waypoint> waypoints;
        QVector<Track> tracks;
    };
    struct ImportSummary
    {
        int waypointsAdded = 0;
        int waypointsLeftOut = 0; // the set was full
        QStringList routes; // names of the saved routes made
    };

    // The GPX folder on the first card partition; empty when no card is mounted.
    static QString cardFolder();

    static int exportWaypoints(WaypointSet &set, const QString &folder);
    // A saved route as a track. Points are logged once a second, so a point's
    // time is its segment's opening time plus its place in the segment.
    static int exportRoute(const QString &routeName, const QString &folder, int utcOffsetMinutes);
    // Waypoints into the set, tracks into new saved routes; names already in
    // use get a number appended.
    static int importFile(const QString &fileName, WaypointSet &set, int utcOffsetMinutes,
                          ImportSummary &summary);
    // Every "*.gpx" file in the folder; the first failure's code, or Done.
    static int importFolder(const QString &folder, WaypointSet &set, int utcOffsetMinutes,
                            ImportSummary &summary);

    static int read(const QString &fileName, Contents &contents);
    // A name made safe as a file name on the card (FAT): no path or reserved
    // characters.
    static QString cardFileName(const QString &name);
};
