#include "systempaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
QString &sandboxRoot()
{
    static QString root;
    return root;
}
} // namespace

QString SystemPaths::root()
{
#ifdef ORDO_DEVICE_BUILD
    return QStringLiteral("/");
#else
    QString &root = sandboxRoot();
    if (root.isEmpty()) {
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
               + QStringLiteral("/ordo-gps/sandbox");
        // A desktop run starts with an empty unit; failing to create it only
        // means every device is missing.
        QDir().mkpath(root);
    }
    return root;
#endif
}

void SystemPaths::setRoot(const QString &root)
{
    sandboxRoot() = QDir::cleanPath(root);
}

QString SystemPaths::resolve(const QString &systemPath)
{
#ifdef ORDO_DEVICE_BUILD
    return systemPath;
#else
    // Clean first so that ".." can never climb out of the sandbox.
    const QString clean = QDir::cleanPath(QStringLiteral("/") + systemPath);
    return root() + clean;
#endif
}

QByteArray SystemPaths::resolveLocal8Bit(const char *systemPath)
{
    return QFile::encodeName(resolve(QString::fromLocal8Bit(systemPath)));
}
