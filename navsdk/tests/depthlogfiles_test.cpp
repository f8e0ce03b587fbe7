// The depth log's files on a card that may hold symbolic links at every name
// the log writes: nothing outside the card changes, whatever they point at;
// and only plain files are read as logs.
#include "soundinglog.h"

#include "navsdk/cartridgemanager.h"
#include "navsdk/depthinfocollection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace navsdk;

namespace {

// The first fix's time; the log and description names in the cases below spell this instant, so
// each link sits exactly where the log would write.
const QDateTime kStart(QDate(2026, 1, 17), QTime(8, 0), Qt::UTC);

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened lists with empty contents instead of failing the listing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry below a directory with its contents (links as their targets).
QStringList listing(const QString &directory)
{
    QStringList entries;
    QDir dir(directory);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // Links are tested first because QFileInfo::isDir follows links; otherwise a link to a
        // directory would be walked and its target's files read.
        if (entry.isSymLink())
            entries << entry.fileName() + " -> " + entry.symLinkTarget();
        else if (entry.isDir())
            for (const QString &inner : listing(entry.filePath()))
                entries << entry.fileName() + '/' + inner;
        else
            entries << entry.fileName() + ": " + QString::fromLatin1(readAll(entry.filePath()));
    }
    // Any new, removed or rewritten entry below the directory changes this list, so comparing two
    // lists shows whether anything outside the card moved.
    return entries;
}

} // namespace

TEST(DepthLogFiles, LinksOnTheCardNeverTakeTheLogOutside)
{
    const struct
    {
        const char *what;
        const char *name; // below the card
        const char *target; // below the outside directory
        // Zero means the log cannot be written at all, so each of the three fixes below counts as
        // a write error.
        int logs; // logs written on the card
    } cases[] = {
        { "the log folder a link", "DepthLogs", "folder", 0 },
        { "the log folder a dangling link", "DepthLogs", "nowhere", 0 },
        { "the log's name a link", "DepthLogs/20260117-080000.csv", "victim", 1 },
        { "the log's name a dangling link", "DepthLogs/20260117-080000.csv", "new", 1 },
        { "the description's name a link", "DepthLogs/20260117-080000.json", "victim", 1 },
        { "the description's temporary name a link", "DepthLogs/.20260117-080000.json.new",
          "victim", 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh root for each case, so no link or log from an earlier case remains.
        QTemporaryDir root;
        const QString card = root.filePath("card"), outside = root.filePath("outside");
        ASSERT_TRUE(QDir().mkpath(outside + "/folder") && QDir().mkpath(card + "/DepthLogs"));
        QFile victim(outside + "/victim");
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        // The victim's contents go into the listing, so writing through a link to it shows up as a
        // changed entry.
        victim.write("precious");
        victim.close();
        const QString link = card + '/' + c.name;
        // In the two folder cases the DepthLogs folder made above is removed, since QFile::link
        // does not replace an existing name.
        if (QFileInfo(link).isDir())
            QDir(link).removeRecursively();
        // The targets "nowhere" and "new" do not exist, which makes those links dangling.
        ASSERT_TRUE(QFile::link(outside + '/' + c.target, link));
        const QStringList before = listing(outside);

        CartridgeManager manager;
        DepthInfoCollectionWidget collection(manager);
        collection.SetLogDirectory(card + "/DepthLogs");
        collection.AddRecordingInformation(eRecordingVessel, QStringLiteral("Ordo GPS"));
        collection.EnableRecording(true);
        // Three fixes one second apart, with depths 5, 6 and 7.
        for (int i = 0; i < 3; ++i)
            manager.SetGPSPositionAndTime(GeographicPosition(46.25, -93.6), kStart.addSecs(i), 0,
                                          5.0 + i);
        collection.EnableRecording(false);

        EXPECT_EQ(listing(outside), before) << "nothing outside the card changes";
        // Only the folder cases fail, once per fix; when only a file name is a link, every write
        // still succeeds.
        EXPECT_EQ(collection.GetWriteErrorCount(), c.logs ? 0 : 3);
        int logs = 0;
        // Links are not counted, so the log must be a plain file of its own and not the link the
        // case placed.
        for (const QFileInfo &file : QDir(card + "/DepthLogs").entryInfoList({ "*.csv" }))
            logs += file.isSymLink() ? 0 : 1;
        ASSERT_EQ(logs, c.logs);
        if (c.logs) {
            std::vector<Sounding> read;
            // All three fixes must be in the log the collection reports as current.
            ASSERT_TRUE(readSoundingLog(collection.GetCurrentLogPath(), read));
            EXPECT_EQ(read.size(), 3u);
            EXPECT_FALSE(QFileInfo(collection.GetCurrentLogPath()).isSymLink());
        }
    }
}

TEST(DepthLogFiles, OnlyPlainFilesOnTheCardAreReadAsLogs)
{
    QTemporaryDir root;
    const QString logs = root.filePath("card/DepthLogs");
    ASSERT_TRUE(QDir().mkpath(logs));
    // The header followed by two rows, at depths 7 and 8.
    const QByteArray log = QByteArray(kSoundingLogHeader) + '\n'
        + "-93.6,46.25,7,2026-01-17T08:00:01.000Z,,,\n-93.6,46.26,8,2026-01-17T08:00:02.000Z,,,\n";
    // The same log is written outside the card and as c.csv, so a.csv and c.csv differ only in
    // being a link.
    for (const QString &name : { root.filePath("elsewhere.csv"), logs + "/c.csv" }) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(log);
    }
    // A link to a log outside the card, and a pipe that would block whoever opens it.
    ASSERT_TRUE(QFile::link(root.filePath("elsewhere.csv"), logs + "/a.csv"));
    // mkfifo returns 0 on success; a reader that opened the pipe and read would wait for a writer
    // that never comes and hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(logs + "/b.csv").constData(), 0644), 0);

    std::vector<Sounding> read;
    // Refused even though the link's target is a valid log.
    EXPECT_FALSE(readSoundingLog(logs + "/a.csv", read));
    EXPECT_FALSE(readSoundingLog(logs + "/b.csv", read));
    ASSERT_TRUE(readSoundingLog(logs + "/c.csv", read));
    // Only c.csv's two rows are taken; the refused files add none.
    EXPECT_EQ(read.size(), 2u);

    CartridgeManager manager;
    DepthInfoCollectionWidget collection(manager);
    // The link and the pipe are refused, neither read through nor waited on.
    EXPECT_EQ(collection.SetLogDirectory(logs), 2);
}
