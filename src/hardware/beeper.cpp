#include "beeper.h"

#include "platform/systempaths.h"
#include "settings/usersettings.h"

#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {
// The input event of a 32-bit system, as the sound driver reads it.
struct ToneEvent
{
    uint32_t seconds;
    uint32_t microseconds;
    uint16_t type;
    uint16_t code;
    int32_t value;
};
static_assert(sizeof(ToneEvent) == 16, "tone event layout");

constexpr uint16_t EvSnd = 0x12;
constexpr uint16_t SndTone = 0x02;
} // namespace

void *Beeper::setFrequency(void *hz)
{
    if (!hz)
        return nullptr;
    const QByteArray device = SystemPaths::resolveLocal8Bit("/dev/input/event0");
    const int fd = ::open(device.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    const ToneEvent event {0, 0, EvSnd, SndTone, *static_cast<int *>(hz)};
    [[maybe_unused]] const ssize_t written = ::write(fd, &event, sizeof event);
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

void Beeper::startWorker(void *(*entry)(void *), void *argument)
{
    if (pthread_create(&m_lastThread, nullptr, entry, argument) == 0)
        pthread_detach(m_lastThread);
}

void Beeper::tap(bool obeySetting)
{
    if (obeySetting && !_userSettings.keypadSound())
        return;
    ++m_tapCount;
    startWorker(&Beeper::tapThread, nullptr);
}

void Beeper::beep(int hz, int ms)
{
    static int frequency = 0;
    frequency = hz;
    startWorker(&Beeper::setFrequency, &frequency);
    QTimer::singleShot(ms, this, &Beeper::endBeep);
}

void Beeper::endBeep()
{
    static int silence = 0;
    startWorker(&Beeper::setFrequency, &silence);
}
