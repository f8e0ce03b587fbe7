/*
 * Tests WaypointSet, which holds up to 1000 fixed 80-byte records, keeps them in longitude order
 * and stores them as a main file plus a backup. The tests cover the record layout, refused
 * additions, loading that drops bad records, deferred removal of deleted records, and recovery
 * after a damaged, lost or cut-off store. fill and writeMainFile set up state through the public
 * calls or as raw bytes. Cases that need a fresh start declare their own Sandbox.
 */
#include "chart/waypointset.h"
#include "chartfixture.h"
#include "platform/systempaths.h"

#include <QDir>
#include <QSignalSpy>

#include <cstring>

namespace {

// Takes waypointsLock while reading, because the set's array can change on its own thread, as the
// deletion test shows.
QStringList namesInOrder(WaypointSet &set)
{
    QStringList names;
    std::lock_guard<std::mutex> lock(set.waypointsLock());
    for (int i = 0; i < set.waypointsCount(); ++i)
        names << set.waypoints()[i].getName();
    return names;
}

// Uses the in-memory bytes of a record. The tests compare these with file contents, so the
// in-memory layout is the file layout.
QByteArray recordBytes(const Waypoint &waypoint)
{
    return QByteArray(reinterpret_cast<const char *>(&waypoint), sizeof waypoint);
}

class WaypointSetTest : public SandboxTest
{
protected:
    QString mainFile() const { return WaypointSet::filePath(WaypointSet::mainFileName); }
    QString backupFile() const { return WaypointSet::filePath(WaypointSet::backupFileName); }

    // Adds W0, W1, … with longitude i in a single addWaypoints call. A failed ASSERT here leaves
    // only this helper, not the calling test.
    void fill(WaypointSet &set, int count)
    {
        QVector<Waypoint> records;
        for (int i = 0; i < count; ++i)
            records << makeWaypoint(QStringLiteral("W%1").arg(i), i);
        int added = 0;
        ASSERT_EQ(set.addWaypoints(records, added), WaypointSet::Done);
        ASSERT_EQ(added, count);
    }

