#pragma once

#include "hardware/sdcard.h"
#include "platform/systempaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <initializer_list>
#include <string>
#include <vector>

// The card reader of the current sandbox (SystemPaths' root). A card's
// partitions are device files holding a small FAT file system's boot sector,
// so the unit's own code identifies and mounts them; the mount is recorded in
// the sandbox's mount table, which is what SDCard::IsMounted() reads.
class CardSlot
{
public:
    static QByteArray fatBootSector() { return SDCard::standInFatBootSector(); }

    // A card with these partitions in the reader, each holding firstSector.
    static void insert(std::initializer_list<int> partitions = { 1 },
                       const QByteArray &firstSector = fatBootSector())
    {
        write(QString::fromLatin1(SDCard::cardDevice), QByteArray());
        for (int n : partitions)
            write(QString::fromLatin1(SDCard::cardDevice) + QStringLiteral("p%1").arg(n),
                  firstSector);
    }
    // What the card monitor does with a card: its mount points.
    static std::vector<std::string> mount()
    {
        std::vector<std::string> points;
        SDCard::Mount(points);
        return points;
    }
    // A FAT card, mounted: the mount point of its first partition.
    static QString insertAndMount()
    {
        insert();
        mount();
        return SystemPaths::resolve(QLatin1String(SDCard::firstPartitionMount));
    }
    // The card out of the reader; what is mounted stays until unmounted.
    static void pull()
    {
        QDir dev(SystemPaths::resolve(QStringLiteral("/dev")));
        for (const QString &name :
             dev.entryList({ QStringLiteral("mmcblk0*") }, QDir::Files | QDir::System))
            dev.remove(name);
    }

private:
    static void write(const QString &systemPath, const QByteArray &content)
    {
        const QString path = SystemPaths::resolve(systemPath);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }
};
