// A card may hold symbolic links at every name we write. Whatever they point
// at, nothing outside the card changes: a link at a folder fails the write, a
// link at the file's own name (or at its temporary twin) is replaced by the
// file itself.
#include "chart/filewriter.h"
#include "chart/gpxfile.h"
#include "chart/route.h"
#include "chart/waypointset.h"
#include "chartfixture.h"
#include "platform/beneathfile.h"
#include "support/cardslot.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

// Every entry below a directory with its contents (links as their targets).
QStringList snapshot(const QString &directory)
{
    QStringList entries;
    QDir dir(directory);
    // Hidden and system entries are included so that any file created below the directory shows up
    // in the comparison.
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // Links are recorded with their target and are not descended into.
        if (entry.isSymLink()) {
            entries << entry.fileName() + QStringLiteral(" -> ") + entry.symLinkTarget();
        } else if (entry.isDir()) {
            entries << entry.fileName() + QLatin1Char('/');
            // Entries of a subdirectory are listed with the subdirectory's name as a prefix.
            for (const QString &inner : snapshot(entry.filePath()))
                entries << entry.fileName() + QLatin1Char('/') + inner;
        } else {
            // Files carry their contents, so an overwrite changes the snapshot, not only a new
            // name.
            entries << entry.fileName() + QStringLiteral(": ")
                    + QString::fromLatin1(fileBytes(entry.filePath()));
        }
    }
    return entries;
}

class CardLinksTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        // The card is put in and mounted so that cardFolder yields a path; the assertion checks
        // that it did.
        CardSlot::insertAndMount();
        card = GpxFile::cardFolder(); // <mount point>/GPX
        ASSERT_FALSE(card.isEmpty());
        // A folder and a file with known contents outside the card, for the links to point at.
        QDir().mkpath(outside + QStringLiteral("/folder"));
        QFile victim(outside + QStringLiteral("/victim"));
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("precious");
    }

    // A link at `name` (relative to the mount point) to `target` outside it.
    void plant(const QString &name, const QString &target)
    {
        // The link is placed below the mount point, which is the parent of the GPX folder.
        const QString link = QFileInfo(card).path() + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(link).path());
        // The target need not exist; a missing one makes the link dangling.
        ASSERT_TRUE(QFile::link(outside + QLatin1Char('/') + target, link)) << name.toStdString();
    }

    QString card;
    QString outside = sandbox.path(QStringLiteral("/outside"));
};

} // namespace

TEST_F(CardLinksTest, ExportsNeverWriteThroughALink)
{
    WaypointSet set;
    Waypoint alpha = makeWaypoint(QStringLiteral("Alpha"), -932500000);
    ASSERT_EQ(set.addWaypoint(alpha), WaypointSet::Done);
    {
        Route route;
        ASSERT_EQ(route.initialize(Route::UserRoute, QStringLiteral("Bay")), Route::Done);
        // tm_year counts from 1900. One point is logged and its segment written back, giving the
        // route something to export.
        tm time {};
        time.tm_year = 125;
        time.tm_mday = 14;
        RouteData point {};
        point.lat = 455000000;
        point.lon = -932500000;
        ASSERT_EQ(route.logData(point, time), Route::Done);
        ASSERT_EQ(route.writeBackSegment(), Route::Done);
    }
    // Each case plants one link and runs one export. It says whether the export must succeed with
    // a regular file in place of the link, or fail with a negative result.
    const struct
    {
        const char *what;
        const char *name; // below the mount point
        const char *target; // below the outside directory
        const char *file; // the file the export writes, below the mount point
        std::function<int()> exportIt;
        bool written;
    } cases[] = {
        { "waypoints: the folder a link", "GPX", "folder", "GPX/waypoints.gpx",
          [&] { return GpxFile::exportWaypoints(set, card); }, false },
        { "waypoints: the folder a dangling link", "GPX", "nowhere", "GPX/waypoints.gpx",
          [&] { return GpxFile::exportWaypoints(set, card); }, false },
        { "waypoints: the file a link", "GPX/waypoints.gpx", "victim", "GPX/waypoints.gpx",
          [&] { return GpxFile::exportWaypoints(set, card); }, true },
        { "waypoints: the file a dangling link", "GPX/waypoints.gpx", "new", "GPX/waypoints.gpx",
          [&] { return GpxFile::exportWaypoints(set, card); }, true },
        { "waypoints: the temporary file a link", "GPX/.waypoints.gpx.new", "victim",
          "GPX/waypoints.gpx", [&] { return GpxFile::exportWaypoints(set, card); }, true },
        { "route: the folder a link", "GPX", "folder", "GPX/Bay.gpx",
          [&] { return GpxFile::exportRoute(QStringLiteral("Bay"), card, 0); }, false },
        { "route: the file a link", "GPX/Bay.gpx", "victim", "GPX/Bay.gpx",
          [&] { return GpxFile::exportRoute(QStringLiteral("Bay"), card, 0); }, true },
        { "any file: a folder on the way a link", "store", "folder", "store/data",
          [&] {
              // FileWriter::replace is called with a base and a relative path that runs through
              // the linked folder. The last case gives it the full path to a linked file.
              return int(
                  FileWriter::replace(QFileInfo(card).path(), QStringLiteral("store/data"), "new"));
          },
          false },
        { "a store's file a link", "store/data", "victim", "store/data",
          [&] { return int(FileWriter::replace(QFileInfo(card).path() + "/store/data", "new")); },
          true },
    };
    const QString mount = QFileInfo(card).path();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The mount point is wiped and recreated for each case, so one case's link or file cannot
        // affect the next.
        QDir(mount).removeRecursively();
        QDir().mkpath(mount);
        plant(QString::fromLatin1(c.name), QString::fromLatin1(c.target));
        // The outside directory is captured before the export so that any change made through a
        // link is caught.
        const auto before = snapshot(outside);

        const int result = c.exportIt();
        EXPECT_EQ(snapshot(outside), before) << "nothing outside the card changes";
        const QFileInfo file(mount + QLatin1Char('/') + QLatin1String(c.file));
        if (c.written) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(file.isFile() && !file.isSymLink()) << "the link is replaced";
        } else {
            EXPECT_LT(result, 0);
        }
    }
}
