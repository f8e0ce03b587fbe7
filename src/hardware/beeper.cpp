/*
 * Turns tones into 16-byte input events, each written by a detached worker thread that opens the
 * device, writes once and closes it. A click is two events, the tap frequency then 0. A timed beep
 * is a tone now, and a 0 tone when the single-shot timer fires.
 */
#include "beeper.h"

#include "platform/systempaths.h"
#include "settings/usersettings.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdint>

namespace {
constexpr uint16_t EvSnd = 0x12;
constexpr uint16_t SndTone = 0x02;

// The desktop's input device is a plain file in the sandbox: append so that
// every event stays readable. The board's device takes whole events.
#ifdef ORDO_DEVICE_BUILD
constexpr int deviceFlags = O_RDWR | O_CLOEXEC;
#else
constexpr int deviceFlags = O_RDWR | O_CLOEXEC | O_APPEND;
#endif

void putLittleEndian(uint8_t *out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = uint8_t(value >> (8 * i));
}
} // namespace

Beeper::Beeper()
{
    m_beepTimer.setSingleShot(true);
    connect(&m_beepTimer, &QTimer::timeout, this, &Beeper::endBeep);
}

Beeper::ToneEvent Beeper::toneEvent(int32_t hz)
{
    ToneEvent event {}; // time 0
    putLittleEndian(&event[8], EvSnd, 2);
    putLittleEndian(&event[10], SndTone, 2);
    // Bytes 0 to 7, the time, stay zero; for 1319 Hz bytes 12 to 15 become 27 05 00 00, lowest
    // byte first.
    putLittleEndian(&event[12], uint32_t(hz), 4);
    return event;
}

void *Beeper::setFrequency(void *hz)
{
    if (!hz)
        return nullptr;
    // The path is resolved and the device opened anew for every event, so no descriptor is shared
    // between workers.
    const QByteArray device = SystemPaths::resolveLocal8Bit("/dev/input/event0");
    const int fd = ::open(device.constData(), deviceFlags);
    if (fd < 0)
        return nullptr;
    const ToneEvent event = toneEvent(*static_cast<int *>(hz));
    [[maybe_unused]] const ssize_t written = ::write(fd, event.data(), event.size());
    ::close(fd);
    return nullptr;
}

void *Beeper::tapThread(void *)
{
    // Each click thread has its own value, so two quick clicks cannot race.
    int frequency = tapFrequencyHz;
    setFrequency(&frequency);
    frequency = 0;
    setFrequency(&frequency);
    return nullptr;
}

void *Beeper::toneThread(void *hz)
{
    // The frequency is the pointer's value, not an address, so no storage has to outlive the
    // caller.
    int frequency = int(reinterpret_cast<intptr_t>(hz));
    return setFrequency(&frequency);
}

void Beeper::startWorker(void *(*entry)(void *), void *argument)
{
    pthread_t thread;
    if (pthread_create(&thread, nullptr, entry, argument) == 0)
        pthread_detach(thread);
}

void Beeper::startTone(int hz)
{
    startWorker(&Beeper::toneThread, reinterpret_cast<void *>(intptr_t(hz)));
}

void Beeper::tap(bool obeySetting)
{
    if (obeySetting && !_userSettings.keypadSound())
        return;
    // Counted before the worker starts, so a thread that fails to start still counts as a click.
    ++m_tapCount;
    startWorker(&Beeper::tapThread, nullptr);
}

void Beeper::beep(int hz, int ms)
{
    startTone(hz);
    // QTimer::start restarts a running timer, so silence comes ms after this beep, not at the end
    // of the earlier one.
    m_beepTimer.start(ms);
}

void Beeper::endBeep()
{
    startTone(0);
}
