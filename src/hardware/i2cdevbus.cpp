/*
 * Wraps one descriptor on the resolved /dev/i2c-<bus> node; read and write go straight to it and
 * report failure as the negated errno.
 */
#include "i2cdevbus.h"

#include "platform/systempaths.h"

#include <QByteArray>

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

I2cDevBus::~I2cDevBus()
{
    close();
}

int I2cDevBus::open(unsigned char bus, unsigned char address)
{
    // Closing first keeps a second open from leaking the earlier descriptor.
    close();
    const QByteArray path = SystemPaths::resolveLocal8Bit(
        QByteArray("/dev/i2c-").append(QByteArray::number(bus)).constData());
    m_fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        return -1;
    if (::ioctl(m_fd, I2C_SLAVE, long(address)) < 0) {
        // Without the address selected the link is no use, so it is closed and isOpen turns false.
        close();
        return -1;
    }
    return 0;
}

void I2cDevBus::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int I2cDevBus::read(unsigned char *data, unsigned length)
{
    const ssize_t n = ::read(m_fd, data, length);
    return n < 0 ? -errno : int(n);
}

int I2cDevBus::write(const unsigned char *data, unsigned length)
{
    const ssize_t n = ::write(m_fd, data, length);
    return n < 0 ? -errno : int(n);
}
