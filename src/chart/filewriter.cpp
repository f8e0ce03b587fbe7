/*
 * Translates the negative errno from BeneathFile::replace into FileWriter's three results.
 */
#include "filewriter.h"

#include "platform/beneathfile.h"

#include <QFileInfo>

#include <cerrno>

FileWriter::Result FileWriter::replace(const QString &root, const QString &relativePath,
                                       const QByteArray &contents)
{
    const int result = BeneathFile::replace(root, relativePath, contents);
    // Zero means written. Out of space, quota, file size or I/O errors mean the write failed, and
    // any other error counts as not opened.
    switch (-result) {
    case 0:
        return Written;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
        return WriteFailed;
    default:
        return CannotOpen;
    }
}

FileWriter::Result FileWriter::replace(const QString &fileName, const QByteArray &contents)
{
    // The file's directory becomes the root and its name the relative path; a bare name gets "."
    // as its root.
    const QFileInfo file(fileName);
    return replace(file.path(), file.fileName(), contents);
}
