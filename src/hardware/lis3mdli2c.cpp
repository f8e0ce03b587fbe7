/*
 * Carries the compass chip's register traffic over the owned I2cBus. A register read writes the
 * register number, then reads one byte; a register write sends number and value in one transfer.
 * Every transfer goes through transferResult, so callers see 0, -1 for a short transfer, or the
 * bus's own negative code.
 */
#include "lis3mdli2c.h"

LIS3MDL_I2C::LIS3MDL_I2C(unsigned char bus, DeviceAddress address, std::unique_ptr<I2cBus> link,
                         bool openNow)
    : m_link(std::move(link))
    , m_bus(bus)
    , m_address(address)
{
    if (openNow)
        openConnection(bus, address);
}

LIS3MDL_I2C::~LIS3MDL_I2C()
{
    closeConnection();
}

int LIS3MDL_I2C::openConnection(unsigned char bus, DeviceAddress address)
{
    // Closing first lets openConnection be called on an already open link to move it to another
    // bus or address.
    closeConnection();
    m_bus = bus;
    m_address = address;
    return m_link->open(bus, address) == 0 ? 0 : -1;
}

void LIS3MDL_I2C::closeConnection()
{
    m_link->close();
}

bool LIS3MDL_I2C::isConnectionOpen() const
{
    return m_link->isOpen();
}

int LIS3MDL_I2C::transferResult(int moved, unsigned length)
{
    if (moved < 0)
        return moved;
    return unsigned(moved) == length ? 0 : -1;
}

int LIS3MDL_I2C::readReg(unsigned char reg, unsigned char *value)
{
    const int selected = transferResult(m_link->write(&reg, 1), 1);
    if (selected != 0)
        return selected;
    return transferResult(m_link->read(value, 1), 1);
}

int LIS3MDL_I2C::writeReg(unsigned char reg, unsigned char value)
{
    const unsigned char bytes[2] = { reg, value };
    return transferResult(m_link->write(bytes, 2), 2);
}

int LIS3MDL_I2C::readData(unsigned char *data, unsigned int length)
{
    return transferResult(m_link->read(data, length), length);
}

int LIS3MDL_I2C::writeData(unsigned char *data, unsigned int length)
{
    return transferResult(m_link->write(data, length), length);
}
