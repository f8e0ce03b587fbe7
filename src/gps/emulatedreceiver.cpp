/*
 * Emulates a GPS receiver on the desktop. start() opens a pseudo-terminal, links its slave end at
 * the resolved serial port path, writes a mark file holding this process id, and loads an NMEA
 * script from a sandbox recording or the built-in drive. setScript() splits the script into
 * seconds. Each tick() queues the next second every tenth step and writes up to bytesPerTick bytes
 * of it to the master end. stop() undoes the timer, link and descriptors, and removeStaleLink()
 * clears a link whose marked process no longer exists.
 */
#include "emulatedreceiver.h"

#ifndef ORDO_DEVICE_BUILD

#include "gpsserialport.h"
#include "platform/systempaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimerEvent>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

EmulatedReceiver::~EmulatedReceiver()
{
    stop();
}

namespace {
QString markPath(const QString &linkPath)
{
    return linkPath + QStringLiteral(".emulated");
}
} // namespace

void EmulatedReceiver::removeStaleLink()
{
    // Resolves the port path the same way start() does, so the link and its mark are found where a
    // killed run left them.
    const QString link = SystemPaths::resolve(QLatin1String(GpsSerialPort::devicePath));
    QFile mark(markPath(link));
    if (!mark.open(QIODevice::ReadOnly))
        return;
    bool ok = false;
    // Reads at most 32 bytes. A mark that is missing, empty or not a number leaves the link alone.
    const qint64 pid = mark.read(32).trimmed().toLongLong(&ok);
    mark.close();
    // Signal 0 only probes the process. The link goes only when the probe fails with ESRCH,
    // meaning no such process; EPERM means the process still exists and is left alone.
    if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) {
        QFile::remove(link);
        QFile::remove(markPath(link));
    }
}

bool EmulatedReceiver::start(bool paced)
{
    // Stopping first lets start() be called again without leaking descriptors or a timer.
    stop();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0)
        return false;
    const char *name = nullptr;
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 || !(name = ::ptsname(m_master))) {
        stop();
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // Held open so that what is written waits for the reader, and raw so
    // that nothing is echoed or translated before the port is configured.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tty {};
    if (m_slave < 0 || tcgetattr(m_slave, &tty) != 0) {
        stop();
        return false;
    }
    // Raw mode at 9600 matches the pacing of bytesPerTick.
    cfmakeraw(&tty);
    cfsetspeed(&tty, B9600);
    tcsetattr(m_slave, TCSANOW, &tty);

    m_linkPath = SystemPaths::resolve(QLatin1String(GpsSerialPort::devicePath));
    QDir().mkpath(QFileInfo(m_linkPath).path());
    // Any older link or file at the path is replaced.
    QFile::remove(m_linkPath);
    if (!QFile::link(m_slavePath, m_linkPath)) {
        m_linkPath.clear();
        stop();
        return false;
    }
    // The mark names this process, so a later start can tell a link left by
    // a killed run from one a test made.
    QFile mark(markPath(m_linkPath));
    if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
        mark.write(QByteArray::number(qint64(::getpid())));

    QFile recording { SystemPaths::resolve(QLatin1String(recordingPath)) };
    QFile drive { QLatin1String(drivePath) };
    // A recording in the sandbox wins over the built-in drive. If neither opens, the script is
    // empty, no second is queued, and tick() writes nothing.
    QFile &source = recording.exists() ? recording : drive;
    setScript(source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray());
    // Unpaced, m_timerId stays 0, so stop() and timerEvent() ignore it.
    if (paced)
        m_timerId = startTimer(tickMs, Qt::PreciseTimer);
    return true;
}

void EmulatedReceiver::stop()
{
    if (m_timerId > 0)
        killTimer(m_timerId);
    m_timerId = 0;
    // The link is removed only while it still points at this terminal, so a link something else
    // has since put there survives.
    if (!m_linkPath.isEmpty() && QFileInfo(m_linkPath).symLinkTarget() == m_slavePath) {
        QFile::remove(m_linkPath);
        QFile::remove(markPath(m_linkPath));
    }
    m_linkPath.clear();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    // Resetting to -1 makes a second stop(), including the destructor's, do nothing.
    m_slave = m_master = -1;
}

void EmulatedReceiver::setScript(const QByteArray &nmea)
{
    m_script.clear();
    m_secondStarts.clear();
    m_second = -1;
    m_ticks = 0;
    m_pending = m_pendingEnd = 0;
    // A second starts with each sentence of the type that opens the file.
    QByteArray firstType;
    for (const QByteArray &line : nmea.split('\n')) {
        if (line.isEmpty() || line.startsWith('#') || line == "\r")
            continue;
        // The three letters after the two-letter talker prefix, e.g. "RMC" in "$GPRMC,...".
        const QByteArray type = line.startsWith('$') ? line.mid(3, 3) : QByteArray();
        if (firstType.isEmpty())
            firstType = type;
        // The first kept line always opens a second, even when it has no type.
        if (m_secondStarts.empty() || (!type.isEmpty() && type == firstType))
            m_secondStarts.push_back(m_script.size());
        m_script += line;
        m_script += '\n';
    }
}

void EmulatedReceiver::tick()
{
    // Ticks 0, 10, 20 and so on queue a second.
    if (m_ticks++ % ticksPerSecond == 0 && !m_secondStarts.empty()) {
        // The next second; after the last one the script starts over.
        m_second = (m_second + 1) % seconds();
        m_pending = m_secondStarts[size_t(m_second)];
        // A second runs to the next second's start, or to the script's end for the last one.
        m_pendingEnd
            = m_second + 1 < seconds() ? m_secondStarts[size_t(m_second + 1)] : m_script.size();
    }
    // Example: a 500-byte second takes six ticks, five of 96 bytes and a last one of 20.
    const int n = std::min(bytesPerTick, m_pendingEnd - m_pending);
    if (n <= 0 || m_master < 0)
        return;
    const ssize_t written = ::write(m_master, m_script.constData() + m_pending, size_t(n));
    // A full terminal (nobody reading) drops the rest of this second.
    m_pending = written > 0 ? m_pending + int(written) : m_pendingEnd;
}

void EmulatedReceiver::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId)
        tick();
}

#endif
