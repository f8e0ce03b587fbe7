#include "sdcard.h"

#include "platform/shellrunner.h"
#include "platform/systempaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char *runDirectory = "/run";
constexpr const char *mountRoot = "/run/media";
// What the card unit mounts with: nothing on a card runs, gains privileges
// or acts as a device.
constexpr const char *cardMountOptions = "nosuid,nodev,noexec";
// A mount table is a few kilobytes; one far larger is not read.
constexpr qint64 maxMountTableBytes = 1024 * 1024;

bool statPath(const QByteArray &path, struct stat &info)
{
    return ::stat(path.constData(), &info) == 0;
}

bool exists(const QByteArray &path)
{
    struct stat info;
    return statPath(path, info);
}

bool isDirectory(const QByteArray &path)
{
    struct stat info;
    return statPath(path, info) && S_ISDIR(info.st_mode);
}

void makeDirectory(const QByteArray &path)
{
    if (!exists(path))
        ::mkdir(path.constData(), 0777);
}

QByteArray resolved(const QByteArray &systemPath)
{
    return SystemPaths::resolveLocal8Bit(systemPath.constData());
}

// A path as the mount table writes it: blanks and backslashes in octal.
QByteArray tableField(const QByteArray &path)
{
    QByteArray field;
    for (const char c : path) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            field += '\\' + QByteArray::number(int(uchar(c)), 8).rightJustified(3, '0');
        else
            field += c;
    }
    return field;
}

QByteArray readMountTable()
{
    QFile table(SystemPaths::resolve(QLatin1String(SDCard::mountTable)));
    if (!table.open(QIODevice::ReadOnly))
        return QByteArray();
    return table.read(maxMountTableBytes);
}

// Whether the top mount at this (real) mount point is a card's FAT or exFAT
// file system. A line reads "id parent major:minor root mount-point options
// [optional fields] - type source super-options".
bool mountedAt(const QByteArray &mountPoint)
{
    const QByteArray point = tableField(mountPoint);
    const QByteArray card = tableField(resolved(SDCard::cardDevice));
    bool mounted = false;
    for (const QByteArray &line : readMountTable().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const int separator = fields.indexOf("-");
        if (fields.size() < 5 || fields.at(4) != point || separator < 0
            || separator + 2 >= fields.size())
            continue;
        // A later line for the same point is mounted over the earlier ones.
        const QByteArray &type = fields.at(separator + 1);
        mounted = (type == "vfat" || type == "exfat") && fields.at(separator + 2).startsWith(card);
    }
    return mounted;
}

// Where mounts are only recorded, the mount table the kernel would keep:
// lines added on a mount and dropped on an unmount, the file replaced whole
// so that a reader on another thread sees either table.
void recordInMountTable(const QByteArray &mountPoint, const QByteArray &addedLine)
{
    const QString path = SystemPaths::resolve(QLatin1String(SDCard::mountTable));
    QDir().mkpath(QFileInfo(path).path());
    QByteArray table;
    for (const QByteArray &line : readMountTable().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (!line.isEmpty() && (fields.size() < 5 || fields.at(4) != tableField(mountPoint)))
            table += line + '\n';
    }
    table += addedLine;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(table);
        file.commit();
    }
}

// The package's card unit for a mount point: it mounts as root what it
// itself reads as FAT or exFAT, and only there. The name is one of the fixed
// mount points, never anything a card or udev supplied.
QString cardUnit(const QByteArray &systemMountPoint)
{
    return QStringLiteral("ordo-gps-card@%1.service")
        .arg(QString::fromLocal8Bit(systemMountPoint.mid(systemMountPoint.lastIndexOf('/') + 1)));
}

