#include "shellrunner.h"

#include "systempaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>

#include <mutex>

namespace {
struct Record
{
    std::mutex mutex;
    QStringList commands;
};

Record &record()
{
    static Record r;
    return r;
}

// Only the host build records: the board runs commands for the life of the
// unit and must not grow a list of them.
[[maybe_unused]] void remember(const QString &command)
{
    Record &r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.commands.append(command);
}

#ifndef ORDO_DEVICE_BUILD
// Commands the application would have run, one a line, for tests that watch
// the real executable from outside.
void appendToLog(const QString &command)
{
    QFile log(SystemPaths::root() + QStringLiteral("/shell-commands.log"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(command.toLocal8Bit() + '\n');
}

// The desktop equivalents. Powering off quits the application; reading a
// system file reads its sandboxed copy. Everything else does nothing here.
int hostRun(const QString &command)
{
    if (command.trimmed() == QLatin1String("poweroff")) {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, "quit", Qt::QueuedConnection);
    }
    return 0;
}

QString hostOutput(const QString &command)
{
    static const QLatin1String cat("cat ");
    if (command.startsWith(cat)) {
        QFile file(SystemPaths::resolve(command.mid(cat.size()).trimmed()));
        if (file.open(QIODevice::ReadOnly))
            return QString::fromLocal8Bit(file.readAll());
        return QStringLiteral("cat: No such file or directory\n");
    }
    return QString();
}
#endif
} // namespace

int ShellRunner::run(const QString &command)
{
#ifdef ORDO_DEVICE_BUILD
    return std::system(command.toLocal8Bit().constData());
#else
    remember(command);
    appendToLog(command);
    return hostRun(command);
#endif
}

QString ShellRunner::output(const QString &command, bool *started)
{
    if (started)
        *started = true;
#ifdef ORDO_DEVICE_BUILD
    QByteArray result;
    FILE *pipe = ::popen((command + QStringLiteral(" 2>&1")).toLocal8Bit().constData(), "r");
    if (!pipe) {
        if (started)
            *started = false;
        return QString();
    }
    char chunk[256];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        result.append(chunk, int(n));
    ::pclose(pipe);
    return QString::fromLocal8Bit(result);
#else
    remember(command);
    return hostOutput(command);
#endif
}

QStringList ShellRunner::recorded()
{
    Record &r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.commands;
}

void ShellRunner::clearRecorded()
{
    Record &r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.commands.clear();
}
