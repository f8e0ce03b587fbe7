#include "shellrunner.h"

#include "systempaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

#include <atomic>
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

#ifdef ORDO_DEVICE_BUILD
// Constant-initialised, so it holds before any global object is constructed.
std::atomic<bool> recording { false };
#else
std::atomic<bool> recording { true };
#endif

void remember(const QString &command)
{
    Record &r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.commands.append(command);
}

// Commands the application would have run, one a line, for tests that watch
// the real executable from outside.
void appendToLog(const QString &command)
{
    const QString root = SystemPaths::root();
    if (root == QLatin1String("/"))
        return; // a board's test program without a sandbox: no file on the board itself
    QFile log(root + QStringLiteral("/shell-commands.log"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(command.toLocal8Bit() + '\n');
}

// The desktop equivalents. Powering off quits the application; reading a
// system file reads its sandboxed copy. Everything else does nothing here.
int recordedRun(const QString &command)
{
    remember(command);
    appendToLog(command);
    if (command.trimmed() == QLatin1String("poweroff")) {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, "quit", Qt::QueuedConnection);
    }
    return 0;
}

QString recordedOutput(const QString &command)
{
    remember(command);
    static const QLatin1String cat("cat ");
    if (command.startsWith(cat)) {
        QFile file(SystemPaths::resolve(command.mid(cat.size()).trimmed()));
        if (file.open(QIODevice::ReadOnly))
            return QString::fromLocal8Bit(file.readAll());
        return QStringLiteral("cat: No such file or directory\n");
    }
    return QString();
}
} // namespace

void ShellRunner::recordOnly()
{
    recording = true;
}

bool ShellRunner::recordsOnly()
{
    return recording;
}

int ShellRunner::run(const QString &command)
{
    if (recording)
        return recordedRun(command);
    return std::system(command.toLocal8Bit().constData());
}

QString ShellRunner::output(const QString &command, bool *started)
{
    if (started)
        *started = true;
    if (recording)
        return recordedOutput(command);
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
