// libFuzzer target for the replay front-end: a recording file on the card
// played the way the keys and the sonar thread play it. The input's first
// byte says how many of the next bytes are steps (each: low 3 bits the step,
// the rest its argument: jumps forward and back, speed, pause, pings played);
// the rest is the file. Every call must return, within the front-end's own
// bounds, whatever the file holds. Build with -DORDO_FUZZ=ON and clang++.
#include "recording/replayfrontend.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <stdlib.h>

namespace {
constexpr uint64_t maxRecords = 20000;

QString cardRoot()
{
    static char folder[] = "/tmp/replay-fuzz-XXXXXX";
    static const char *made = mkdtemp(folder);
    if (!made)
        abort();
    return QString::fromLatin1(made);
}

// One ping as the link asks for it: a command, the sync, the echo.
void ping(ReplayFrontEnd &replay)
{
    unsigned samples = 0;
    uint32_t periodUs = 0;
    const bool pinged = replay.nextPing(&samples, &periodUs);
    if (periodUs == 0)
        abort();
    if (!pinged)
        return;
    uint8_t command[FrameRing::commandLength] = {};
    uint8_t answer[RecordFormat::maxEchoBytes + 2];
    replay.write(command, sizeof command);
    replay.read(answer, 2);
    replay.read(answer, samples % sizeof answer);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t steps = std::min<size_t>(data[0] % 32, size - 1);
    const uint8_t *step = data + 1;
    const QString root = cardRoot();
    QFile file(root + QStringLiteral("/r.orec"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(reinterpret_cast<const char *>(step + steps), qint64(size - 1 - steps));
    file.close();

    ReplayFrontEnd replay;
    if (replay.load(root, QStringLiteral("r.orec")) != 0)
        return 0;
    // A few kilobytes may unpack to millions of pings: a bound keeps each
    // input quick, and with it every file must end within as many pings.
    replay.setReadBudget(maxRecords, uint64_t(64) << 20, nullptr);
    for (size_t i = 0; i < steps; ++i) {
        const unsigned argument = step[i] >> 3;
        switch (step[i] & 7) {
        case 0:
            replay.jump(int64_t(argument) * ReplayFrontEnd::jumpMicroseconds);
            break;
        case 1:
            replay.jump(-int64_t(argument) * ReplayFrontEnd::jumpMicroseconds);
            break;
        case 2:
            replay.setSpeedStep(int(argument % 8) - 3);
            if (replay.speedStep() < ReplayFrontEnd::minSpeedStep
                || replay.speedStep() > ReplayFrontEnd::maxSpeedStep)
                abort();
            break;
        case 3:
            replay.setPaused(!replay.paused());
            break;
        default:
            for (unsigned n = 0; n <= argument; ++n)
                ping(replay);
            break;
        }
    }
    // Then to the end: each ping reads a record, or passes maxChunksPerRead
    // chunks without one.
    replay.setPaused(false);
    for (uint64_t n = 0; n < maxRecords + size && !replay.finished(); ++n)
        ping(replay);
    if (!replay.finished())
        abort();
    const float fraction = replay.fileFraction();
    if (!(fraction >= 0.0f && fraction <= 1.0f))
        abort();
    replay.takeSentences();
    return 0;
}
