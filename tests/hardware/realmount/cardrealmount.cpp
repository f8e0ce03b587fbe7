// Mounts card images for real through SDCard, the card monitor's own code,
// and the package's card unit it asks, and checks in the kernel's mount table
// that FAT and exFAT are mounted with their type and nosuid, nodev and
// noexec, and that ext4 and damaged images (one refused by its first sector,
// one only by the kernel) are refused and leave nothing mounted. The card
// unit is also asked directly, as another caller could: it refuses ext4 by
// its own reading, and any name that is not a card partition.
//
// Usage: ORDO_REAL_MOUNT=1 card_realmount IMAGE_DIR (fat.img, exfat.img and
// ext4.img, as the build makes them). It mounts on the machine it runs on, so
// it asks for ORDO_REAL_MOUNT=1 (set it on the board's emulated twin only),
// the board's build (where commands run), root, the installed package (its
// card unit), loop devices, a kernel with FAT and exFAT, and an empty card
// slot. Where any of these is missing it prints "NOT RUN:" and why, and exits
// 77 (skipped).
// Exit 0: every check passed; 1: a check failed.
//
// Each image is attached to a loop device, whose node stands for the card
// and its first partition at the card's own device names while it runs.

#include "hardware/sdcard.h"
#include "platform/shellrunner.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int notRun = 77;

int skip(const QString &why)
{
    std::printf("NOT RUN: %s\n", qPrintable(why));
    return notRun;
}

bool kernelHas(const QByteArray &fileSystem)
{
    QFile list(QStringLiteral("/proc/filesystems"));
    if (!list.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : list.readAll().split('\n')) {
        if (line.split('\t').value(1) == fileSystem)
            return true;
    }
    return false;
}

// An image on a loop device. The kernel detaches it once it is neither open
// nor mounted (a lazy unmount may finish after this object goes).
class Loop
{
public:
    explicit Loop(const QString &image)
    {
        const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        if (control < 0)
            return;
        const int n = ::ioctl(control, LOOP_CTL_GET_FREE);
        ::close(control);
        if (n < 0)
            return;
        m_path = "/dev/loop" + QByteArray::number(n);
        m_fd = ::open(m_path.constData(), O_RDWR | O_CLOEXEC);
        const int file = ::open(QFile::encodeName(image).constData(), O_RDWR | O_CLOEXEC);
        if (m_fd >= 0 && file >= 0 && ::ioctl(m_fd, LOOP_SET_FD, file) == 0) {
            loop_info64 status {};
            status.lo_flags = LO_FLAGS_AUTOCLEAR;
            ::ioctl(m_fd, LOOP_SET_STATUS64, &status);
            struct stat info;
            if (::fstat(m_fd, &info) == 0)
                m_device = info.st_rdev;
        }
        if (file >= 0)
            ::close(file);
    }
    ~Loop()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool attached() const { return m_device != 0; }
    dev_t device() const { return m_device; }

private:
    QByteArray m_path;
    int m_fd = -1;
    dev_t m_device = 0;
};

struct Case
{
    const char *image;
    const char *type; // what it is mounted as; none: refused
};

int passed = 0;
int failed = 0;

void check(bool ok, const char *image, const QString &what)
{
    std::printf("%s %s: %s\n", ok ? "ok  " : "FAIL", image, qPrintable(what));
    (ok ? passed : failed) += 1;
}

// The kernel's mount table line for this mount point, or empty.
QByteArray tableLine(const QByteArray &mountPoint)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray found;
    for (const QByteArray &line : table.readAll().split('\n')) {
        if (line.split(' ').value(4) == mountPoint)
            found = line;
    }
    return found;
}

// The card's own device names, made for each image and removed after it.
constexpr const char *cardNodes[] = { "/dev/mmcblk0", "/dev/mmcblk0p1" };
constexpr const char *workTemplate = "/var/tmp/card_realmount-XXXXXX";
constexpr const char *cardUnitFile = "/lib/systemd/system/ordo-gps-card@.service";

