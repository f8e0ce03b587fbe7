#pragma once

#include "gps/gpsserialport.h"
#include "platform/systempaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

// The receiver's side of a pseudo-terminal linked at the sandbox's serial
// port path, so the real port code reads what a test writes.
class PtyLink
{
public:
    PtyLink()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        const QString link = SystemPaths::resolve(QLatin1String(GpsSerialPort::devicePath));
        QDir().mkpath(QFileInfo(link).path());
        m_linked = QFile::link(QString::fromLocal8Bit(::ptsname(m_master)), link);
    }
    ~PtyLink()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    bool isLinked() const { return m_linked; }
    bool write(const QByteArray &bytes)
    {
        return ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    // What the port wrote to the receiver.
    QByteArray readAll()
    {
        QByteArray out;
        char chunk[256];
        ssize_t n;
        while ((n = ::read(m_master, chunk, sizeof chunk)) > 0)
            out.append(chunk, int(n));
        return out;
    }

private:
    int m_master = -1;
    bool m_linked = false;
};

// "$" + body + "*" + checksum + CR LF.
inline QByteArray nmeaSentence(const QByteArray &body)
{
    unsigned char checksum = 0;
    for (char c : body)
        checksum ^= static_cast<unsigned char>(c);
    return '$' + body + '*' + QByteArray::number(checksum, 16).rightJustified(2, '0').toUpper()
        + "\r\n";
}
