#pragma once

#include <memory>

// The byte link to one device on an I2C bus. The board talks through the
// Linux i2c-dev driver; the desktop and the tests through a register file.
class I2cBus
{
public:
    virtual ~I2cBus() = default;

    // Opens the bus and selects the device: 0, or -1 with the link closed.
    virtual int open(unsigned char bus, unsigned char address) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Bytes moved, or a negative errno.
    virtual int read(unsigned char *data, unsigned length) = 0;
    virtual int write(const unsigned char *data, unsigned length) = 0;

    // The build's own bus: i2c-dev on the board, a register file on the
    // desktop.
    static std::unique_ptr<I2cBus> createDefault();
};
