#pragma once

#include "i2cbus.h"

#include <array>
#include <utility>
#include <vector>

// A chip seen as a file of 256 byte registers, for the desktop and the tests.
// A write's first byte selects the register, the following bytes are stored
// from there on; a read returns bytes from the selected register on. The
// address pointer advances after every byte.
class RegisterFileBus : public I2cBus
{
public:
    static constexpr int failedTransfer = -5; // -EIO

    // A fresh compass chip: its identity, its power-on control registers and
    // a chip at 20 degrees.
    RegisterFileBus();

    int open(unsigned char bus, unsigned char address) override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    int read(unsigned char *data, unsigned length) override;
    int write(const unsigned char *data, unsigned length) override;

    std::array<unsigned char, 256> registers {};
    // Every register value written, as (register, value), oldest first.
    std::vector<std::pair<unsigned char, unsigned char>> writes;
    // Tests: no chip on the bus, or a register whose transfers fail.
    bool present = true;
    int failingRegister = -1;
    unsigned char bus = 0;
    unsigned char address = 0;

private:
    bool m_open = false;
    unsigned char m_pointer = 0;
};
