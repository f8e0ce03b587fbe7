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
} // namespace

QString SystemPaths::root()
{
#ifdef ORDO_DEVICE_BUILD
    return QStringLiteral("/");
#else
    Sandbox &s = sandbox();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.root.isEmpty()) {
        s.root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                 + QStringLiteral("/ordo-gps/sandbox");
        // A desktop run starts with an empty unit; failing to create it only
        // means every device is missing.
        QDir().mkpath(s.root);
    }
    return s.root;
#endif
}

void SystemPaths::setRoot(const QString &root)
{
    Sandbox &s = sandbox();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.root = QDir::cleanPath(root);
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