void run(const Case &c, const QString &imageDir)
{
    QTemporaryDir work { QLatin1String(workTemplate) };
    const QString image = work.filePath(QStringLiteral("card.img"));
    if (qstrcmp(c.image, "damaged") == 0 || qstrcmp(c.image, "oversized-fat") == 0) {
        QFile::copy(imageDir + QStringLiteral("/fat.img"), image);
        QFile file(image);
        file.open(QIODevice::ReadWrite);
        if (qstrcmp(c.image, "damaged") == 0) {
            // The boot sector overwritten: refused before the kernel sees it.
            file.write(QByteArray(SDCard::sectorSize, '\xF6'));
        } else {
            // A boot sector that passes the first look, its FATs larger than
            // the volume: the kernel's driver refuses it.
            file.seek(22);
            file.write("\xFF\xFF", 2);
        }
    } else {
        QFile::copy(imageDir + QLatin1Char('/') + QLatin1String(c.image), image);
    }
    Loop loop(image);
    if (!loop.attached()) {
        check(false, c.image, QStringLiteral("attached to a loop device"));
        return;
    }
    for (const char *node : cardNodes)
        ::mknod(node, S_IFBLK | 0600, loop.device());
    const QByteArray mountPoint = SDCard::firstPartitionMount;

    std::vector<std::string> points;
    const int refused = SDCard::Mount(points);
    const QByteArray line = tableLine(mountPoint);
    if (c.type) {
        const QList<QByteArray> fields = line.split(' ');
        const int separator = fields.indexOf("-");
        const QByteArray options = fields.value(5);
        check(refused == 0 && points.size() == 1, c.image, QStringLiteral("mounted"));
        check(separator > 0 && fields.value(separator + 1) == c.type, c.image,
              QStringLiteral("mounted as %1: %2")
                  .arg(QLatin1String(c.type), QString::fromLocal8Bit(line)));
        for (const char *flag : { "nosuid", "nodev", "noexec" })
            check(options.split(',').contains(flag), c.image,
                  QStringLiteral("mounted %1").arg(QLatin1String(flag)));
        check(SDCard::IsMounted(), c.image, QStringLiteral("SDCard::IsMounted()"));
        SDCard::Unmount();
        check(tableLine(mountPoint).isEmpty(), c.image, QStringLiteral("unmounted"));
    } else {
        check(refused == 1 && points.empty() && line.isEmpty(), c.image,
              QStringLiteral("refused, nothing mounted"));
        check(!SDCard::IsMounted(), c.image, QStringLiteral("not SDCard::IsMounted()"));
        if (!line.isEmpty())
            SDCard::Unmount();
        // Asked directly, the unit reads the card itself.
        ShellRunner::run(QStringLiteral("systemctl restart ordo-gps-card@mmcblk0p1.service"));
        check(tableLine(mountPoint).isEmpty(), c.image,
              QStringLiteral("refused by the card unit when asked directly"));
        SDCard::Unmount();
    }
    for (const char *node : cardNodes)
        ::unlink(node);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: card_realmount IMAGE_DIR\n");
        return 2;
    }
    const QString imageDir = QFile::decodeName(argv[1]);
    if (ShellRunner::recordsOnly())
        return skip(QStringLiteral("this is the desktop build, which only records mounts; run "
                                   "the board's build as root on the board or its twin"));
    if (qgetenv("ORDO_REAL_MOUNT") != "1")
        return skip(QStringLiteral("it mounts on this machine: set ORDO_REAL_MOUNT=1 on the "
                                   "board or its twin"));
    if (::access("/dev/loop-control", R_OK | W_OK) != 0)
        return skip(QStringLiteral("no loop devices, or not root (/dev/loop-control: %1)")
                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
    if (!QFile::exists(QLatin1String(cardUnitFile)))
        return skip(QStringLiteral("the package's card unit is not installed (%1)")
                        .arg(QLatin1String(cardUnitFile)));
    if (QFile::exists(QLatin1String(SDCard::cardDevice)))
        return skip(QStringLiteral("a card is in this machine's slot (%1)")
                        .arg(QLatin1String(SDCard::cardDevice)));
    QStringList missing;
    for (const char *fileSystem : { "vfat", "exfat" }) {
        if (!kernelHas(fileSystem))
            ShellRunner::run(QStringLiteral("modprobe -q %1").arg(QLatin1String(fileSystem)));
        if (!kernelHas(fileSystem))
            missing << QLatin1String(fileSystem);
    }
    if (!missing.isEmpty())
        return skip(QStringLiteral("the kernel has no %1").arg(missing.join(QStringLiteral(", "))));

    const Case cases[] = {
        { "fat.img", "vfat" },  { "exfat.img", "exfat" },     { "ext4.img", nullptr },
        { "damaged", nullptr }, { "oversized-fat", nullptr },
    };
    for (const Case &c : cases)
        run(c, imageDir);
    // A name outside the card's partitions is refused before anything is read.
    check(ShellRunner::run(QStringLiteral("systemctl restart ordo-gps-card@sda1.service")) != 0,
          "sda1", QStringLiteral("not a card partition: refused by the card unit"));
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
