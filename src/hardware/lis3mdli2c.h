#pragma once

#include "hardware/i2cbus.h"

#include <memory>

// The compass chip's link: register reads and writes over its I2C bus.
class LIS3MDL_I2C
{
public:
    // The two addresses the chip answers to, chosen by its SA1 pin.
    enum DeviceAddress : unsigned char {
        AddressSA1Low = 0x1C,
        AddressSA1High = 0x1E,
    };

    // Opens the link at once unless told not to (openConnection does it later).
    LIS3MDL_I2C(unsigned char bus, DeviceAddress address = AddressSA1Low,
                std::unique_ptr<I2cBus> link = I2cBus::createDefault(), bool openNow = true);
    virtual ~LIS3MDL_I2C();

    // Closes any open link, then opens the bus and selects the device: 0 or -1.
    int openConnection(unsigned char bus, DeviceAddress address);
    void closeConnection();
    bool isConnectionOpen() const;

    // 0 on success, -1 on a short transfer, the negative errno on an error.
    int readReg(unsigned char reg, unsigned char *value);
    int writeReg(unsigned char reg, unsigned char value);
    // One raw transfer; 0 only when the whole length moved.
    int readData(unsigned char *data, unsigned int length);
    int writeData(unsigned char *data, unsigned int length);

    unsigned char bus() const { return m_bus; }
    DeviceAddress address() const { return m_address; }

private:
    static int transferResult(int moved, unsigned length);

    std::unique_ptr<I2cBus> m_link;
    unsigned char m_bus;
    DeviceAddress m_address;
};
