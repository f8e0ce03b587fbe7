/*
 * Simulates the chip's register file with an in-memory array. A write sets the address pointer
 * from its first byte and stores and logs the rest; a read returns bytes from the pointer on.
 * Tests make transfers fail by clearing present before open, or by naming failingRegister.
 */
#include "registerfilebus.h"

RegisterFileBus::RegisterFileBus()
{
    registers[0x0F] = 0x3D; // WHO_AM_I
    registers[0x20] = 0x10; // CTRL_REG1: 10 Hz
    registers[0x22] = 0x03; // CTRL_REG3: power-down
    // TEMP_OUT: 20 degrees, 8 counts a degree below 25.
    registers[0x2E] = 0xD8;
    // Read low byte first, 0xFFD8 is -40 counts, and -40 / 8 = -5, so 5 degrees below 25.
    registers[0x2F] = 0xFF;
}

int RegisterFileBus::open(unsigned char busNumber, unsigned char deviceAddress)
{
    bus = busNumber;
    address = deviceAddress;
    m_open = present;
    return m_open ? 0 : -1;
}

int RegisterFileBus::read(unsigned char *data, unsigned length)
{
    if (!m_open || m_pointer == failingRegister)
        return failedTransfer;
    for (unsigned i = 0; i < length; ++i)
        data[i] = registers[m_pointer++];
    return int(length);
}

int RegisterFileBus::write(const unsigned char *data, unsigned length)
{
    if (!m_open || (length > 0 && data[0] == failingRegister))
        return failedTransfer;
    if (length == 0)
        return 0;
    // The pointer is an unsigned char, so it wraps from 0xFF to 0x00 and every index stays inside
    // the 256 registers.
    m_pointer = data[0];
    for (unsigned i = 1; i < length; ++i) {
        writes.emplace_back(m_pointer, data[i]);
        registers[m_pointer++] = data[i];
    }
    return int(length);
}
