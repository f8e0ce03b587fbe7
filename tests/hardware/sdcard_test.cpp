/*
 * Tests how SDCard recognises volumes by their first sector and how it mounts card partitions
 * inside a sandbox, where the shell commands it issues are recorded. The identify test uses
 * build-made FAT, exFAT and ext4 images, hand-built headers and damaged copies of the images. The
 * mount tests insert partitions through CardSlot, call Mount, and compare the recorded systemctl
 * commands, the returned mount points and the sandbox's mount table. Tests that need a fresh
 * machine state open their own Sandbox and clear the record inside their loop.
 */
#include "hardware/sdcard.h"
#include "platform/shellrunner.h"
#include "platform/systempaths.h"
#include "support/cardslot.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
using MountPoints = std::vector<std::string>;

// Made by mkfs.fat, mkfs.exfat and mkfs.ext4 at build time.
QByteArray image(const char *name)
{
    // ORDO_CARD_IMAGES is the build-time image directory. A missing image fails the test and
    // yields an empty array.
    QFile file(QStringLiteral(ORDO_CARD_IMAGES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The bytes are taken by value, so each damage edits a copy and the shared image stays intact for
// the other cases.
QByteArray damaged(QByteArray bytes, const std::function<void(QByteArray &)> &damage)
{
    damage(bytes);
    return bytes;
}

// A partition table (MBR) with one FAT32 partition: what a card's whole
// device starts with.
QByteArray partitionTable()
{
    // Besides the signature at 510, only the first partition entry, starting at byte 446, is
    // filled. identify must still refuse this sector, because a whole-card table is not a volume.
    QByteArray s(SDCard::sectorSize, '\0');
    s[0] = char(0xFA); // boot code, no jump
    s[446 + 4] = char(0x0C);
    s[446 + 8] = char(0x00);
    s[446 + 9] = char(0x20);
    s[510] = char(0x55);
    s[511] = char(0xAA);
    return s;
}

// The first sector of an NTFS volume: a jump and a name, but no FAT
// parameters.
QByteArray ntfsHeader()
{
    // The jump, name, signature and bytes 11 to 13 are set, but byte 16 is left at 0, the same
    // defect as the "FAT with no FAT" case.
    QByteArray s(SDCard::sectorSize, '\0');
    s.replace(0, 11, QByteArray("\xEB\x52\x90NTFS    ", 11));
    s[11] = 0x00;
    s[12] = 0x02;
    s[13] = 0x08;
    s[21] = char(0xF8);
    s[510] = char(0x55);
    s[511] = char(0xAA);
    return s;
}

// A missing table file gives an empty string, which the tests read as nothing mounted.
QString mountTable(const Sandbox &sandbox)
{
    QFile table(sandbox.path(QLatin1String(SDCard::mountTable)));
    return table.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(table.readAll()) : QString();
}

// The card unit mounts what it reads as FAT or exFAT itself: the request
// names only the mount point.
const QString mountFat = QStringLiteral("systemctl restart ordo-gps-card@mmcblk0p%1.service");
const QString unmount = QStringLiteral("systemctl stop ordo-gps-card@mmcblk0p%1.service");

class SDCardTest : public SandboxTest
{
protected:
    // Clears the recorded commands so each test sees only the commands it causes.
    void SetUp() override { ShellRunner::clearRecorded(); }
};
} // namespace

TEST(SDCardIdentify, CardsFirstSectorsSayWhatTheyHold)
{
    using FS = SDCard::FileSystem;
    const QByteArray fat = image("fat.img");
    const QByteArray exfat = image("exfat.img");
    // The bytes altered follow the case names: 511 is the signature, 11–12 the bytes per sector,
    // 13 the sectors per cluster, 16 the FAT count and 0 the jump; for exFAT, 13 and 108 are
    // altered as named. The short case is one byte under a sector.
    const struct
    {
        const char *name;
        QByteArray bytes;
        FS expected;
    } cases[] = {
        { "mkfs.fat", fat, SDCard::Fat },
        { "mkfs.exfat", exfat, SDCard::ExFat },
        { "mkfs.ext4", image("ext4.img"), SDCard::Unsupported },
        { "FAT16 header", CardSlot::fatBootSector(), SDCard::Fat },
        { "FAT without its signature", damaged(fat, [](QByteArray &b) { b[511] = 0; }),
          SDCard::Unsupported },
        { "FAT with no bytes per sector", damaged(fat, [](QByteArray &b) { b[11] = b[12] = 0; }),
          SDCard::Unsupported },
        { "FAT with three sectors per cluster", damaged(fat, [](QByteArray &b) { b[13] = 3; }),
          SDCard::Unsupported },
        { "FAT with no FAT", damaged(fat, [](QByteArray &b) { b[16] = 0; }), SDCard::Unsupported },
        { "FAT with no jump", damaged(fat, [](QByteArray &b) { b[0] = 0; }), SDCard::Unsupported },
        { "exFAT with a legacy parameter set", damaged(exfat, [](QByteArray &b) { b[13] = 8; }),
          SDCard::Unsupported },
        { "exFAT with 64 KiB sectors", damaged(exfat, [](QByteArray &b) { b[108] = 16; }),
          SDCard::Unsupported },
        { "NTFS header", ntfsHeader(), SDCard::Unsupported },
        { "partition table", partitionTable(), SDCard::Unsupported },
        { "zeros", QByteArray(4096, '\0'), SDCard::Unsupported },
        { "shorter than a sector", fat.left(SDCard::sectorSize - 1), SDCard::Unsupported },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Catches a missing image file, which image() returns as empty and which would otherwise
        // pass as an Unsupported case.
        ASSERT_FALSE(c.bytes.isEmpty());
        EXPECT_EQ(SDCard::identify(c.bytes), c.expected);
    }
}

TEST_F(SDCardTest, NoCardNothingMounted)
{
    EXPECT_FALSE(SDCard::IsInserted());
    EXPECT_TRUE(CardSlot::mount().empty());
    EXPECT_FALSE(SDCard::IsMounted());
    EXPECT_TRUE(ShellRunner::recorded().isEmpty());
}

TEST_F(SDCardTest, OnlyFatAndExFatAreMountedWithTheirTypeAndSafeFlags)
{
    const struct
    {
        const char *name;
        QByteArray partition;
        QStringList recorded;
        const char *tableType; // in the mount table, or none
    } cases[] = {
        { "FAT", image("fat.img"), { mountFat.arg(1) }, "vfat" },
        { "exFAT", image("exfat.img"), { mountFat.arg(1) }, "exfat" },
        { "ext4", image("ext4.img"), {}, nullptr },
        { "damaged FAT",
          damaged(image("fat.img"), [](QByteArray &b) { b.fill('\xF6', 512); }),
          {},
          nullptr },
        { "blank", QByteArray(), {}, nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sandbox and record for each case keep mounts from carrying over into the next
        // case.
        Sandbox own;
        ShellRunner::clearRecorded();
        CardSlot::insert({ 1 }, c.partition);
        MountPoints points;
        const int refused = SDCard::Mount(points);
        EXPECT_EQ(ShellRunner::recorded(), c.recorded);
        EXPECT_EQ(SDCard::IsMounted(), c.tableType != nullptr);
        EXPECT_EQ(refused, c.tableType ? 0 : 1);
        // The returned points are the device's own paths, while the table line below carries the
        // sandbox-prefixed path.
        EXPECT_EQ(points, c.tableType ? MountPoints({ "/run/media/mmcblk0p1" }) : MountPoints());
        const QString table = mountTable(own);
        if (c.tableType) {
            const QString mountPoint = own.path(QStringLiteral("/run/media/mmcblk0p1"));
            EXPECT_TRUE(table.contains(QStringLiteral(" %1 rw,nosuid,nodev,noexec - %2 ")
                                           .arg(mountPoint, QLatin1String(c.tableType))))
                << table.toStdString();
        } else {
            EXPECT_TRUE(table.isEmpty()) << table.toStdString();
        }
    }
}

TEST_F(SDCardTest, AMountPointThatExistsIsNotAMountedCard)
{
    // The boot's own mount point folder, in RAM, with the card in but not
    // (yet) mounted: nothing may be written there.
    ASSERT_TRUE(QDir().mkpath(sandbox.path(QLatin1String(SDCard::firstPartitionMount))));
    CardSlot::insert();
    EXPECT_FALSE(SDCard::IsMounted());

    EXPECT_EQ(CardSlot::mount(), MountPoints({ "/run/media/mmcblk0p1" }));
    EXPECT_TRUE(SDCard::IsMounted());

    // Pulled: no longer, even before the monitor unmounts it.
    CardSlot::pull();
    EXPECT_FALSE(SDCard::IsMounted());
    SDCard::Unmount();
    CardSlot::insert();
    EXPECT_FALSE(SDCard::IsMounted()) << "back in, not mounted again yet";

    // Something else mounted there is not the card.
    sandbox.writeFile(
        QLatin1String(SDCard::mountTable),
        "30 1 0:5 / " + QFile::encodeName(sandbox.path(QLatin1String(SDCard::firstPartitionMount)))
            + " rw - tmpfs tmpfs rw\n");
    EXPECT_FALSE(SDCard::IsMounted());
}

// A second Mount appends to the caller's vector instead of replacing it, and issues no new
// commands: the record still holds only the first call's two restarts.
TEST_F(SDCardTest, SecondCallReturnsTheSameMountPointsAndKeepsWhatWasThere)
{
    CardSlot::insert({ 1, 3 });
    const MountPoints first = CardSlot::mount();
    EXPECT_EQ(first, MountPoints({ "/run/media/mmcblk0p1", "/run/media/mmcblk0p3" }));
    MountPoints again { "/elsewhere" };
    EXPECT_EQ(SDCard::Mount(again), 0);
    EXPECT_EQ(again, MountPoints({ "/elsewhere", "/run/media/mmcblk0p1", "/run/media/mmcblk0p3" }));
    EXPECT_EQ(ShellRunner::recorded(), QStringList({ mountFat.arg(1), mountFat.arg(3) }))
        << "mounted once";
}

TEST_F(SDCardTest, OnlyTheRefusedPartitionOfACardIsLeftOut)
{
    // Partition 3 holds ext4 and is the single refusal counted, while partitions 1 and 2 still
    // mount.
    CardSlot::insert({ 1, 2 });
    CardSlot::insert({ 3 }, image("ext4.img"));
    MountPoints points;
    EXPECT_EQ(SDCard::Mount(points), 1);
    EXPECT_EQ(points, MountPoints({ "/run/media/mmcblk0p1", "/run/media/mmcblk0p2" }));
}

TEST_F(SDCardTest, ACardWithoutPartitionTableIsMountedWhole)
{
    // A card device holding a bare FAT volume is mounted as partition 1, with the same command and
    // mount point as a partitioned card.
    sandbox.writeFile(QLatin1String(SDCard::cardDevice), image("fat.img"));
    EXPECT_EQ(CardSlot::mount(), MountPoints({ "/run/media/mmcblk0p1" }));
    EXPECT_EQ(ShellRunner::recorded(), QStringList({ mountFat.arg(1) }));
    EXPECT_TRUE(SDCard::IsMounted());

    // A partition table whose partitions have no devices yet: neither
    // mounted nor refused.
    Sandbox own;
    ShellRunner::clearRecorded();
    own.writeFile(QLatin1String(SDCard::cardDevice), partitionTable());
    MountPoints points;
    EXPECT_EQ(SDCard::Mount(points), 0);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(ShellRunner::recorded().isEmpty());
}

TEST_F(SDCardTest, PartitionsWhoseMountPointIsNoFolderAreLeftOutUnrefused)
{
    // A partition whose mount point exists as a plain file is skipped without counting as refused,
    // so Mount returns 0; when /run/media itself is a file, no partition mounts at all.
    CardSlot::insert({ 1, 2, 4 });
    // A file where the directory should go.
    sandbox.writeFile(QStringLiteral("/run/media/mmcblk0p2"), "not a directory");
    MountPoints points;
    EXPECT_EQ(SDCard::Mount(points), 0);
    EXPECT_EQ(points, MountPoints({ "/run/media/mmcblk0p1", "/run/media/mmcblk0p4" }));

    Sandbox own;
    CardSlot::insert();
    own.writeFile(QStringLiteral("/run/media"), "not a directory");
    EXPECT_TRUE(CardSlot::mount().empty());
}

TEST_F(SDCardTest, APulledCardIsUnmountedAndMountsAgainWhenBack)
{
    CardSlot::insert({ 1, 3 });
    CardSlot::mount();
    // Pulled: only what is still mounted is detached.
    CardSlot::pull();
    ShellRunner::clearRecorded();
    SDCard::Unmount();
    EXPECT_EQ(ShellRunner::recorded(), QStringList({ unmount.arg(1), unmount.arg(3) }));
    EXPECT_TRUE(mountTable(sandbox).isEmpty());

    ShellRunner::clearRecorded();
    CardSlot::insert();
    EXPECT_EQ(CardSlot::mount(), MountPoints({ "/run/media/mmcblk0p1" }));
    EXPECT_EQ(ShellRunner::recorded(), QStringList({ mountFat.arg(1) }));
}
