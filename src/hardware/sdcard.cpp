#include "sdcard.h"

#include "platform/shellrunner.h"
#include "platform/systempaths.h"

#include <QDir>
#include <QFileInfo>

#include <sys/mount.h>
#include <sys/stat.h>

namespace {
constexpr const char *runDirectory = "/run";
constexpr const char *mountRoot = "/run/media";
constexpr const char *fileSystems[] = { "vfat", "ext4", "btrfs", "ntfs" };
// Nothing on a card runs, gains privileges or acts as a device.
constexpr unsigned long cardMountFlags = MS_NOSUID | MS_NODEV | MS_NOEXEC;
constexpr const char *cardMountOptions = "nosuid,nodev,noexec";

bool statPath(const QByteArray &path, struct stat &info)
{
    return ::stat(path.constData(), &info) == 0;
}

bool exists(const QByteArray &path)
{
    struct stat info;
    return statPath(path, info);
}

void makeDirectory(const QByteArray &path)
{
    if (!exists(path))
        ::mkdir(path.constData(), 0777);
}

// Whether something other than the mount root's own file system is at the
// mount point; where commands are only recorded (the desktop, tests), whether
// the mount point is a directory.
bool isMounted(const QByteArray &mountPoint, dev_t rootDevice)
{
    struct stat info;
    if (!statPath(mountPoint, info))
        return false;
    if (ShellRunner::recordsOnly())
        return S_ISDIR(info.st_mode);
    return info.st_dev != rootDevice;
}

// Mounting is a system call, not a command: the mount command refuses every
// caller but root, and the application runs as its own user with the right
// to mount. Where commands are only recorded, the equivalent command is.
bool mountPartition(const char *systemPartition, const char *systemMountPoint, const char *type)
{
    if (ShellRunner::recordsOnly()) {
        return ShellRunner::run(QStringLiteral("mount -t %1 -o %2 %3 %4")
                                    .arg(QLatin1String(type), QLatin1String(cardMountOptions),
                                         QLatin1String(systemPartition),
                                         QLatin1String(systemMountPoint)))
            == 0;
    }
    return ::mount(systemPartition, systemMountPoint, type, cardMountFlags, nullptr) == 0;
}

// Detached at once even while files on it are still open: the card is gone.
void unmountPartition(const char *systemMountPoint)
{
    if (ShellRunner::recordsOnly())
        ShellRunner::run(QStringLiteral("umount -l %1").arg(QLatin1String(systemMountPoint)));
    else
        ::umount2(systemMountPoint, MNT_DETACH);
}

QByteArray partitionDevice(int n)
{
    return QByteArray(SDCard::cardDevice) + 'p' + QByteArray::number(n);
}

QByteArray partitionMountPoint(int n)
{
    return QByteArray(mountRoot) + "/mmcblk0p" + QByteArray::number(n);
}

bool mountRootDevice(dev_t &device)
{
    struct stat info;
    if (!statPath(SystemPaths::resolveLocal8Bit(mountRoot), info))
        return false;
    device = info.st_dev;
    return true;
}
} // namespace

bool SDCard::IsInserted()
{
    return exists(SystemPaths::resolveLocal8Bit(cardDevice));
}

void SDCard::GetMountDirectories(std::vector<std::string> &mountPoints)
{
    makeDirectory(SystemPaths::resolveLocal8Bit(runDirectory));
    makeDirectory(SystemPaths::resolveLocal8Bit(mountRoot));
    dev_t rootDevice;
    if (!mountRootDevice(rootDevice))
        return;

    for (int n = 1; n <= maxPartitions; ++n) {
        const QByteArray systemPartition = partitionDevice(n);
        if (!exists(SystemPaths::resolveLocal8Bit(systemPartition.constData())))
            continue;
        const QByteArray systemMountPoint = partitionMountPoint(n);
        const QByteArray mountPoint = SystemPaths::resolveLocal8Bit(systemMountPoint.constData());
        const bool wasMounted = isMounted(mountPoint, rootDevice);
        makeDirectory(mountPoint);
        if (!exists(mountPoint))
            continue;
        if (!wasMounted) {
            for (const char *type : fileSystems) {
                if (mountPartition(systemPartition.constData(), systemMountPoint.constData(), type))
                    break;
            }
        }
        if (isMounted(mountPoint, rootDevice))
            mountPoints.push_back(systemMountPoint.toStdString());
    }
}

void SDCard::Unmount()
{
    dev_t rootDevice;
    if (!mountRootDevice(rootDevice))
        return;
    for (int n = 1; n <= maxPartitions; ++n) {
        const QByteArray systemMountPoint = partitionMountPoint(n);
        if (isMounted(SystemPaths::resolveLocal8Bit(systemMountPoint.constData()), rootDevice))
            unmountPartition(systemMountPoint.constData());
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