// The application has no right to mount: it asks the card unit, and a
// started unit has mounted. Restarted, not started: a unit left active by a
// mount the system dropped itself (its device gone) mounts again. Where
// commands are only recorded, the mount goes into the recorded mount table
// as the unit would make it.
bool mountPartition(const QByteArray &systemDevice, const QByteArray &systemMountPoint,
                    const char *type)
{
    if (ShellRunner::run(QStringLiteral("systemctl restart %1").arg(cardUnit(systemMountPoint))) != 0)
        return false;
    if (ShellRunner::recordsOnly()) {
        const QByteArray mountPoint = resolved(systemMountPoint);
        recordInMountTable(mountPoint,
                           "1 1 0:0 / " + tableField(mountPoint) + " rw," + cardMountOptions + " - "
                               + type + ' ' + tableField(resolved(systemDevice)) + " rw\n");
    }
    return true;
}

// The unit detaches the card at once, even while files on it are still
// open: the card is gone.
void unmountPartition(const QByteArray &systemMountPoint)
{
    ShellRunner::run(QStringLiteral("systemctl stop %1").arg(cardUnit(systemMountPoint)));
    if (ShellRunner::recordsOnly())
        recordInMountTable(resolved(systemMountPoint), QByteArray());
}

QByteArray partitionDevice(int n)
{
    return QByteArray(SDCard::cardDevice) + 'p' + QByteArray::number(n);
}

QByteArray partitionMountPoint(int n)
{
    return QByteArray(mountRoot) + "/mmcblk0p" + QByteArray::number(n);
}

struct Volume
{
    QByteArray device; // system paths
    QByteArray mountPoint;
    bool wholeCard = false;
};

// The card's partitions; a card without a partition table is one volume.
std::vector<Volume> cardVolumes()
{
    std::vector<Volume> volumes;
    for (int n = 1; n <= SDCard::maxPartitions; ++n) {
        if (exists(resolved(partitionDevice(n))))
            volumes.push_back({ partitionDevice(n), partitionMountPoint(n), false });
    }
    if (volumes.empty() && SDCard::IsInserted())
        volumes.push_back({ SDCard::cardDevice, SDCard::firstPartitionMount, true });
    return volumes;
}

quint16 le16(const uchar *s)
{
    return quint16(s[0] | s[1] << 8);
}

quint32 le32(const uchar *s)
{
    return quint32(le16(s)) | quint32(le16(s + 2)) << 16;
}

