#include "filewriter.h"

#include <QSaveFile>

FileWriter::Result FileWriter::replace(const QString &fileName, const QByteArray &contents)
{
    QSaveFile file(fileName);
    // Unbuffered: a buffered write that fails only when flushed at commit
    // would still be renamed over the file, truncated.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return CannotOpen;
    if (file.write(contents) != contents.size() || !file.flush()) {
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return WriteFailed;
    }
    return file.commit() ? Written : WriteFailed;
}
