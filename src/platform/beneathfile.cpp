/*
 * Opens, creates and replaces files below a root directory, resolving everything through
 * descriptors rather than path strings. A relative path is first split into components, and a path
 * with "." or ".." is refused. The root is then opened, and the rest is resolved from its fd.
 * openBeneath tries openat2 and falls back to walkDirectories, which opens one component at a time
 * with O_NOFOLLOW; makeDirectories and replace always walk. Descriptor closes each intermediate fd
 * on every return path, and errors travel up as negative errno values from failure().
 */
#include "beneathfile.h"

#include <QFile>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Shared by the whole process; when false, openBeneath goes straight to the walk even where the
// kernel has openat2.
std::atomic<bool> kernelResolve { true };

// Closes on every path out of a function.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // Hands the fd to the caller, so the destructor closes nothing; callers also use it to pass a
    // negative error back out unchanged.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes the previous directory first, so a walk holds at most one directory open besides its
    // copy of the root.
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// A call that failed without setting errno still yields -EIO, never 0, which callers would read as
// success.
int failure()
{
    return errno ? -errno : -EIO;
}

// The path's components, or an empty list for a path that could leave the root.
QStringList components(const QString &relativePath)
{
    if (relativePath.isEmpty() || relativePath.startsWith(QLatin1Char('/')))
        return {};
    // SkipEmptyParts folds repeated and trailing slashes, so "gpx//tracks/" gives ["gpx",
    // "tracks"].
    const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return {};
    }
    return parts;
}

// Checks the path's components into `parts` and opens the root: its fd or -errno.
int openRootFor(const QString &root, const QString &relativePath, QStringList &parts)
{
    parts = components(relativePath);
    if (parts.isEmpty())
        return -EINVAL;
    // The root itself is resolved normally, links included; O_DIRECTORY makes a root that is a
    // file fail with ENOTDIR.
    const int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 ? fd : failure();
}

// Opens (and, when asked, creates) directory `name` in `dirFd`, refusing a link.
int openDirectory(int dirFd, const QByteArray &name, bool create)
{
    // EEXIST is accepted so that existing directories are reused; an existing link or file of that
    // name then fails in the openat below.
    if (create && ::mkdirat(dirFd, name.constData(), 0755) != 0 && errno != EEXIST)
        return failure();
    const int fd
        = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd >= 0 ? fd : failure();
}

// Walks `parts` but the last below `rootFd`, one component at a time, each
// opened without following a link. Returns the fd of the last directory.
int walkDirectories(int rootFd, const QStringList &parts, int count, bool create)
{
    // Duplicated so that closing the walk's descriptors never closes the caller's rootFd; with
    // count 0 the result is just this copy.
    Descriptor current(::dup(rootFd));
    if (current.get() < 0)
        return failure();
    // For ["gpx", "tracks", "a.gpx"] with count 2, this opens gpx, then tracks, and returns the fd
    // of tracks.
    for (int i = 0; i < count; ++i) {
        const int next = openDirectory(current.get(), QFile::encodeName(parts.at(i)), create);
        if (next < 0)
            return next;
        current.reset(next);
    }
    return current.release();
}

int openBeneath(int rootFd, const QStringList &parts, int flags, mode_t mode)
{
    flags |= O_CLOEXEC | O_NOFOLLOW;
    // O_TMPFILE contains the O_DIRECTORY bit, so only a full match counts; plain O_DIRECTORY must
    // not pass a mode, which openat2 rejects without a creating flag.
    const bool creates = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
#ifdef SYS_openat2
    if (kernelResolve.load(std::memory_order_relaxed)) {
        open_how how {};
        how.flags = static_cast<quint64>(flags);
        how.mode = creates ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
        const QByteArray path = QFile::encodeName(parts.join(QLatin1Char('/')));
        const long fd = ::syscall(SYS_openat2, rootFd, path.constData(), &how, sizeof how);
        if (fd >= 0)
            return static_cast<int>(fd);
        // Only a kernel without openat2 falls through to the walk; a refused link or escape is
        // final and never gets a second try.
        if (errno != ENOSYS)
            return failure();
    }
#endif
    // The walk never creates, so O_CREAT can make only the file itself, not its parent
    // directories.
    Descriptor dir(walkDirectories(rootFd, parts, parts.size() - 1, false));
    if (dir.get() < 0)
        return dir.release();
    const int fd = ::openat(dir.get(), QFile::encodeName(parts.last()).constData(), flags,
                            creates ? mode : 0);
    return fd >= 0 ? fd : failure();
}

} // namespace

