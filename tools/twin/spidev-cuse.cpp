// The board twin's sonar front-end: a character device /dev/spidev0.0 made
// with CUSE, answering the spidev calls the unit makes (mode, word size, bit
// order and speed set and read back; reads and writes) with the application's
// own emulated front-end. The unit's real SPI code opens it unchanged.
// The emulator keeps its own time; here it follows the real clock, since the
// unit's waits happen in its own process.
#define FUSE_USE_VERSION 31
#include "sonar/emulatedfrontend.h"

#include <fuse3/cuse_lowlevel.h>
#include <linux/spi/spidev.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

namespace {
EmulatedFrontEnd frontEnd;
std::mutex lock;
std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
uint8_t mode = 0, bitsPerWord = 8, lsbFirst = 0;
uint32_t maxSpeedHz = 500000;

void followRealClock()
{
    const auto now = std::chrono::steady_clock::now();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
    last = now;
    frontEnd.sleepMicroseconds(unsigned(us));
}

// The pings answered so far, for the host's figures (CPU per ping).
void countPing()
{
    static unsigned counted = 0;
    if (frontEnd.commandsAccepted() == counted)
        return;
    counted = frontEnd.commandsAccepted();
    if (FILE *f = std::fopen("/run/twin-spidev.pings", "w")) {
        std::fprintf(f, "%u\n", counted);
        std::fclose(f);
    }
}

void onOpen(fuse_req_t req, fuse_file_info *fi)
{
    std::lock_guard<std::mutex> guard(lock);
    frontEnd.open();
    fi->direct_io = 1;
    fi->nonseekable = 1;
    fuse_reply_open(req, fi);
}

void onRead(fuse_req_t req, size_t size, off_t, fuse_file_info *)
{
    std::lock_guard<std::mutex> guard(lock);
    followRealClock();
    std::vector<uint8_t> data(size);
    const int n = frontEnd.read(data.data(), unsigned(size));
    if (n < 0)
        fuse_reply_err(req, EIO);
    else
        fuse_reply_buf(req, reinterpret_cast<const char *>(data.data()), size_t(n));
}

void onWrite(fuse_req_t req, const char *buf, size_t size, off_t, fuse_file_info *)
{
    std::lock_guard<std::mutex> guard(lock);
    followRealClock();
    const int n = frontEnd.write(reinterpret_cast<const uint8_t *>(buf), unsigned(size));
    countPing();
    if (n < 0)
        fuse_reply_err(req, EIO);
    else
        fuse_reply_write(req, size_t(n));
}

template<typename T>
void setOrGet(fuse_req_t req, bool set, T &value, const void *in, size_t inSize, size_t outSize)
{
    if (set) {
        if (inSize < sizeof(T)) {
            fuse_reply_err(req, EINVAL);
            return;
        }
        std::memcpy(&value, in, sizeof(T));
        fuse_reply_ioctl(req, 0, nullptr, 0);
    } else {
        if (outSize < sizeof(T)) {
            fuse_reply_err(req, EINVAL);
            return;
        }
        fuse_reply_ioctl(req, 0, &value, sizeof(T));
    }
}

void onIoctl(fuse_req_t req, int cmd, void *, fuse_file_info *, unsigned flags, const void *in,
             size_t inSize, size_t outSize)
{
    if (flags & FUSE_IOCTL_COMPAT) {
        fuse_reply_err(req, ENOSYS);
        return;
    }
    std::lock_guard<std::mutex> guard(lock);
    switch (unsigned(cmd)) {
    case SPI_IOC_WR_MODE: return setOrGet(req, true, mode, in, inSize, outSize);
    case SPI_IOC_RD_MODE: return setOrGet(req, false, mode, in, inSize, outSize);
    case SPI_IOC_WR_BITS_PER_WORD: return setOrGet(req, true, bitsPerWord, in, inSize, outSize);
    case SPI_IOC_RD_BITS_PER_WORD: return setOrGet(req, false, bitsPerWord, in, inSize, outSize);
    case SPI_IOC_WR_LSB_FIRST: return setOrGet(req, true, lsbFirst, in, inSize, outSize);
    case SPI_IOC_RD_LSB_FIRST: return setOrGet(req, false, lsbFirst, in, inSize, outSize);
    case SPI_IOC_WR_MAX_SPEED_HZ: return setOrGet(req, true, maxSpeedHz, in, inSize, outSize);
    case SPI_IOC_RD_MAX_SPEED_HZ: return setOrGet(req, false, maxSpeedHz, in, inSize, outSize);
    default: fuse_reply_err(req, ENOTTY);
    }
}
} // namespace

int main(int argc, char **argv)
{
    const char *deviceInfo[] = { "DEVNAME=spidev0.0" };
    cuse_info info {};
    info.dev_info_argc = 1;
    info.dev_info_argv = deviceInfo;
    cuse_lowlevel_ops ops {};
    ops.open = onOpen;
    ops.read = onRead;
    ops.write = onWrite;
    ops.ioctl = onIoctl;
    return cuse_lowlevel_main(argc, argv, &info, &ops, nullptr);
}
