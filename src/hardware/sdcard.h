#pragma once

#include <QString>

#include <string>
#include <vector>

// The unit's SD card slot: whether a card is in, and its partitions mounted
// under /run/media for the chart cartridges and GPX files on them.
class SDCard
{
public:
    static constexpr const char *cardDevice = "/dev/mmcblk0";
    static constexpr int maxPartitions = 4;

    static bool IsInserted();
    // Appends the mount point of every card partition that is mounted when it
    // returns, mounting those that are not yet (nosuid, nodev, noexec); the
    // vector is not cleared. Partitions that cannot be mounted are left out.
    // The board mounts; the desktop and the tests only record the mount
    // command: there a partition counts as mounted when its device file
    // exists in the sandbox and its mount point is a directory.
    static void GetMountDirectories(std::vector<std::string> &mountPoints);
    // Detaches every card partition still mounted, once the card is gone, so
    // that a card inserted again is mounted again.
    static void Unmount();

    static constexpr const char *firstPartitionMount = "/run/media/mmcblk0p1";
    // Left on the card by the service tools; removed at start and power-off.
    static constexpr const char *ipAddressFile = "/run/media/mmcblk0p1/.ipaddr";
    static constexpr const char *updateDirectory = "/run/media/mmcblk0p1/update";

    // Deletes the card's update directory and everything in it. Never follows
    // a symbolic link: a link named "update" is left alone, and links inside
    // are removed without touching what they point to.
    static bool removeUpdateDirectory();
};
