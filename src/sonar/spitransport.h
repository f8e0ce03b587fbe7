#pragma once

#include <cstdint>
#include <memory>

// The byte link to the sonar front-end. The board talks to it through spidev;
// the desktop and the tests talk to an emulated front-end. Waiting is part of
// the link so that an emulated front-end can keep its own time.
class SpiTransport
{
public:
    virtual ~SpiTransport() = default;

    // Opens and configures the device: 0, or -1 with the link left closed.
    virtual int open() = 0;
    virtual bool isOpen() const = 0;
    // The open descriptor, 0 while closed.
    virtual int handle() const = 0;
    // Bytes transferred, or -1.
    virtual int write(const uint8_t *data, unsigned length) = 0;
    virtual int read(uint8_t *data, unsigned length) = 0;
    virtual void sleepMicroseconds(unsigned microseconds) = 0;

    // The build's own front-end: spidev on the board, the emulated one on the
    // desktop.
    static std::unique_ptr<SpiTransport> createDefault();
};
