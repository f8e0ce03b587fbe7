#include "sdcard.h"

#include "platform/systempaths.h"

#include <QDir>
#include <QFileInfo>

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