bool isPowerOfTwo(quint32 n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

// The exFAT boot sector: its name, a zeroed legacy parameter block and sane
// sector and cluster shifts.
bool isExFat(const uchar *s)
{
    if (std::memcmp(s + 3, "EXFAT   ", 8) != 0)
        return false;
    for (int i = 11; i < 64; ++i) {
        if (s[i] != 0)
            return false;
    }
    const int sectorShift = s[108];
    const int clusterShift = s[109];
    const int fats = s[110];
    return sectorShift >= 9 && sectorShift <= 12 && clusterShift <= 25 - sectorShift
        && (fats == 1 || fats == 2);
}

// The FAT12/16/32 boot sector: a jump, then a parameter block whose sizes
// the driver accepts.
bool isFat(const uchar *s)
{
    const bool jump = (s[0] == 0xEB && s[2] == 0x90) || s[0] == 0xE9;
    const quint16 bytesPerSector = le16(s + 11);
    const quint8 sectorsPerCluster = s[13];
    const quint16 reservedSectors = le16(s + 14);
    const quint8 fats = s[16];
    const quint8 media = s[21];
    const quint32 sectors = le16(s + 19) != 0 ? le16(s + 19) : le32(s + 32);
    const quint32 fatSectors = le16(s + 22) != 0 ? le16(s + 22) : le32(s + 36);
    return jump && bytesPerSector >= 512 && bytesPerSector <= 4096 && isPowerOfTwo(bytesPerSector)
        && isPowerOfTwo(sectorsPerCluster) && reservedSectors >= 1 && fats >= 1 && fats <= 2
        && (media == 0xF0 || media >= 0xF8) && sectors != 0 && fatSectors != 0;
}

// What a device's first sector holds: read bounded, without waiting and
// never through a link.
SDCard::FileSystem identifyDevice(const QByteArray &devicePath)
{
    const int fd = ::open(devicePath.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return SDCard::Unreadable;
    QByteArray sector(SDCard::sectorSize, '\0');
    int got = 0;
    bool readFailed = false;
    while (got < SDCard::sectorSize) {
        const ssize_t n
            = ::pread(fd, sector.data() + got, size_t(SDCard::sectorSize - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        readFailed = n < 0;
        if (n <= 0)
            break; // an end this soon: too short for a file system
        got += int(n);
    }
    ::close(fd);
    if (readFailed)
        return SDCard::Unreadable;
    return SDCard::identify(sector.left(got));
}
} // namespace

bool SDCard::IsInserted()
{
    return exists(resolved(cardDevice));
}

bool SDCard::IsMounted()
{
    return IsInserted() && mountedAt(resolved(firstPartitionMount));
}

SDCard::FileSystem SDCard::identify(const QByteArray &firstSector)
{
    if (firstSector.size() < sectorSize)
        return Unsupported;
    const auto *s = reinterpret_cast<const uchar *>(firstSector.constData());
    if (s[510] != 0x55 || s[511] != 0xAA)
        return Unsupported;
    if (isExFat(s))
        return ExFat;
    return isFat(s) ? Fat : Unsupported;
}

int SDCard::Mount(std::vector<std::string> &mountPoints)
{
    makeDirectory(resolved(runDirectory));
    makeDirectory(resolved(mountRoot));
    if (!isDirectory(resolved(mountRoot)))
        return 0;
    int refused = 0;
    for (const Volume &volume : cardVolumes()) {
        const QByteArray mountPoint = resolved(volume.mountPoint);
        if (!mountedAt(mountPoint)) {
            makeDirectory(mountPoint);
            if (!isDirectory(mountPoint))
                continue;
            const FileSystem found = identifyDevice(resolved(volume.device));
            if (found == Unreadable)
                continue; // tried again at the monitor's next step
            // A partition table read as a whole card's file system is no
            // refusal: its partitions' devices are on their way.
            if (found == Unsupported) {
                refused += volume.wholeCard ? 0 : 1;
                continue;
            }
            if (!mountPartition(volume.device, volume.mountPoint, found == ExFat ? "exfat" : "vfat")
                || !mountedAt(mountPoint)) {
                ++refused; // damaged, or a driver the kernel lacks
                continue;
            }
        }
        mountPoints.push_back(volume.mountPoint.toStdString());
    }
    return refused;
}

void SDCard::Unmount()
{
    for (int n = 1; n <= maxPartitions; ++n) {
        const QByteArray systemMountPoint = partitionMountPoint(n);
        if (mountedAt(resolved(systemMountPoint)))
            unmountPartition(systemMountPoint);
    }
}

bool SDCard::removeUpdateDirectory()
{
    const QString path = SystemPaths::resolve(QString::fromLatin1(updateDirectory));
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir())
        return false;
    // removeRecursively() deletes links inside as files and does not descend
    // through them.
    return QDir(path).removeRecursively();
}

QByteArray SDCard::standInFatBootSector()
{
    QByteArray s(SDCard::sectorSize, '\0');
    const unsigned char head[] = {
        0xEB, 0x3C, 0x90, 'O', 'R', 'D', 'O', ' ', ' ', ' ', ' ', // jump, maker
        0x00, 0x02, // bytes per sector
        0x04, // sectors per cluster
        0x01, 0x00, // reserved sectors
        0x02, // FATs
        0x00, 0x02, // root entries
        0x00, 0x20, // sectors
        0xF8, // media
        0x08, 0x00, // sectors per FAT
    };
    for (size_t i = 0; i < sizeof head; ++i)
        s[int(i)] = char(head[i]);
    s.replace(54, 8, "FAT16   ");
    s[510] = char(0x55);
    s[511] = char(0xAA);
    return s;
}
