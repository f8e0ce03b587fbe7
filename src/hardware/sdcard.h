#pragma once

#include <QString>

// The unit's SD card slot.
class SDCard
{
public:
    static constexpr const char *firstPartitionMount = "/run/media/mmcblk0p1";
    // Left on the card by the service tools; removed at start and power-off.
    static constexpr const char *ipAddressFile = "/run/media/mmcblk0p1/.ipaddr";
    static constexpr const char *updateDirectory = "/run/media/mmcblk0p1/update";

    // Deletes the card's update directory and everything in it. Never follows
    // a symbolic link: a link named "update" is left alone, and links inside
    // are removed without touching what they point to.
    static bool removeUpdateDirectory();
};
