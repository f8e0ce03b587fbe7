#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

// The unit's SD card slot: whether a card is in, and its partitions mounted
// under /run/media for the chart cartridges, GPX files, recordings and
// screenshots on them. The card monitor alone mounts and unmounts; every
// writer only asks IsMounted(), so nothing lands on the empty mount point
// (a folder in RAM) of a card that is not mounted.
class SDCard
{
public:
    static constexpr const char *cardDevice = "/dev/mmcblk0";
    static constexpr int maxPartitions = 4;
    // What the kernel has mounted where. Where mounts are only recorded (the
    // desktop, tests), a file under the sandbox that the recorded mounts
    // write in the same format, so the same question is asked there.
    static constexpr const char *mountTable = "/proc/self/mountinfo";

    // What the first sector of a partition says it holds. Only the file
    // systems SD cards come formatted with are mounted: a stranger's ext4,
    // btrfs or NTFS image would reach the kernel's drivers for those.
    enum FileSystem { Fat, ExFat, Unsupported, Unreadable };
    static constexpr int sectorSize = 512;

    static bool IsInserted();
    // Whether the card is in and mounted at firstPartitionMount now, as the
    // mount table says: a card's FAT or exFAT file system is the top mount
    // there. The one question every writer to the card asks.
    static bool IsMounted();
    // The card monitor's: appends the mount point of every card partition
    // that is mounted when it returns, asking the package's card unit to
    // mount those that are not yet (it mounts as root, only FAT or exFAT,
    // nosuid, nodev, noexec); the vector is not cleared. A card without a
    // partition table is mounted whole at the first partition's mount point.
    // Returns how many partitions were refused: not FAT or exFAT, or their
    // mount failed. Partitions that cannot be read now are left for later.
    static int Mount(std::vector<std::string> &mountPoints);
    // Has the card unit detach every card partition still mounted, once the
    // card is gone, so that a card inserted again is mounted again.
    static void Unmount();

    // The file system whose first sector this is (at least sectorSize bytes).
    static FileSystem identify(const QByteArray &firstSector);
    // The boot sector of a small empty FAT16 volume: what a stand-in card's
    // partition file holds where mounts are only recorded (the desktop, tests).
    static QByteArray standInFatBootSector();

    static constexpr const char *firstPartitionMount = "/run/media/mmcblk0p1";
    // Left on the card by the service tools; removed at start and power-off.
    static constexpr const char *ipAddressFile = "/run/media/mmcblk0p1/.ipaddr";
    static constexpr const char *updateDirectory = "/run/media/mmcblk0p1/update";

    // Deletes the card's update directory and everything in it. Never follows
    // a symbolic link: a link named "update" is left alone, and links inside
    // are removed without touching what they point to.
    static bool removeUpdateDirectory();
};