int BeneathFile::open(const QString &root, const QString &relativePath, int flags, mode_t mode)
{
    QStringList parts;
    Descriptor rootFd(openRootFor(root, relativePath, parts));
    if (rootFd.get() < 0)
        return rootFd.release();
    return openBeneath(rootFd.get(), parts, flags, mode);
}

int BeneathFile::makeDirectories(const QString &root, const QString &relativeDir)
{
    QStringList parts;
    Descriptor rootFd(openRootFor(root, relativeDir, parts));
    if (rootFd.get() < 0)
        return rootFd.release();
    // Every component is walked as a directory and created if missing; only success matters, and
    // the last fd is closed here.
    Descriptor last(walkDirectories(rootFd.get(), parts, parts.size(), true));
    return last.get() < 0 ? last.release() : 0;
}

int BeneathFile::replace(const QString &root, const QString &relativePath,
                         const QByteArray &contents)
{
    QStringList parts;
    Descriptor rootFd(openRootFor(root, relativePath, parts));
    if (rootFd.get() < 0)
        return rootFd.release();
    Descriptor dir(walkDirectories(rootFd.get(), parts, parts.size() - 1, false));
    if (dir.get() < 0)
        return dir.release();

    const QByteArray name = QFile::encodeName(parts.last());
    // Kept in the same directory so that renameat stays on one file system: "log.txt" is written
    // as ".log.txt.new".
    const QByteArray temporary = '.' + name + ".new";
    // A leftover from a cut, or a link planted at the temporary name: the
    // entry itself goes, whatever it points to.
    if (::unlinkat(dir.get(), temporary.constData(), 0) != 0 && errno != ENOENT)
        return failure();
    // O_EXCL also refuses anything that reappeared at the temporary name after the unlink, without
    // ever opening through it.
    Descriptor file(::openat(dir.get(), temporary.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.get() < 0)
        return failure();

    int result = writeAll(file.get(), contents.constData(), contents.size());
    if (result == 0 && ::fsync(file.get()) != 0)
        result = failure();
    // Closed through release so the destructor does not close it again; an error reported by close
    // counts as a failed write.
    if (result == 0 && ::close(file.release()) != 0)
        result = failure();
    if (result == 0
        && ::renameat(dir.get(), temporary.constData(), dir.get(), name.constData()) != 0)
        result = failure();
    // On any failure the temporary is removed and the old file stays untouched; a failing unlink
    // is ignored, since the first error is the one returned.
    if (result != 0) {
        ::unlinkat(dir.get(), temporary.constData(), 0);
        return result;
    }
    // Some file systems cannot sync a directory; the rename is then as durable as they get.
    if (::fsync(dir.get()) != 0 && errno != EINVAL && errno != EROFS)
        return failure();
    return 0;
}

int BeneathFile::writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        // Loops over short writes: for 1000 bytes, if write takes 512, the next call writes 488
        // from data + 512.
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return failure();
        }
        // A write that returns zero without an error would loop forever, so it is treated as an
        // I/O error.
        if (written == 0)
            return -EIO;
        data += written;
        size -= written;
    }
    return 0;
}

void BeneathFile::setKernelResolveEnabled(bool enabled)
{
    kernelResolve.store(enabled, std::memory_order_relaxed);
}
