#include "hardware/sdcard.h"
#include "platform/shellrunner.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using MountPoints = std::vector<std::string>;

class SDCardTest : public SandboxTest
{
protected:
    // A card with these partitions in the slot.
    void insertCard(std::initializer_list<int> partitions)
    {
        sandbox.writeFile(QStringLiteral("/dev/mmcblk0"), QByteArray());
        for (int n : partitions)
            sandbox.writeFile(QStringLiteral("/dev/mmcblk0p%1").arg(n), QByteArray());
    }

    static MountPoints mounted()
    {
        MountPoints points;
        SDCard::GetMountDirectories(points);
        return points;
    }
};
} // namespace

TEST_F(SDCardTest, NoCardNoMountPoints)
{
    EXPECT_FALSE(SDCard::IsInserted());
    EXPECT_TRUE(mounted().empty());
}

TEST_F(SDCardTest, OnePartitionIsMountedUnderRunMedia)
{
    insertCard({ 1 });
    EXPECT_TRUE(SDCard::IsInserted());
    EXPECT_EQ(mounted(), MountPoints({ "/run/media/mmcblk0p1" }));
    EXPECT_TRUE(QFileInfo(sandbox.path(QStringLiteral("/run/media/mmcblk0p1"))).isDir());
}

TEST_F(SDCardTest, SecondCallReturnsTheSameMountPointsAndKeepsWhatWasThere)
{
    insertCard({ 1, 3 });
    const MountPoints first = mounted();
    EXPECT_EQ(first, MountPoints({ "/run/media/mmcblk0p1", "/run/media/mmcblk0p3" }));
    MountPoints again { "/elsewhere" };
    SDCard::GetMountDirectories(again);
    EXPECT_EQ(again, MountPoints({ "/elsewhere", "/run/media/mmcblk0p1", "/run/media/mmcblk0p3" }));
}

TEST_F(SDCardTest, PartitionWhoseMountPointCannotBeMadeIsLeftOut)
{
    insertCard({ 1, 2, 4 });
    // A file where the directory should go.
    sandbox.writeFile(QStringLiteral("/run/media/mmcblk0p2"), "not a directory");
    EXPECT_EQ(mounted(), MountPoints({ "/run/media/mmcblk0p1", "/run/media/mmcblk0p4" }));
}

TEST_F(SDCardTest, NoMountRootNoMountPoints)
{
    insertCard({ 1 });
    sandbox.writeFile(QStringLiteral("/run/media"), "not a directory");
    EXPECT_TRUE(mounted().empty());
}

TEST_F(SDCardTest, CardsAreMountedWithoutExecDevicesOrSetuidAndUnmountedWhenGone)
{
    const QString mount = QStringLiteral("mount -t vfat -o nosuid,nodev,noexec /dev/mmcblk0p%1 "
                                         "/run/media/mmcblk0p%1");
    const QString unmount = QStringLiteral("umount -l /run/media/mmcblk0p%1");
    ShellRunner::clearRecorded();
    insertCard({ 1, 3 });
    mounted();
    EXPECT_EQ(ShellRunner::recorded(), QStringList({ mount.arg(1), mount.arg(3) }));
    mounted();
    EXPECT_EQ(ShellRunner::recorded().size(), 2) << "mounted once";

    // Pulled: only what is still mounted is detached.
    for (const char *device : { "/dev/mmcblk0", "/dev/mmcblk0p1", "/dev/mmcblk0p3" })
        QFile::remove(sandbox.path(QLatin1String(device)));
    ShellRunner::clearRecorded();
    SDCard::Unmount();
    EXPECT_EQ(ShellRunner::recorded(), QStringList({ unmount.arg(1), unmount.arg(3) }));

    // Inserted again (here the mount point's directory stands for the mounted
    // file system, so unmounted it is gone): mounted again.
    QDir(sandbox.path(QStringLiteral("/run/media/mmcblk0p1"))).removeRecursively();
    ShellRunner::clearRecorded();
    insertCard({ 1 });
    EXPECT_EQ(mounted(), MountPoints({ "/run/media/mmcblk0p1" }));
    EXPECT_EQ(ShellRunner::recorded(), QStringList({ mount.arg(1) }));
}
