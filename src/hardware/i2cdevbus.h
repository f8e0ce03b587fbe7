#pragma once

#include "i2cbus.h"

// An I2C device through the Linux character device /dev/i2c-<bus>.
class I2cDevBus : public I2cBus
{
public:
    ~I2cDevBus() override;

    int open(unsigned char bus, unsigned char address) override;
    void close() override;
    bool isOpen() const override { return m_fd >= 0; }
    int read(unsigned char *data, unsigned length) override;
    int write(const unsigned char *data, unsigned length) override;

private:
    int m_fd = -1;
};
