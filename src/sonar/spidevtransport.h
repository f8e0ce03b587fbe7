#pragma once

#include "spitransport.h"

// The front-end on the board's SPI bus: mode 0, most significant bit first,
// 8 bits per word, at most 1.6 MHz.
class SpidevTransport : public SpiTransport
{
public:
    static constexpr const char *devicePath = "/dev/spidev0.0";
    static constexpr uint32_t maxSpeedHz = 1600000;

    SpidevTransport() = default;
    ~SpidevTransport() override;
    SpidevTransport(const SpidevTransport &) = delete;
    SpidevTransport &operator=(const SpidevTransport &) = delete;

    int open() override;
    bool isOpen() const override { return m_fd >= 0; }
    int handle() const override { return m_fd >= 0 ? m_fd : 0; }
    int write(const uint8_t *data, unsigned length) override;
    int read(uint8_t *data, unsigned length) override;
    void sleepMicroseconds(unsigned microseconds) override;

private:
    int configure(int fd) const;

    int m_fd = -1;
};
