/*
 * Opens the receiver's serial device in raw, non-blocking 9600-baud mode and reads it either byte
 * by byte into whole sentences or in raw blocks. A descriptor below 1 counts as not open when
 * reading, writing or closing.
 */
#include "gpsserialport.h"

#include "platform/systempaths.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

GpsSerialPort::~GpsSerialPort()
{
    closePort();
}

int GpsSerialPort::openPort()
{
    const QByteArray path = SystemPaths::resolveLocal8Bit(devicePath);
    // O_NOCTTY keeps the port from becoming a controlling terminal, and O_CLOEXEC keeps the
    // descriptor from programs started by exec.
    m_fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_SYNC | O_CLOEXEC);
    if (m_fd < 0) {
        std::printf("Error opening %s: %s\n", path.constData(), std::strerror(errno));
        m_fd = -1;
        return -1;
    }
    setInterfaceAttributes(m_fd, B9600);
    m_index = 0;
    m_line[0] = 0;
    return m_fd;
}

void GpsSerialPort::closePort()
{
    if (m_fd >= 1)
        ::close(m_fd);
    m_fd = 0;
}

int GpsSerialPort::setInterfaceAttributes(int fd, int speed)
{
    termios tty {};
    if (tcgetattr(fd, &tty) != 0) {
        std::printf("Error from tcgetattr: %s\n", std::strerror(errno));
        return -1;
    }
    cfsetospeed(&tty, speed_t(speed));
    cfsetispeed(&tty, speed_t(speed));
    // Raw mode turns off translation, flow control, echo, line editing and signals, so bytes
    // arrive exactly as the receiver sent them.
    tty.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    tty.c_oflag &= ~tcflag_t(OPOST);
    tty.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tty.c_cflag |= CS8 | CREAD | CLOCAL;
    tty.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // With both set to 0, read() returns at once, with 0 bytes when nothing is waiting, so a poll
    // never blocks.
    tty.c_cc[VTIME] = 0;
    tty.c_cc[VMIN] = 0;
    if (tcsetattr(fd, TCSANOW, &tty) != 0) {
        std::printf("Error from tcsetattr: %s\n", std::strerror(errno));
        return -1;
    }
    return 0;
}

void GpsSerialPort::setMinimumCount(int fd, int shouldBlock)
{
    termios tty {};
    if (tcgetattr(fd, &tty) != 0) {
        std::printf("Error tcgetattr: %s\n", std::strerror(errno));
        return;
    }
    tty.c_cc[VMIN] = shouldBlock ? 1 : 0;
    // VTIME counts tenths of a second, so 5 is half a second.
    tty.c_cc[VTIME] = 5;
    if (tcsetattr(fd, TCSANOW, &tty) != 0)
        std::printf("Error tcsetattr: %s\n", std::strerror(errno));
}

int GpsSerialPort::readLine(char *buf, unsigned int max)
{
    if (m_fd < 1)
        return -1;
    char c;
    while (::read(m_fd, &c, 1) == 1) {
        // A '$' restarts the line and clears the overflow flag, which drops anything received
        // before it.
        if (c == '$') {
            m_index = 0;
            m_line[0] = c;
            m_overflowed = false;
            continue;
        }
        // Indices 1..81 hold the 81 bytes after '$', which makes 82 characters in all with CR LF.
        // The next byte sets the flag, and each byte after that overwrites index 81.
        m_overflowed = m_overflowed || m_index >= maxLineIndex;
        m_index = std::min(m_index + 1, maxLineIndex);
        m_line[m_index] = c;
        if (c != '\n')
            continue;
        // Example: a 70-character sentence puts its line feed at index 69 and the NUL at 70, and
        // returns 71. With max 40, 39 bytes and a NUL are copied and 40 is returned.
        m_line[++m_index] = 0;
        if (max == 0)
            return 0;
        const unsigned int count = std::min(m_index + 1, max);
        std::memcpy(buf, m_line, count);
        buf[count - 1] = 0;
        return int(count);
    }
    // Either nothing is waiting or read() failed; the partial line stays in m_line for the next
    // poll.
    return -1;
}

int GpsSerialPort::readPort(char *buf, unsigned int len)
{
    const ssize_t n = m_fd < 1 ? -1 : ::read(m_fd, buf, len);
    if (n < 0) {
        std::printf("Error reading from GPS port: %s\n",
                    m_fd < 1 ? "port not open" : std::strerror(errno));
        return -1;
    }
    return int(n);
}

int GpsSerialPort::writePort(const char *buf, unsigned int len)
{
    const ssize_t n = m_fd < 1 ? -1 : ::write(m_fd, buf, len);
    if (n < 0) {
        std::printf("Error writing to GPS port: %s\n",
                    m_fd < 1 ? "port not open" : std::strerror(errno));
        return -1;
    }
    return int(n);
}
