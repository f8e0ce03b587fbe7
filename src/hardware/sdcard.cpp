#include "sdcard.h"

#include "platform/shellrunner.h"
#include "platform/systempaths.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#ifdef ORDO_DEVICE_BUILD
#include <sys/mount.h>
#endif

namespace {
constexpr const char *runDirectory = "/run";
constexpr const char *mountRoot = "/run/media";
#ifdef ORDO_DEVICE_BUILD
constexpr const char *fileSystems[] = { "vfat", "ext4", "btrfs", "ntfs" };
#endif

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
// mount point; on the desktop, whether the mount point is a directory.
bool isMounted(const QByteArray &mountPoint, dev_t rootDevice)
{
    struct stat info;
    if (!statPath(mountPoint, info))
        return false;
#ifdef ORDO_DEVICE_BUILD
    return info.st_dev != rootDevice;
#else
    Q_UNUSED(rootDevice)
    return S_ISDIR(info.st_mode);
#endif
}
} // namespace

bool SDCard::IsInserted()
{
    return exists(SystemPaths::resolveLocal8Bit(cardDevice));
}

std::string SDCard::RunBash(const char *command)
{
    bool started = false;
    const QString output = ShellRunner::output(QString::fromLocal8Bit(command), &started);
    return started ? output.toStdString() : std::string("popen failed!");
}

void SDCard::GetMountDirectories(std::vector<std::string> &mountPoints)
{
    makeDirectory(SystemPaths::resolveLocal8Bit(runDirectory));
    const QByteArray root = SystemPaths::resolveLocal8Bit(mountRoot);
    makeDirectory(root);
    struct stat rootInfo;
    if (!statPath(root, rootInfo))
        return;

    for (int n = 1; n <= maxPartitions; ++n) {
        const QByteArray systemPartition = QByteArray(cardDevice) + 'p' + QByteArray::number(n);
        const QByteArray partition = SystemPaths::resolveLocal8Bit(systemPartition.constData());
        if (!exists(partition))
            continue;
        const QByteArray systemMountPoint
            = QByteArray(mountRoot) + "/mmcblk0p" + QByteArray::number(n);
        const QByteArray mountPoint = SystemPaths::resolveLocal8Bit(systemMountPoint.constData());
        makeDirectory(mountPoint);
        if (!exists(mountPoint))
            continue;
#ifdef ORDO_DEVICE_BUILD
        if (!isMounted(mountPoint, rootInfo.st_dev)) {
            for (const char *type : fileSystems) {
                if (::mount(partition.constData(), mountPoint.constData(), type, 0, nullptr) == 0)
                    break;
            }
        }
#endif
        if (isMounted(mountPoint, rootInfo.st_dev))
            mountPoints.push_back(systemMountPoint.toStdString());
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
