// Loads every store of the desktop sandbox (the XDG folders of the
// environment) with the application's own loaders and prints what it found,
// one line a store, for the power-cut harness. Exits with 1 when a store
// does not load.
//
//   waypoints <count> <result>
//   route <file> <segments> <points> <utc seconds of the last point> <result>
//   soundings <newest file> <rows> <utc milliseconds of the last row>
//   settings <name> <status>
#include "chart/route.h"
#include "chart/routemanager.h"
#include "chart/waypointset.h"
#include "platform/shellrunner.h"
#include "platform/systempaths.h"
#include "settings/userchartsettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdio>
#include <cstring>

namespace {
bool failed = false;

void print(const QString &line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
}

// Points are logged once a second: a point's time is its segment's opening
// time plus its place, less one when the segment begins with the copy of the
// previous segment's last point.
void checkRoute(Route::RouteType type, const QString &name, int utcOffsetMinutes)
{
    Route route;
    const int result = route.load(type, name);
    int segments = 0, points = 0;
    qint64 lastUtc = 0; // of the last segment's last point
    RouteData previousLast;
    for (int i = 0; const RouteSegment *segment = route.lockSegment(i); ++i, ++segments) {
        const int count = segment->pointCount();
        lastUtc = 0;
        if (segment->isValid() && count > 0) {
            const bool continues = i > 0 && segment->points[0] == previousLast;
            points += count - (continues ? 1 : 0);
            tm local;
            segment->getDateTime(local);
            const QDateTime opened(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                                   QTime(local.tm_hour, local.tm_min, local.tm_sec), Qt::UTC);
            lastUtc = opened.toSecsSinceEpoch() - 60 * qint64(utcOffsetMinutes) + count - 1
                - (continues ? 1 : 0);
            previousLast = segment->points[count - 1];
        }
        route.unlockSegment();
    }
    failed = failed || result != Route::Done;
    print(QStringLiteral("route %1 %2 %3 %4 %5")
              .arg(QString(name).replace(QLatin1Char(' '), QLatin1Char('_')))
              .arg(segments)
              .arg(points)
              .arg(lastUtc)
              .arg(result));
}

// The rows of the log written last and the time of its last whole row.
void checkSoundings()
{
    const QDir logs(SystemPaths::resolve(QStringLiteral("/run/media/mmcblk0p1/DepthLogs")));
    const QStringList files = logs.entryList({ QStringLiteral("*.csv") }, QDir::Files, QDir::Time);
    for (const QString &name : files.mid(0, 1)) {
        QFile file(logs.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            failed = true;
            continue;
        }
        const QList<QByteArray> lines = file.readAll().split('\n');
        // The last element follows the last newline: a row cut short, or empty.
        const int rows = qMax(0, lines.size() - 2);
        qint64 lastMs = 0;
        if (rows > 0) {
            const QList<QByteArray> fields = lines[lines.size() - 2].split(',');
            if (fields.size() > 3)
                lastMs = QDateTime::fromString(QString::fromLatin1(fields[3]), Qt::ISODateWithMs)
                             .toMSecsSinceEpoch();
        }
        print(QStringLiteral("soundings %1 %2 %3").arg(name).arg(rows).arg(lastMs));
    }
}

void checkSettings(const char *application)
{
    const QSettings settings(QStringLiteral("Fenwold"), QString::fromLatin1(application));
    failed = failed || settings.status() != QSettings::NoError;
    print(QStringLiteral("settings %1 %2").arg(QLatin1String(application)).arg(settings.status()));
}
} // namespace

int main(int argc, char **argv)
{
    ShellRunner::recordOnly();
    QCoreApplication app(argc, argv);
    _userChartSettings.recall_Auto();
    const int utcOffset = _userChartSettings.localTimeOffset();

    WaypointSet waypoints;
    const int loaded = waypoints.load();
    failed = failed || (loaded != WaypointSet::Done && loaded != WaypointSet::NoFile);
    print(QStringLiteral("waypoints %1 %2").arg(waypoints.waypointsCount()).arg(loaded));

    if (Route::FileExists(Route::LiveRoute, Route::LiveRouteName()))
        checkRoute(Route::LiveRoute, Route::LiveRouteName(), utcOffset);
    for (const QString &name : RouteManager::savedRouteNames())
        checkRoute(Route::UserRoute, name, utcOffset);
    checkSoundings();
    for (const char *application :
         { "Ordo_GPS_Auto", "Ordo_GPS_Chart_Auto", "Ordo_GPS_GPS", "Ordo_GPS", "Ordo_GPS_Chart" })
        checkSettings(application);
    return failed ? 1 : 0;
}
