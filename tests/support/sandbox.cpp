/*
 * Points SystemPaths and the user-scope settings of both formats into the sandbox's temporary
 * directory, and clears recorded shell commands on entry and exit.
 */
#include "sandbox.h"

#include "platform/shellrunner.h"
#include "platform/systempaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

Sandbox::Sandbox()
{
    // System paths resolve under "system" and settings live under "config", both inside the
    // temporary directory.
    SystemPaths::setRoot(m_dir.path() + QStringLiteral("/system"));
    QDir().mkpath(SystemPaths::root());
    const QString config = m_dir.path() + QStringLiteral("/config");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    ShellRunner::clearRecorded();
}

Sandbox::~Sandbox()
{
    ShellRunner::clearRecorded();
}

QString Sandbox::path(const QString &systemPath) const
{
    return SystemPaths::resolve(systemPath);
}

void Sandbox::writeFile(const QString &systemPath, const QByteArray &content) const
{
    const QString file = path(systemPath);
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(content);
}
