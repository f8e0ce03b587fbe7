#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Files below a trusted directory (a card's mount point, a store's folder)
// that the directory's contents cannot redirect: no component of the path may
// be a symbolic link and nothing resolves outside the directory (openat2 with
// RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS where the kernel has it, O_NOFOLLOW on
// each component otherwise). A card is written by anyone, so a link planted on
// it must never make us replace or append to a file elsewhere.
//
// `relativePath` uses '/' and may not be absolute, empty or hold "." or ".."
// components (-EINVAL). Every call returns a value >= 0 on success or -errno.
class BeneathFile
{
public:
    // open(2) flags; O_CLOEXEC and O_NOFOLLOW are always added. Returns the fd.
    static int open(const QString &root, const QString &relativePath, int flags,
                    mode_t mode = 0644);
    // Creates the missing directories of `relativeDir` (mode 0755). Returns 0.
    static int makeDirectories(const QString &root, const QString &relativeDir);
    // Replaces a file whole: a temporary file beside it, written, fsynced,
    // renamed over the name (a link at the name is replaced, never followed),
    // then the directory fsynced. A cut leaves the old or the new contents.
    static int replace(const QString &root, const QString &relativePath,
                       const QByteArray &contents);
    // Writes everything (short writes and EINTR retried). Returns 0.
    static int writeAll(int fd, const char *data, qint64 size);

    // Tests run the component-by-component walk that kernels without openat2 use.
    static void setKernelResolveEnabled(bool enabled);
};
