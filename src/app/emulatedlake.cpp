/*
 * Connects the emulated front-end to a shared lake model and to the GPS fixes, and sets up the
 * sandbox's first simulated card. It copies a card tree into the first partition's mount, then
 * creates the device and partition files, then the inserted mark.
 */
#include "emulatedlake.h"

#include "gps/gpsprocessor.h"
#include "hardware/sdcard.h"
#include "platform/systempaths.h"
#include "sonar/emulatedfrontend.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

void EmulatedLake::follow(GpsProcessor &gps, EmulatedFrontEnd &frontEnd) const
{
    frontEnd.setLake(m_model);
    // The connection's context is gps, so it ends with gps. frontEnd is captured by reference and
    // must live at least that long.
    QObject::connect(&gps, &GpsProcessor::signalPositionUpdated, &gps,
                     [&frontEnd](const GeoPos2D &position) {
                         frontEnd.setPosition(position.lat, position.lon);
                     });
}

namespace {
bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // This keeps the path below from. Example: from "/c" with file "/c/EmulatedLake/manifest"
        // gives to + "/EmulatedLake/manifest".
        const QString target = to + source.mid(from.size());
        // Copying stops at the first failure, and files already copied stay.
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}
} // namespace

bool EmulatedLake::insertFirstCard(const QString &card)
{
    const QString mark = SystemPaths::resolve(QLatin1String(insertedMark));
    const QString device = SystemPaths::resolve(QLatin1String(SDCard::cardDevice));
    // Nothing is inserted if the mark exists, if a card device is already there, or if the source
    // lacks the lake's manifest.
    if (QFileInfo::exists(mark) || QFileInfo::exists(device)
        || !QFileInfo::exists(card + QLatin1String("/EmulatedLake/manifest")))
        return false;
    const QString mount = SystemPaths::resolve(QLatin1String(SDCard::firstPartitionMount));
    if (!copyTree(card, mount))
        return false;
    // The card counts as inserted once its device and partition exist; the
    // partition holds a FAT boot sector, so the card monitor mounts it as it
    // would a real card.
    const QString partition = device + QLatin1String("p1");
    // The device file is left empty. Only the partition gets the boot sector, and a short write
    // fails the whole insertion.
    for (const QString &path : { device, partition }) {
        QFile file(path);
        if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly)
            || (path == partition
                && file.write(SDCard::standInFatBootSector()) != SDCard::sectorSize))
            return false;
    }
    // The mark is made last, only after every card file exists. The result is whether it could be
    // created.
    QFile inserted(mark);
    return inserted.open(QIODevice::WriteOnly);
}
