#include "systempaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <mutex>

namespace {
// Paths are resolved from the GUI thread, the sonar thread and the beeper's
// workers: the root is read and (once, lazily) written under a lock.
struct Sandbox
{
    std::mutex mutex;
    QString root;
};

Sandbox &sandbox()
{
    static Sandbox s;
    return s;
}

// The root paths are resolved under; empty on the board unless a test set one.
QString sandboxRoot()
{
    Sandbox &s = sandbox();
    std::lock_guard<std::mutex> lock(s.mutex);
#ifndef ORDO_DEVICE_BUILD
    if (s.root.isEmpty()) {
        s.root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/ordo-gps/sandbox");
        // A desktop run starts with an empty unit; failing to create it only
        // means every device is missing.
        QDir().mkpath(s.root);
    }
#endif
    return s.root;
}
} // namespace

QString SystemPaths::root()
{
    const QString root = sandboxRoot();
    return root.isEmpty() ? QStringLiteral("/") : root;
}

void SystemPaths::setRoot(const QString &root)
{
    Sandbox &s = sandbox();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.root = QDir::cleanPath(root);
}

QString SystemPaths::resolve(const QString &systemPath)
{
    const QString root = sandboxRoot();
    if (root.isEmpty())
        return systemPath;
    // Clean first so that ".." can never climb out of the sandbox.
    return root + QDir::cleanPath(QStringLiteral("/") + systemPath);
}

QByteArray SystemPaths::resolveLocal8Bit(const char *systemPath)
{
    return QFile::encodeName(resolve(QString::fromLocal8Bit(systemPath)));
}
