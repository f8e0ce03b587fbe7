/*
 * Drives the front-end through the Linux spidev character device. open() resolves the device path,
 * opens it and sets mode 0, 8-bit words, most significant bit first and the speed ceiling; it
 * keeps the descriptor only if every setting was accepted. write() and read() then move bytes
 * through that descriptor, retry when a signal interrupts them, and return -1 while nothing is
 * open. The destructor closes whatever open() kept.
 */
#include "spidevtransport.h"

#include "platform/systempaths.h"

#include <fcntl.h>
#include <linux/spi/spidev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Sets one parameter and reads it back, as the driver expects.
template<typename T>
int setAndReadBack(int fd, unsigned long writeRequest, unsigned long readRequest, T value)
{
    // The value is passed by address, so the read-back overwrites the local copy; the caller
    // learns only success or failure, not the value the driver settled on.
    if (ioctl(fd, writeRequest, &value) < 0)
        return -1;
    return ioctl(fd, readRequest, &value) < 0 ? -1 : 0;
}
} // namespace

SpidevTransport::~SpidevTransport()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int SpidevTransport::open()
{
    // Already open: a second call neither reopens nor reconfigures the device.
    if (m_fd >= 0)
        return 0;
    const QByteArray path = SystemPaths::resolveLocal8Bit(devicePath);
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (configure(fd) != 0) {
        // A half-configured device is of no use; the next ping opens it afresh.
        ::close(fd);
        return -1;
    }
    m_fd = fd;
    return 0;
}

int SpidevTransport::configure(int fd) const
{
    if (setAndReadBack<uint8_t>(fd, SPI_IOC_WR_MODE, SPI_IOC_RD_MODE, SPI_MODE_0) != 0)
        return -1;
    if (setAndReadBack<uint8_t>(fd, SPI_IOC_WR_BITS_PER_WORD, SPI_IOC_RD_BITS_PER_WORD, 8) != 0)
        return -1;
    if (setAndReadBack<uint8_t>(fd, SPI_IOC_WR_LSB_FIRST, SPI_IOC_RD_LSB_FIRST, 0) != 0)
        return -1;
    return setAndReadBack<uint32_t>(fd, SPI_IOC_WR_MAX_SPEED_HZ, SPI_IOC_RD_MAX_SPEED_HZ,
                                    maxSpeedHz);
}

int SpidevTransport::write(const uint8_t *data, unsigned length)
{
    if (m_fd < 0)
        return -1;
    ssize_t done;
    // A transfer interrupted by a signal is retried. Any other failure returns -1, and a short
    // transfer returns its byte count.
    do {
        done = ::write(m_fd, data, length);
    } while (done < 0 && errno == EINTR);
    return int(done);
}

int SpidevTransport::read(uint8_t *data, unsigned length)
{
    if (m_fd < 0)
        return -1;
    ssize_t done;
    do {
        done = ::read(m_fd, data, length);
    } while (done < 0 && errno == EINTR);
    return int(done);
}

void SpidevTransport::sleepMicroseconds(unsigned microseconds)
{
    usleep(microseconds);
}
