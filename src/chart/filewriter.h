#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file's contents so that a power cut at any moment leaves either
// the old or the new contents: the data goes to a temporary file beside it,
// which is synced and then renamed over the file. The file is reached below
// a trusted directory without following a symbolic link on the way, so what
// lies below that directory (a card's contents) cannot send the write
// elsewhere; a link at the file's own name is replaced, never followed.
class FileWriter
{
public:
    enum Result : int {
        Written = 0,
        CannotOpen = -1,
        WriteFailed = -2,
    };

    // `relativePath` ('/' between its parts, no "." or "..") below `root`.
    static Result replace(const QString &root, const QString &relativePath,
                          const QByteArray &contents);
    // A file in a directory the program owns (its stores): that directory
    // is the trusted one.
    static Result replace(const QString &fileName, const QByteArray &contents);
};
