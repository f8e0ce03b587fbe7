#include "filewriter.h"

#include <QSaveFile>

FileWriter::Result FileWriter::replace(const QString &fileName, const QByteArray &contents)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return CannotOpen;
    if (file.write(contents) != contents.size()) {
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return WriteFailed;
    }
    return file.commit() ? Written : WriteFailed;
}
