#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file's contents so that a power cut at any moment leaves either
// the old or the new contents: the data goes to a temporary file beside it,
// which is flushed and then renamed over the file.
class FileWriter
{
public:
    enum Result : int {
        Written = 0,
        CannotOpen = -1,
        WriteFailed = -2,
    };

    static Result replace(const QString &fileName, const QByteArray &contents);
};
