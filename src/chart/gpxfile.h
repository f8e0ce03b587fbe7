#pragma once

#include "routedata.h"
#include "waypoint.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>

class QIODevice;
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
        // Stopped on request: nothing half written is left or claimed.
        Cancelled = -7,
    };
    // Set from another thread to stop an import or export early (power-off);
    // long loops look at it at least every cancelCheckPoints points and every
    // cancelCheckBytes bytes read. Null: never stopped.
    using Cancel = const std::atomic<bool> *;
    static constexpr int cancelCheckPoints = 4096;
    static constexpr qint64 cancelCheckBytes = 64 * 1024;

    static constexpr const char *folderName = "GPX";
    static constexpr const char *waypointsFileName = "waypoints.gpx";
    static constexpr const char *gpxNamespace = "http://www.topografix.com/GPX/1/1";
    static constexpr const char *extensionNamespace = "https://ordo-gps.example/gpx/extensions/1";
    static constexpr qint64 maxFileSize = 32 * 1024 * 1024;
    // What one import may create at most; the rest is left out and counted.
    // Each track becomes a route file written and synced on its own.
    static constexpr int maxImportFiles = 64;
    static constexpr int maxImportTracks = 50;
    static constexpr int maxImportPoints = 250000; // about three full routes
    static constexpr int maxImportWaypoints = 1000; // a full set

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
    // How much an import may still take in.
    struct Allowance
    {
        int tracks = maxImportTracks;
        int points = maxImportPoints;
        int waypoints = maxImportWaypoints;
    };
    struct Contents
    {
        QVector<Waypoint> waypoints;
        QVector<Track> tracks; // only tracks with points
        // Beyond the allowance: counted, not kept.
        int waypointsLeftOut = 0;
        int tracksLeftOut = 0;
        int pointsLeftOut = 0;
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
        int waypointsLeftOut = 0; // the set was full, or beyond the allowance
        QStringList routes; // names of the saved routes made
        int routesHeld = 0; // tracks already held as routes: not made again
        int filesLeftOut = 0; // beyond the allowance, not read
        int tracksLeftOut = 0; // beyond the allowance, or their points were
        int pointsLeftOut = 0; // beyond the allowance, within tracks kept
    };
    // Reports the files read so far (from the thread that imports).
    using Progress = std::function<void(int filesRead, int files)>;

    // The GPX folder on the card's first partition; empty unless the card
    // monitor has mounted it.
    static QString cardFolder();

    // `exported` receives the number of waypoints written.
    static int exportWaypoints(WaypointSet &set, const QString &folder, int *exported = nullptr);
    // A saved route as a track, in `fileName` (by default the route's name
    // made safe, with ".gpx"). Points are logged once a second, so a point's
    // time is its segment's opening time plus its place in the segment. The
    // route file is only read.
    static int exportRoute(const QString &routeName, const QString &folder, int utcOffsetMinutes,
                           const QString &fileName = QString(), Cancel cancel = nullptr);
    // A track (points with their time, speed, depth and water temperature)
    // in `fileName`, each segment a <trkseg>.
    static int exportTrack(const Track &track, const QString &folder, const QString &fileName);
    // The waypoints and every saved route. Each goes on even when another
    // failed; the summary says which did. No two files of one export share a
    // name, letters' case ignored as on a FAT card: the second of "Lake" and
    // "lake", of "a:b" and "a*b", or a route named "waypoints" gets " (2)".
    // The first failure's code, or Done. Cancelled: the files written before
    // stay whole and counted; the route being written is not written.
    static int exportAll(WaypointSet &set, const QString &folder, int utcOffsetMinutes,
                         ExportSummary &summary, Cancel cancel = nullptr);
    // Waypoints into the set, tracks into new saved routes; names already in
    // use get a number appended. A track already held as a route (under its
    // name or a numbered one, with the same points) is not made again.
    static int importFile(const QString &fileName, WaypointSet &set, int utcOffsetMinutes,
                          ImportSummary &summary);
    // Every "*.gpx" file in the folder; the first failure's code, or Done.
    static int importFolder(const QString &folder, WaypointSet &set, int utcOffsetMinutes,
                            ImportSummary &summary);
    // importFolder in two steps: reading the files and making their tracks
    // into routes touches no waypoint set; their waypoints are gathered for
    // addWaypoints. Both may run on a worker (the set locks itself and its
    // listeners take its signal queued). Cancelled: the routes made before
    // stay; the one being made is removed, and no waypoint is gathered.
    static int importRoutes(const QString &folder, int utcOffsetMinutes,
                            QVector<Waypoint> &waypoints, ImportSummary &summary,
                            const Progress &progress = {}, Cancel cancel = nullptr);
    static int addWaypoints(WaypointSet &set, const QVector<Waypoint> &waypoints,
                            ImportSummary &summary);

    // Parses a whole file, keeping what the allowance leaves room for (and
    // taking it from the allowance).
    static int read(const QString &fileName, Contents &contents);
    static int read(const QString &fileName, Contents &contents, Allowance &allowance);
    // The file at relativePath below root, neither followed through a link.
    static int read(const QString &root, const QString &relativePath, Contents &contents,
                    Allowance &allowance, Cancel cancel = nullptr);
    static int parse(QIODevice *device, Contents &contents, Allowance &allowance,
                     Cancel cancel = nullptr);
    // A name made safe as a file name on the card (FAT): no path or reserved
    // characters.
    static QString cardFileName(const QString &name);
};
