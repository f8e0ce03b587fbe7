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
    struct ExportSummary
    {
        int waypoints = 0; // written to the waypoint file
        bool waypointsFailed = false;
        QStringList routes; // written
        QStringList failedRoutes; // could not be read or written
    };
    struct ImportSummary
    {
        int waypointsAdded = 0;
        int waypointsLeftOut = 0; // the set was full
        QStringList routes; // names of the saved routes made
    };

    // The GPX folder on the first card partition; empty when no card is mounted.
    static QString cardFolder();

    // `exported` receives the number of waypoints written.
    static int exportWaypoints(WaypointSet &set, const QString &folder, int *exported = nullptr);
    // A saved route as a track, in `fileName` (by default the route's name
    // made safe, with ".gpx"). Points are logged once a second, so a point's
    // time is its segment's opening time plus its place in the segment. The
    // route file is only read.
    static int exportRoute(const QString &routeName, const QString &folder, int utcOffsetMinutes,
                           const QString &fileName = QString());
    // The waypoints and every saved route. Each goes on even when another
    // failed; the summary says which did. No two files of one export share a
    // name, letters' case ignored as on a FAT card: the second of "Lake" and
    // "lake", of "a:b" and "a*b", or a route named "waypoints" gets " (2)".
    // The first failure's code, or Done.
    static int exportAll(WaypointSet &set, const QString &folder, int utcOffsetMinutes,
                         ExportSummary &summary);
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