    // Creates the folder first, since a new sandbox may not have it yet.
    void writeMainFile(const QByteArray &bytes)
    {
        QDir().mkpath(SystemPaths::resolve(QString::fromLatin1(WaypointSet::folderName)));
        QFile file(mainFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// Layout: bytes 0–1 are the mark, 2 the colour, 3 the shape, 4–7 lat, 8–11 lon, 12–39 the name,
// 40–67 the comment and 68–79 zeros. makeWaypoint takes lon before lat, and its default icon is a
// navy triangle.
TEST(WaypointRecord, BytesAsStored)
{
    Waypoint waypoint = makeWaypoint(QStringLiteral("Hole"), -937739347, 462377413);
    waypoint.setComment(QStringLiteral("Perch"));
    const QByteArray bytes = recordBytes(waypoint);
    ASSERT_EQ(bytes.size(), 80);
    EXPECT_EQ(uint8_t(bytes[0]), 0x85);
    EXPECT_EQ(uint8_t(bytes[1]), 0xA3);
    EXPECT_EQ(bytes[2], 13); // navy
    EXPECT_EQ(bytes[3], 3); // triangle
    int32_t lat, lon;
    std::memcpy(&lat, bytes.constData() + 4, 4);
    std::memcpy(&lon, bytes.constData() + 8, 4);
    EXPECT_EQ(lat, 462377413);
    EXPECT_EQ(lon, -937739347);
    EXPECT_EQ(bytes.mid(12, 5), QByteArray("Hole", 5));
    EXPECT_EQ(bytes.mid(40, 6), QByteArray("Perch", 6));
    EXPECT_EQ(bytes.mid(68), QByteArray(12, '\0'));
}

// Each text field is 28 Latin-1 bytes, so é takes one byte and a full field has no terminating
// NUL.
TEST(WaypointRecord, TextFieldsAreTwentyEightLatin1Bytes)
{
    Waypoint waypoint;
    const QString full(28, QLatin1Char('x'));
    waypoint.setName(full + QStringLiteral("yz"));
    EXPECT_EQ(waypoint.getName(), full); // cut, and read whole without a NUL
    waypoint.setComment(QStringLiteral("Lac \u00e0 l'\u00e9pinette"));
    EXPECT_EQ(waypoint.getComment(), QStringLiteral("Lac \u00e0 l'\u00e9pinette"));
    waypoint.setName(QStringLiteral("ab"));
    // Without clearing the tail, "ab" would read back followed by 26 leftover x's.
    EXPECT_EQ(waypoint.getName(), QStringLiteral("ab")); // the old tail is cleared
}

// Longitudes 30, 10, 20, 10 give west, west too, mid, east: a new record goes after records with
// an equal longitude.
TEST_F(WaypointSetTest, AdditionsKeepLongitudeOrderAndGoAfterEqualOnes)
{
    WaypointSet set;
    for (auto [name, lon] :
         { std::pair { "east", 30 }, { "west", 10 }, { "mid", 20 }, { "west too", 10 } }) {
        Waypoint waypoint = makeWaypoint(QString::fromLatin1(name), lon);
        ASSERT_EQ(set.addWaypoint(waypoint), WaypointSet::Done);
    }
    EXPECT_EQ(namesInOrder(set), QStringList({ "west", "west too", "mid", "east" }));
}

TEST_F(WaypointSetTest, AdditionsRefused)
{
    const QString base(28, QLatin1Char('A'));
    struct Case
    {
        const char *what;
        int held;
        QString existing;
        QString added;
        int expected;
    };
    // A set holding 1000 is full. Names are compared on their stored 28 bytes, so the first two
    // x/y names clash. The comparison is case-sensitive.
    const Case cases[] = {
        { "the 1001st", 1000, QString(), QStringLiteral("one more"), WaypointSet::SetFull },
        { "same first 28 bytes", 0, base + "x", base + "y", WaypointSet::NameUsed },
        { "same name", 0, QStringLiteral("Dock"), QStringLiteral("Dock"), WaypointSet::NameUsed },
        { "case differs", 0, QStringLiteral("Dock"), QStringLiteral("dock"), WaypointSet::Done },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox own;
        WaypointSet set;
        fill(set, c.held);
        if (!c.existing.isEmpty()) {
            Waypoint existing = makeWaypoint(c.existing, 5);
            ASSERT_EQ(set.addWaypoint(existing), WaypointSet::Done);
        }
        const int before = set.waypointsCount();
        QSignalSpy updated(&set, &WaypointSet::signalWaypointListUpdated);
        Waypoint added = makeWaypoint(c.added, 7);
        EXPECT_EQ(set.addWaypoint(added), c.expected);
        EXPECT_EQ(set.waypointsCount(), before + (c.expected == WaypointSet::Done ? 1 : 0));
        // The update signal fires once per call, whether the waypoint was added or refused.
        EXPECT_EQ(updated.count(), 1); // listeners hear of failures too
    }
}

TEST_F(WaypointSetTest, LoadingTakesWholeValidRecordsUpToTheLimit)
{
    // Longitudes fall from firstLon, so loading must re-sort. For example, records(3, 10) writes
    // R0/10, R1/9, R2/8 and loads as R2, R1, R0.
    auto records = [](int count, int firstLon) {
        QByteArray bytes;
        for (int i = 0; i < count; ++i) {
            Waypoint waypoint = makeWaypoint(QStringLiteral("R%1").arg(i), firstLon - i);
            // Garbage in the billboard field. The check after loading shows it comes back as 0.
            waypoint.billboard = 0xDEADBEEF;
            bytes += recordBytes(waypoint);
        }
        return bytes;
    };
    Waypoint deleted = makeWaypoint(QStringLiteral("gone"), 0);
    deleted.mark = Waypoint::deletedMark;
    Waypoint empty = makeWaypoint(QStringLiteral("empty"), 0);
    empty.mark = 0;

    struct Case
    {
        const char *what;
        QByteArray bytes;
        int count;
        QString first;
        QString last;
    };
    // Only the first 1000 of 1005 records are read, so R1000–R1004 never appear. 79 trailing
    // bytes, less than one record, are ignored. Records with the deleted mark or mark 0 are
    // skipped.
    const Case cases[] = {
        { "more than 1000", records(1005, 5000), 1000, "R999", "R0" },
        { "trailing bytes", records(3, 10) + QByteArray(79, 'z'), 3, "R2", "R0" },
        { "other marks skipped", recordBytes(deleted) + records(2, 10) + recordBytes(empty), 2,
          "R1", "R0" },
        { "empty file", QByteArray(), 0, QString(), QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeMainFile(c.bytes);
        // With no backup, load reads only the main file.
        QFile::remove(backupFile());
        WaypointSet set;
        // An empty main file loads as Done with no waypoints; a missing file gives NoFile.
        EXPECT_EQ(set.load(), WaypointSet::Done);
        ASSERT_EQ(set.waypointsCount(), c.count);
        if (c.count == 0)
            continue;
        const QStringList names = namesInOrder(set);
        EXPECT_EQ(names.first(), c.first);
        EXPECT_EQ(names.last(), c.last);
        EXPECT_EQ(set.waypoints()[0].billboard, 0u);
    }
}

TEST_F(WaypointSetTest, LoadWithoutAnyFile)
{
    WaypointSet set;
    EXPECT_EQ(set.load(), WaypointSet::NoFile);
    EXPECT_EQ(set.waypointsCount(), 0);
}

TEST_F(WaypointSetTest, Renaming)
{
    struct Case
    {
        const char *oldName;
        const char *newName;
        int expected;
    };
    // Renaming to its own name is allowed, a name held by another record is refused, and an
    // unknown old name gives NotFound.
    const Case cases[] = {
        { "Dock", "Dock", WaypointSet::Done },
        { "Dock", "Pier", WaypointSet::Done },
        { "Dock", "Reef", WaypointSet::NameUsed },
        { "Nowhere", "Dock 2", WaypointSet::NotFound },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.newName);
        Sandbox own;
        WaypointSet set;
        Waypoint dock = makeWaypoint(QStringLiteral("Dock"), 10);
        Waypoint reef = makeWaypoint(QStringLiteral("Reef"), 20);
        set.addWaypoint(dock);
        set.addWaypoint(reef);

        // The edit moves the longitude to 30, past Reef's 20, yet the record stays first: it is
        // overwritten in place.
        Waypoint edited = makeWaypoint(QString::fromLatin1(c.newName), 30);
        EXPECT_EQ(set.updateWaypoint(QString::fromLatin1(c.oldName), edited), c.expected);
        if (c.expected == WaypointSet::Done) {
            // Overwritten in place, not re-sorted, and stored.
            EXPECT_EQ(namesInOrder(set).first(), QString::fromLatin1(c.newName));
            WaypointSet reloaded;
            reloaded.load();
            Waypoint stored;
            EXPECT_EQ(reloaded.getWaypoint(QString::fromLatin1(c.newName), stored),
                      WaypointSet::Done);
            EXPECT_EQ(stored.lon, 30);
        }
    }
}

TEST_F(WaypointSetTest, ADeletionIsStoredAtOnceAndLeavesTheArrayLater)
{
    WaypointSet set;
    fill(set, 3);
    // After the deletion the backup equals this snapshot, so the deletion's store moved the
    // previous main file to the backup.
    const QByteArray beforeDeletion = fileBytes(mainFile());
    EXPECT_EQ(set.deleteWaypoint(QStringLiteral("W1")), WaypointSet::Done);
    EXPECT_EQ(set.deleteWaypoint(QStringLiteral("W9")), WaypointSet::NotFound);
    // Gone for lookups and from the file at once; still in the array.
    EXPECT_EQ(set.getIndexByName(QStringLiteral("W1")), -1);
    // The record is only marked: lookups miss it at once, but it stays in the array until the
    // set's thread removes it.
    EXPECT_EQ(set.waypointsCount(), 3);
    EXPECT_EQ(fileBytes(mainFile()).size(), 2 * 80);
    EXPECT_EQ(fileBytes(backupFile()), beforeDeletion);
    {
        // Power cut before anything else ran (no chart drawn, no event loop).
        WaypointSet restarted;
        ASSERT_EQ(restarted.load(), WaypointSet::Done);
        EXPECT_EQ(namesInOrder(restarted), QStringList({ "W0", "W2" }));
    }

    // The set's own thread removes the marked record: no store is needed.
    QCoreApplication::processEvents();
    EXPECT_EQ(namesInOrder(set), QStringList({ "W0", "W2" }));
    EXPECT_EQ(set.waypoints()[2].mark, 0); // the freed slot is cleared
    EXPECT_EQ(fileBytes(backupFile()), beforeDeletion);
    EXPECT_EQ(set.performDeletions(), WaypointSet::Done);
}

TEST_F(WaypointSetTest, ADamagedMainFileNeverReplacesTheBackupAndLoadsFromIt)
{
    WaypointSet set;
    fill(set, 2);
    Waypoint third = makeWaypoint(QStringLiteral("W2"), 2);
    ASSERT_EQ(set.addWaypoint(third), WaypointSet::Done);
    // The third addition rotated the two-record store into the backup.
    const QByteArray goodBackup = fileBytes(backupFile());
    ASSERT_EQ(goodBackup.size(), 2 * 80);

    // What a cut can leave: the right size of zeros, or a foreign record.
    Waypoint foreign = makeWaypoint(QStringLiteral("X"), 9);
    foreign.mark = 0x1234;
    const QByteArray valid = recordBytes(makeWaypoint(QStringLiteral("V"), 5));
    // Two kinds of damage: 240 zero bytes, whose marks are 0, and a valid record followed by a
    // foreign mark. With a backup present, a main file with a bad record is dropped in favour of
    // the backup. The loading test, which removed the backup, simply skipped such records.
    for (const QByteArray &damage : { QByteArray(3 * 80, '\0'), valid + recordBytes(foreign) }) {
        writeMainFile(damage);
        WaypointSet restarted;
        EXPECT_EQ(restarted.load(), WaypointSet::Done);
        EXPECT_EQ(namesInOrder(restarted), QStringList({ "W0", "W1" }));
        // Loading never copies the damaged main file over the backup.
        EXPECT_EQ(fileBytes(backupFile()), goodBackup);
        // The next store replaces the damaged file and keeps the backup.
        Waypoint added = makeWaypoint(QStringLiteral("New"), 7);
        ASSERT_EQ(restarted.addWaypoint(added), WaypointSet::Done);
        // The next store writes W0, W1 and New as a fresh main file and does not rotate the
        // damaged file into the backup.
        EXPECT_EQ(fileBytes(backupFile()), goodBackup);
        EXPECT_EQ(fileBytes(mainFile()).size(), 3 * 80);
    }
}

// Nothing is pending, so no file is written: the removed main file stays absent.
TEST_F(WaypointSetTest, NothingPendingStoresNothing)
{
    WaypointSet set;
    fill(set, 1);
    const QByteArray backup = fileBytes(backupFile());
    QFile::remove(mainFile());
    EXPECT_EQ(set.performDeletions(), WaypointSet::Done);
    EXPECT_FALSE(QFile::exists(mainFile()));
    EXPECT_EQ(fileBytes(backupFile()), backup);
}

// The set is destroyed before the file is checked. Deleting the only record stores an empty main
// file, which loads as Done with 0 waypoints.
TEST_F(WaypointSetTest, DeletingTheLastWaypointEmptiesTheFile)
{
    {
        WaypointSet set;
        Waypoint only = makeWaypoint(QStringLiteral("Only"), 1);
        set.addWaypoint(only);
        set.deleteWaypoint(QStringLiteral("Only"));
        EXPECT_EQ(set.performDeletions(), WaypointSet::Done);
    }
    EXPECT_EQ(fileBytes(mainFile()).size(), 0);
    WaypointSet restarted;
    EXPECT_EQ(restarted.load(), WaypointSet::Done);
    EXPECT_EQ(restarted.waypointsCount(), 0);
}

// Each addition stores, so the backup is always the main file as it was before the last store.
TEST_F(WaypointSetTest, BackupHoldsThePreviousStore)
{
    WaypointSet set;
    QByteArray afterSecond;
    for (int i = 0; i < 3; ++i) {
        Waypoint waypoint = makeWaypoint(QStringLiteral("W%1").arg(i), i);
        ASSERT_EQ(set.addWaypoint(waypoint), WaypointSet::Done);
        if (i == 1)
            afterSecond = fileBytes(mainFile());
    }
    EXPECT_EQ(fileBytes(backupFile()), afterSecond);
    EXPECT_EQ(fileBytes(mainFile()).size(), 3 * 80);

    // A lost main file comes back from the backup: one change behind, not
    // the very first file.
    QFile::remove(mainFile());
    WaypointSet restarted;
    EXPECT_EQ(restarted.load(), WaypointSet::Done);
    EXPECT_EQ(namesInOrder(restarted), QStringList({ "W0", "W1" }));
}

// FileSizeLimit caps how many bytes a write may produce. Every cut from 0 to 239 bytes truncates
// the 240-byte new file. The addition must fail, the main file must stay as it was, and the backup
// may hold either earlier state. A restart still loads both records.
TEST_F(WaypointSetTest, StoreCutAtAnyByteKeepsAWholeSet)
{
    WaypointSet set;
    fill(set, 1);
    Waypoint second = makeWaypoint(QStringLiteral("second"), 50);
    ASSERT_EQ(set.addWaypoint(second), WaypointSet::Done);
    const QByteArray before = fileBytes(mainFile());
    const QByteArray olderBackup = fileBytes(backupFile());
    const int newSize = 3 * 80;

    for (int cut = 0; cut < newSize; ++cut) {
        SCOPED_TRACE(cut);
        WaypointSet writer;
        ASSERT_EQ(writer.load(), WaypointSet::Done);
        Waypoint third = makeWaypoint(QStringLiteral("third"), 60);
        {
            // The scope lifts the limit before the files are read back.
            FileSizeLimit limit { rlim_t(cut) };
            EXPECT_NE(writer.addWaypoint(third), WaypointSet::Done);
        }
        EXPECT_EQ(fileBytes(mainFile()), before);
        const QByteArray backup = fileBytes(backupFile());
        EXPECT_TRUE(backup == olderBackup || backup == before);
        WaypointSet restarted;
        EXPECT_EQ(restarted.load(), WaypointSet::Done);
        EXPECT_EQ(restarted.waypointsCount(), 2);
    }
    // No temporary files are left behind.
    EXPECT_EQ(QDir(SystemPaths::resolve(QString::fromLatin1(WaypointSet::folderName)))
                  .entryList(QDir::Files)
                  .size(),
              2);
}

// -1 matches any shape or colour. All longitudes are 0, so names come back in the order they were
// added, and a combination held by no record gives an empty list.
TEST_F(WaypointSetTest, NamesFilteredByShapeAndColour)
{
    WaypointSet set;
    struct Icon
    {
        const char *name;
        uint8_t shape;
        uint8_t color;
    };
    for (const Icon &icon : { Icon { "a", BasicShapes::Circle, BasicColors::Red },
                              Icon { "b", BasicShapes::Circle, BasicColors::Navy },
                              Icon { "c", BasicShapes::Square, BasicColors::Red } }) {
        Waypoint waypoint = makeWaypoint(QString::fromLatin1(icon.name), 0);
        waypoint.shape = icon.shape;
        waypoint.color = icon.color;
        set.addWaypoint(waypoint);
    }
    struct Case
    {
        int shape;
        int color;
        QStringList expected;
    };
    for (const Case &c :
         { Case { -1, -1, { "a", "b", "c" } }, Case { BasicShapes::Circle, -1, { "a", "b" } },
           Case { -1, BasicColors::Red, { "a", "c" } },
           Case { BasicShapes::Square, BasicColors::Navy, {} } }) {
        QStringList names;
        set.getNames(names, c.shape, c.color);
        EXPECT_EQ(names, c.expected) << c.shape << " " << c.color;
    }
}

// 997 from fill plus Dock and the long name makes 999. In the import, the exact Dock and the long
// record are already held and are skipped. The other Dock becomes "Dock 2" and fills slot 1000,
// and the last record is refused, so SetFull is returned with 1 added.
TEST_F(WaypointSetTest, BulkAdditionKeepsBothOfAClashAndRespectsTheLimit)
{
    WaypointSet set;
    fill(set, 997);
    Waypoint dock = makeWaypoint(QStringLiteral("Dock"), 1, 1);
    ASSERT_EQ(set.addWaypoint(dock), WaypointSet::Done);

    const QString longName(28, QLatin1Char('L'));
    Waypoint longOne = makeWaypoint(longName, 2);
    const QVector<Waypoint> imported = {
        dock, // already held: left out
        makeWaypoint(QStringLiteral("Dock"), 5, 5), // another Dock
        longOne,
        makeWaypoint(QStringLiteral("beyond the limit"), 3),
    };
    set.addWaypoint(longOne); // makes the long name a clash too: now 999 held
    int added = 0;
    EXPECT_EQ(set.addWaypoints(imported, added), WaypointSet::SetFull);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(set.waypointsCount(), 1000);
    Waypoint renamed;
    // The imported Dock was renamed and keeps lat 5; the original Dock keeps lat 1.
    ASSERT_EQ(set.getWaypoint(QStringLiteral("Dock 2"), renamed), WaypointSet::Done);
    EXPECT_EQ(renamed.lat, 5);
    ASSERT_EQ(set.getWaypoint(QStringLiteral("Dock"), renamed), WaypointSet::Done);
    EXPECT_EQ(renamed.lat, 1);

    Sandbox own;
    WaypointSet roomy;
    // Two different records with the same 28-byte name: the second becomes 26 L's plus " 2", cut
    // so the suffix fits in 28 bytes. Its longitude 9 places it after the first.
    EXPECT_EQ(roomy.addWaypoints({ longOne, makeWaypoint(longName, 9) }, added), WaypointSet::Done);
    QStringList names = namesInOrder(roomy);
    EXPECT_EQ(names, QStringList({ longName, QString(26, QLatin1Char('L')) + " 2" }));
}

} // namespace
